#pragma once
// Puts an edit of the toolkit in the place of an edit control that a control table built
// (as the program binds its edit classes to the controls of a dialog template): the new
// edit takes the control's place, size, tip, text, length limit, alignment and read-only
// state, and its position in the tab order, on which the key scheme's focus moves rely.

#include <QLineEdit>
#include <QPointer>
#include <string_view>

#include "platform/gui/form_builder.h"
#include "toolkit/edit_owner.h"

namespace velm::toolkit {

namespace detail {
// Copies the placeholder's state to the edit and swaps the two in the set and the tab order.
void replaceEdit(gui::ControlSet& controls, std::string_view name, QLineEdit* placeholder, QLineEdit* edit);
}  // namespace detail

// Returns the new edit, or null when the set has no control of that name.
template <class Edit>
Edit* bindEdit(gui::ControlSet& controls, std::string_view name, EditOwner* owner)
{
    auto* placeholder = qobject_cast<QLineEdit*>(controls.byName(name));
    QWidget* surface = placeholder ? placeholder->parentWidget() : controls.byName(name);
    if (!surface)
        return nullptr;
    auto* edit = new Edit(surface, owner);
    detail::replaceEdit(controls, name, placeholder, edit);
    return edit;
}

}  // namespace velm::toolkit
