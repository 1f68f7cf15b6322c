#pragma once
// A form shown for reading only: a record another station holds, or one whose table takes no
// writes. What cannot be saved cannot be typed either: its edits show their text read-only
// (still to be selected and copied), and its choices, tick boxes and the buttons that fill
// fields in (an archive, a chooser) take no input. The buttons that end the dialog without
// saving ("Abbruch") stay.

class QWidget;

namespace velm::gui {

void takeNoEntries(QWidget* form);

}  // namespace velm::gui
