#pragma once
// Tab and Shift+Tab go through a window's controls in the order the form reads: rows from top
// to bottom and, within a row, from left to right. Where a tall control or a group of controls
// stands beside others, the form reads as columns: a band that no row line crosses is read
// column by column (the classic cut of a page into rows and columns). A group box keeps the
// controls it frames together, read as one block at its place; a page control is one stop (its
// page tabs), followed by the controls of the page it shows; a scroll area that holds a form is
// read as that form. The order is taken from the controls' places at the moment Tab is
// pressed, so controls that are shown, hidden or moved later take their place without further
// work.
//
// A form whose table says so (dialog_style::TabByNumbers) is read by the numbers of its
// controls instead, the order in which Enter, Up and Down move on (moveFocusByNumber): a form
// whose numbers run down its columns, and whose users are told that Tab follows them.
//
// A form whose code gives its controls an order of their own (setFocusOrder) is read in
// that order by Tab and by the keys of its edits alike: a form whose numbers and places
// both go astray of the way its user works through it (the result window: the grades and
// tick boxes of the positions, one after another, then the pass box and "Speichern").

#include <QRect>
#include <QWidget>
#include <span>
#include <vector>

namespace velm::gui {

// Rectangles that overlap by no more than this many pixels still count as apart: neighbours
// placed with a pixel of overlap stand in separate rows (or columns) all the same.
inline constexpr int kReadingOrderSlack = 3;

// The reading order of rectangles, as indexes into `rects`: bands that no horizontal line
// crosses, from top to bottom; a band that no such line parts is cut at its widest vertical
// gap into a left and a right part, each read by the same rule, down to single rectangles;
// rectangles that overlap every way are read by their top-left corners.
std::vector<std::size_t> readingOrder(std::span<const QRect> rects);

// The controls of a window (or of a form within it) that Tab goes through, in reading order
// (a form read by its numbers: in their order).
// Hidden controls are left out; disabled ones and radio buttons passed over are kept (the Tab
// key passes them over when it meets them, see takesTab).
std::vector<QWidget*> tabStops(const QWidget* surface);

// Whether Tab stops at the control now: shown, enabled, a Tab stop, and, for a radio button of
// a group that has a checked one, the checked button (the arrow keys move within the group).
bool takesTab(const QWidget* control);

// Moves the focus to the next (or previous) control of the window's reading order; the order
// goes round at either end. False when the focus is on no control of the order.
bool moveTabFocus(const QWidget* window, bool next);
// The same move from the given control, which need not hold the focus (a key handled after
// the focus has left it moves on from where the key was typed).
bool moveTabFocusFrom(const QWidget* window, const QWidget* from, bool next);

// Moves the focus from a control of a form to the next (or previous) control of the same form
// by the numbers its table gives them, going round at either end: the order in which a
// dialog's own keys move on (Enter, Up and Down in the program's edits), as the window system
// moves from control to control in the order the controls were made. A form read by its
// numbers (see above) within another window's form goes on past its last control as Tab does,
// to the window's next control. False when `from` is no numbered control of a form.
bool moveFocusByNumber(const QWidget* from, bool next);

// Gives a form's controls the order in which Tab, Shift+Tab and the keys of its edits
// (Enter, Up and Down) go through them; controls hidden at the moment are passed over.
// The order goes round within the form.
void setFocusOrder(QWidget* surface, const std::vector<QWidget*>& order);

// The first control of the reading order that takes input (not a push button, not a page
// control's tabs) and takes the focus by Tab; null when the window has none.
QWidget* firstInputField(const QWidget* window);

// Puts the focus of a window that is opening on its first input field, unless the window's
// code has already put it on one of its controls.
void focusFirstInputField(QWidget* window);

}  // namespace velm::gui
