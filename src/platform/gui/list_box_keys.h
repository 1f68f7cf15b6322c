#pragma once
// The arrow keys of a list box as Windows gives them. A list whose items are shown with none
// chosen (as a window fills it) has its caret on an item all the same; the first Up, Down,
// Home or End chooses the item the key leads to, and at either end the item the caret is on,
// where Qt's list would move nothing and choose nothing, so that a list of one item could not
// be chosen from the keyboard.

class QListWidget;

namespace velm::gui {

void useWindowsListKeys(QListWidget* list);

}  // namespace velm::gui
