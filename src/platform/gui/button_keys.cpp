#include "platform/gui/button_keys.h"

#include <QKeyEvent>
#include <QPushButton>

namespace velm::gui {

namespace {

bool isEnter(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

}  // namespace

bool ButtonKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (auto* button = qobject_cast<QPushButton*>(widget);
            button && isEnter(*static_cast<QKeyEvent*>(event))) {
            // The button sees the key first; it comes back here when the button leaves it.
            enterButton_ = button;
            enterEvent_ = event;
            return QObject::eventFilter(watched, event);
        }
        if (event == enterEvent_ && enterButton_ && widget->isAncestorOf(enterButton_)) {
            const QPointer<QPushButton> button = enterButton_;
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
