#pragma once
// The MDI main window: child windows as MDI subwindows, a status bar with message and
// clock, the menu and tool bar of the menu that is showing, and command routing.
//
// A command id (menu item, tool-bar button or accelerator key) is looked up in the menu
// that is showing: the active child's own menu while it has one, else the main menu. The
// label's symbol then runs, in this order: a method of the active child window, a method
// of the main window, a dialog class registered under the symbol; else nothing happens.
// The menu bar and the MDI children answer the Windows keys (see WindowKeys).
//
// F1 opens the help from every window of the program, as on Windows: in this window the
// showing menu's F1 runs where that menu has one; anywhere else (a child window whose menu
// has none, a dialog or message box this window owns, directly or through other windows)
// the program's help set with setHelp runs, given the window the key was pressed in.

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gui/menu.h"
#include "platform/gui/method_target.h"

class QKeyEvent;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class QToolBar;

namespace velm::gui {

class DataWindow;

class ShellWindow : public QMainWindow, public MethodTarget {
    Q_OBJECT
public:
    explicit ShellWindow(QWidget* parent = nullptr);
    ~ShellWindow() override;

    void setShellMenu(std::unique_ptr<Menu> menu);
    Menu* shellMenu() const { return menu_.get(); }
    // The menu whose items, tool bar and accelerators are active now.
    Menu* showingMenu() const;

    // Adds a child window as MDI subwindow and shows it, with the focus in its first input
    // field (its list, for a list window) unless its own code has put the focus elsewhere.
    QMdiSubWindow* addChild(DataWindow* child);
    DataWindow* activeChild() const;
    // Makes a child window the active one, in front of the others.
    void bringToFront(DataWindow* child);
    std::vector<DataWindow*> children() const;
    QMdiArea* mdiArea() const { return mdi_; }

    // Routes a command id as described above; returns false when nothing handled it.
    bool dispatchCommand(int id);
    // Runs a symbol: active child's method, main window's method, dialog class.
    bool routeSymbol(std::string_view symbol);

    // The help F1 opens where no menu of the window gives F1 a command (see above).
    using HelpOpener = std::function<void(QWidget* window)>;
    void setHelp(HelpOpener open) { help_ = std::move(open); }

    // Shows or hides the tool bar of whichever menu is showing; the choice holds across
    // menu changes until it is made again.
    void setToolBarVisible(bool visible);
    bool toolBarVisible() const { return toolBarVisible_; }

    // The status line's message; with `seconds` above 0 it goes after that time unless
    // another message took its place. A text wider than the line wraps onto more lines. The
    // description of a menu item or button under the pointer shows in its place (wrapped
    // beside the clock, not cut by it) until the pointer leaves it.
    void setStatusMessage(std::string_view text, double seconds = 0);
    std::string statusMessage() const;
    QLabel* clockLabel() const { return clock_; }

    // The platform shell's own commands: WINDOWCASCADE, WINDOWTILE, WINDOWARRANGE
    // (ARRANGEICONS), CLOSEALLCHILDREN.
    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

signals:
    void childActivated(DataWindow* child);
    // A child window was added, or one has gone (signalled once it is destroyed).
    void childrenChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The command the showing menu binds to a key, 0 for none; a command whose menu item is
    // greyed counts as none, as Windows sends no command for it.
    int acceleratorCommand(QKeyCombination key) const;
    bool takesAccelerator(QWidget* widget, const QKeyEvent& key);
    bool closesOnAltF4(QWidget* widget, const QKeyEvent& key);
    bool opensHelp(QWidget* widget, const QKeyEvent& key);
    void applyMenu();
    void hookMenu(Menu* menu);
    void fillWindowList(QMenu* menu);
    void updateClock();
    void fitMessage();
    // Keeps every child that is neither maximised nor minimised inside the free area.
    void keepChildrenInside();

    QMdiArea* mdi_ = nullptr;
    // The child window last active: the work area reports none while another program has the
    // keyboard, and the child keeps its menu, tool bar and place meanwhile.
    QPointer<QMdiSubWindow> lastActive_;
    std::unique_ptr<Menu> menu_;
    QPointer<Menu> applied_;
    QPointer<QToolBar> appliedBar_;
    QWidget* shelf_ = nullptr;  // holds the tool bars of the menus not showing, never shown
    QLabel* message_ = nullptr;
    QString heldMessage_;  // the message a status tip covers, shown again after it
    bool tipShown_ = false;
    QLabel* clock_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    QTimer* messageTimer_ = nullptr;
    std::vector<QAction*> windowListActions_;
    bool toolBarVisible_ = true;
    HelpOpener help_;
};

}  // namespace velm::gui
