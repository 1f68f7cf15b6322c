#pragma once
// The keys of a drop-down list as Windows gives them. Typing searches the list by the start of
// its items' texts, a blank included (a club name with blanks is typed as it is written;
// "Alt+Down" and "F4" open the list), where Qt's box would open its list on a blank. While the
// list is open, Alt with a letter closes it with its highlighted item chosen, as Windows does,
// and presses the window's button of that letter, so that a form typed into the box is saved
// or left with its usual keys.

class QComboBox;

namespace velm::gui {

void useWindowsDropDownKeys(QComboBox* box);

}  // namespace velm::gui
