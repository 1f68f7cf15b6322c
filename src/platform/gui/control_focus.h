#pragma once
// Puts the keyboard on one control of a form, wherever the form shows it: the page of every
// page control that holds it is brought to the front first. A message about a field ends
// with the focus there, so that the user corrects the field the message names: the entry of an
// edit (or of a drop-down one can type into) is selected, so that the correction typed next
// replaces it.

#include <QEvent>

class QWidget;

namespace velm::gui {

// Sent to the control focusControl put the keyboard on: the program chose this control (a
// message about its field, the owner's own next field), even where it had the focus already.
// A key being handled there (Enter, which moves on) leaves the focus where the program put it.
inline constexpr QEvent::Type kFocusPlaced = static_cast<QEvent::Type>(QEvent::User + 1247);

void focusControl(QWidget* control);

}  // namespace velm::gui
