#pragma once
// Puts the keyboard on one control of a form, wherever the form shows it: the page of every
// page control that holds it is brought to the front first. A message about a field ends
// with the focus there, so that the user corrects the field the message names.

class QWidget;

namespace velm::gui {

void focusControl(QWidget* control);

}  // namespace velm::gui
