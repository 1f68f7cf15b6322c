#include "platform/gui/button_keys.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace velm::gui {

namespace {

bool isEnter(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

// A button Enter presses: a push or tool button, no check box or radio button (Enter there
// belongs to the window, as on Windows).
QAbstractButton* pressableButton(QWidget* widget)
{
    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QToolButton*>(widget))
        return static_cast<QAbstractButton*>(widget);
    return nullptr;
}

}  // namespace

bool ButtonKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (QAbstractButton* button = pressableButton(widget);
            button && isEnter(*static_cast<QKeyEvent*>(event))) {
            // The button sees the key first; it comes back here when the button leaves it.
            enterButton_ = button;
            enterEvent_ = event;
            return QObject::eventFilter(watched, event);
        }
        if (event == enterEvent_ && enterButton_ && widget->isAncestorOf(enterButton_)) {
            const QPointer<QAbstractButton> button = enterButton_;
            enterButton_ = nullptr;
            enterEvent_ = nullptr;
            event->accept();
            if (button->isVisible() && button->isEnabled())
                button->click();
            return true;
        }
    }
    if (event != enterEvent_) {
        enterButton_ = nullptr;
        enterEvent_ = nullptr;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velm::gui
