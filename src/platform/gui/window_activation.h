#pragma once
// Gives the keyboard to windows as Windows does: a window or dialog that is shown becomes the
// active one, and a dialog that closes hands the keyboard back to the window that opened it.
// Without a window manager that does this (an X server without one, a kiosk session) a
// window shown after a dialog closed (the print preview) or the owner of a closed message box
// would not get the keyboard, and the next key would go nowhere.

#include <QObject>

namespace velm::gui {

class WindowActivation : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velm::gui
