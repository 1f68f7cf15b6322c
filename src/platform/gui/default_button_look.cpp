#include "platform/gui/default_button_look.h"

#include <QEvent>
#include <QPushButton>

namespace velm::gui {

namespace {

// Shows the window's default button framed unless another push button has the focus.
void showDefaultFrameFor(QWidget* focus)
{
    if (!focus)
        return;
    QWidget* window = focus->window();
    // The frame stays off the default button while another push button has the keyboard;
    // that one shows its focus frame. (It is not made the default itself: a default push
    // button would take Enter with Ctrl or Alt as a press.)
    const auto* focusedButton = qobject_cast<QPushButton*>(focus);
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->window() != window || !button->property(kFormDefaultProperty).toBool())
            continue;
        const bool framed = !focusedButton || focusedButton == button;
        if (button->isDefault() != framed)
            button->setDefault(framed);
    }
}

}  // namespace

bool DefaultButtonLook::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched->isWidgetType())
        showDefaultFrameFor(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}

}  // namespace velm::gui
