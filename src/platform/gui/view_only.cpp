#include "platform/gui/view_only.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/gui/dialog_buttons.h"

namespace velm::gui {

void takeNoEntries(QWidget* form)
{
    for (QWidget* control : form->findChildren<QWidget*>()) {
        if (control->window() != form->window())
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            // The line edit of a drop-down is the drop-down's own; the drop-down is shut below.
            if (!qobject_cast<QComboBox*>(edit->parentWidget()) &&
                !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
                edit->setReadOnly(true);
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
            text->setReadOnly(true);
        } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
            rich->setReadOnly(true);
        } else if (auto* field = qobject_cast<QAbstractSpinBox*>(control)) {
            field->setReadOnly(true);
        } else if (qobject_cast<QComboBox*>(control)) {
            control->setEnabled(false);
        } else if (qobject_cast<QAbstractButton*>(control) && !isDismissing(control)) {
            control->setEnabled(false);
        }
    }
}

}  // namespace velm::gui
