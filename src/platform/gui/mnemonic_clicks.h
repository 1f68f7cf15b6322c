#pragma once
// Alt with the letter of a button presses the button at once, as on Windows, and the button's
// action works on the window as it stood when the key came: Qt presses a button on its letter
// only after a tenth of a second of drawing it down, and a key typed in that time went into the
// field the button's action then read (a "5" typed just after Alt+S was saved as the last
// letter of the place). Keys typed while the action runs reach no control of its window:
// they are held back and typed where the focus is once the action has ended (the next field,
// or the window the closed dialog hands the keyboard back to), and dropped when the action
// showed a box of its own (the refusal), which is where the user's eyes went. A key that
// comes while a box the action shows is up goes to the box, as ever.

#include <QObject>

namespace velm::gui {

class MnemonicClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velm::gui
