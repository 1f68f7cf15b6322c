/*
 * Swaps a placeholder edit for a toolkit edit, carrying over its state and its neighbours in the
 * tab order.
 */
#include "toolkit/edit_binding.h"

namespace velm::toolkit::detail {

void replaceEdit(gui::ControlSet& controls, std::string_view name, QLineEdit* placeholder, QLineEdit* edit)
{
    QWidget* before = nullptr;
    QWidget* after = nullptr;
    if (placeholder) {
        edit->setText(placeholder->text());
        edit->setMaxLength(placeholder->maxLength());
        edit->setAlignment(placeholder->alignment());
        edit->setReadOnly(placeholder->isReadOnly());
        edit->setEchoMode(placeholder->echoMode());
        edit->setEnabled(placeholder->isEnabled());
        // The neighbours must be read before replace() deletes the placeholder.
        before = placeholder->previousInFocusChain();
        after = placeholder->nextInFocusChain();
    }
    controls.replace(name, edit);  // deletes the placeholder
    if (before && before != edit)
        QWidget::setTabOrder(before, edit);
    // The focus chain is a ring, so both neighbours can be the same widget; one setTabOrder call
    // is enough then.
    if (after && after != edit && after != before)
        QWidget::setTabOrder(edit, after);
}

}  // namespace velm::toolkit::detail
