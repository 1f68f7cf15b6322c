#pragma once
// The arrow keys of a list box as Windows gives them. A list whose items are shown with none
// chosen (as a window fills it) takes the first Down or Home as the choice of its first item,
// the first Up or End as that of its last, also in a list of one item, where Qt's list would
// move from the caret it keeps on the first item (Down choosing the second) or choose nothing.

class QListWidget;

namespace velm::gui {

void useWindowsListKeys(QListWidget* list);

}  // namespace velm::gui
