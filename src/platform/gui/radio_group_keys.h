#pragma once
// The arrow keys of a group of option buttons as Windows gives them: Down and Right move to the
// next option, Up and Left to the previous one, in reading order whatever way the options
// stand (Qt's button moves only to one in the arrow's direction, so Down in a row of options
// did nothing), and round at the ends, so that Up on the first option chooses the last one;
// the option reached is chosen, also in a group where none was chosen.
// The group is the shown, enabled option buttons of one form that exclude each other, read
// from top to bottom and left to right.

class QRadioButton;

namespace velm::gui {

void useWindowsRadioKeys(QRadioButton* button);

}  // namespace velm::gui
