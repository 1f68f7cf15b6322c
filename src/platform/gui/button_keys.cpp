#include "platform/gui/button_keys.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "platform/gui/form_builder.h"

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

// A field whose own Enter presses the window's default button or does nothing: a date or
// time field, a list box (closed: the open list takes the keys itself), a check box or an
// option button.
bool isFieldWithoutEnter(const QWidget* widget)
{
    return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget);
}

bool liesInEntryForm(const QWidget* widget)
{
    for (const QWidget* around = widget->parentWidget(); around; around = around->parentWidget()) {
        if (around->property(kEntryFormProperty).toBool())
            return true;
        if (around->isWindow())
            return false;
    }
    return false;
}

}  // namespace

bool ButtonKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (isEnter(*static_cast<QKeyEvent*>(event)) && isFieldWithoutEnter(widget) && liesInEntryForm(widget)) {
            // Enter goes on as Tab does: the field takes its entry as it does on Tab (a date
            // that does not exist keeps the focus in the field).
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(widget, &tab);
            event->accept();
            return true;
        }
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
