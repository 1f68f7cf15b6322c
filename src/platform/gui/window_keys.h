#pragma once
// The keys Windows gives every main window and Qt on Linux does not:
// - F10, and Alt pressed and released alone, put the focus on the menu bar with its first
//   menu highlighted; the arrow keys move through the bar and its menus, Enter or Down opens
//   a menu or runs an item, Escape closes a menu and then goes back to the control that had
//   the focus. F10 or Alt once more leaves the bar as well. Alt with a letter opens the menu
//   whose caption marks that letter (Qt's own menu-bar shortcuts).
// - In an MDI window: Ctrl+F4 closes the active child, Ctrl+F6 and Ctrl+Tab move to the next
//   child, with Shift to the one before.
// The keys count only while the focus is inside the window itself: a dialog keeps its own.
// A key the showing menu's accelerators bind (the fee capture's F10) is theirs, as Windows
// translates accelerators before the window's own handling of F10 and Ctrl+F4.

#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QMainWindow;
class QMdiArea;

namespace velm::gui {

class WindowKeys : public QObject {
public:
    // `accelerated`: whether the window's showing menu binds a key as an accelerator.
    using Accelerated = std::function<bool(QKeyCombination)>;
    WindowKeys(QMainWindow& window, QMdiArea* mdi, Accelerated accelerated = {});
    ~WindowKeys() override;
    WindowKeys(const WindowKeys&) = delete;
    WindowKeys& operator=(const WindowKeys&) = delete;

    // Puts the focus on the menu bar with its first menu highlighted, or takes it back to
    // the window when the bar has it: what F10 does.
    void toggleMenuBarFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Key { None, MenuBar, CloseChild, NextChild, PreviousChild };
    Key keyOf(const QKeyEvent& event) const;
    bool isInWindow(QObject* watched) const;
    bool altKey(QKeyEvent& event);
    void run(Key key);

    QMainWindow& window_;
    QPointer<QMdiArea> mdi_;
    Accelerated accelerated_;
    bool altAlone_ = false;  // Alt is down and no other key or button came since
};

}  // namespace velm::gui
