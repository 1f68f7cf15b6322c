#pragma once
// Gives the keyboard back to the window that opened a dialog when the dialog closes, as
// Windows does for an owned window. Without a window manager that does it (an X server
// without one, a terminal server session) no window would be active after a message box
// or dialog closes, and the next key would go nowhere.

#include <QObject>

namespace velm::gui {

class OwnerActivation : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velm::gui
