#pragma once
// Gives the keyboard to windows as Windows does: a window or dialog that is shown becomes the
// active one, and a window that closes hands the keyboard back to the window it came from,
// with the control that had the focus there. Without a window manager that does this (an X
// server without one, a kiosk session) a window shown after a dialog closed (the print
// preview), or the owner of a closed message box, would not get the keyboard, and the next
// key would go nowhere.
//
// The window system answers an activation later, after more windows may have come and gone
// (a second box shown as the first one closes): until it answers, the window last handed the
// keyboard counts as the one that has it. A box or dialog shown without an owner belongs to
// that window, and gives the keyboard back to it however many boxes follow one another.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <map>

namespace velm::gui {

class WindowActivation : public QObject {
public:
    using QObject::QObject;

    // The window that has the keyboard, or was last handed it; nullptr when none is shown.
    QWidget* keyboardWindow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the keyboard goes when a window closes: the window it came from and the control
    // that had the focus there.
    struct Return {
        QPointer<QWidget> window;
        QPointer<QWidget> focus;
    };

    void shown(QWidget& window);
    void hidden(QWidget& window);
    void handTo(QWidget& window, QWidget* focus);

    QPointer<QWidget> keyboard_;
    std::map<const QWidget*, Return> returns_;  // by window shown and not yet closed
};

}  // namespace velm::gui
