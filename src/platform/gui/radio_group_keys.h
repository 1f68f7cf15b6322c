#pragma once
// The arrow keys of a group of option buttons as Windows gives them: they move through the
// group and go round at its ends, so that Up on the first option chooses the last one, where
// Qt's button would stay where it is. The group is the shown, enabled option buttons of one
// form that exclude each other, read from top to bottom.

class QRadioButton;

namespace velm::gui {

void useWindowsRadioKeys(QRadioButton* button);

}  // namespace velm::gui
