#pragma once
// The keys of a drop-down list as Windows gives them. Typing searches the list by the start of
// its items' texts, a blank included (a club name with blanks is typed as it is written;
// "Alt+Down" and "F4" open the list), where Qt's box would open its list on a blank. The list
// opens with an entry highlighted: the box's current one, or the first when the box holds
// none. While the list is open, Enter chooses its highlighted entry and closes it, and keys
// typed at once after the key that closed it (Tab, the next field's text) reach the form, not
// the closed list; Alt with a letter closes it with its highlighted item chosen, as Windows
// does, and presses the window's button of that letter, so that a form typed into the box is
// saved or left with its usual keys.

class QComboBox;
class QWidget;

namespace velm::gui {

// Gives `box` these keys; a box that has them already keeps them once.
void useWindowsDropDownKeys(QComboBox* box);
// Gives them to every drop-down list inside `window` (a dialog Qt builds itself).
void useWindowsDropDownKeysIn(QWidget* window);

}  // namespace velm::gui
