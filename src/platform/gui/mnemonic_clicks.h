#pragma once
// Alt with the letter of a button presses the button at once, as on Windows, and the button's
// action works on the window as it stood when the key came: Qt presses a button on its letter
// only after a tenth of a second of drawing it down, and a key typed in that time went into the
// field the button's action then read (a "5" typed just after Alt+S was saved as the last
// letter of the place). Where keys typed while the action runs go is KeysTypedAhead's rule.

#include <QObject>

namespace velm::gui {

class MnemonicClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velm::gui
