#pragma once
// Windows that can hook the keyboard of the data browser inside them: once hooked, every
// key going down or up in the browser is first offered to the window (BROWSEKEYDOWN,
// BROWSEKEYUP), which lets the browser have it (true) or swallows it (false). A window that
// offers neither leaves the browser as it was. MYDATABROWSER hands a double click on a cell
// to its owner's CELLDOUBLECLICK after its own handling.
//
// The third such window, MYHOVERDATAWINDOW, holds the same BrowseKeyHook on the hover data
// window; it lives with the hover windows in controls/, whose library builds on this one.

#include <QObject>
#include <QPointer>
#include <optional>

#include "platform/gui/data_dialog.h"
#include "platform/gui/data_grid.h"
#include "platform/gui/data_window.h"
#include "platform/gui/resource_dialog.h"

class QKeyEvent;
class QMouseEvent;

namespace velm::toolkit {

// What a window may offer; "not offered" is std::nullopt / false.
class BrowseKeyOwner {
public:
    virtual ~BrowseKeyOwner() = default;
    virtual std::optional<bool> BROWSEKEYDOWN(QKeyEvent&) { return std::nullopt; }
    virtual std::optional<bool> BROWSEKEYUP(QKeyEvent&) { return std::nullopt; }
    // Returns false when the window does not offer it.
    virtual bool CELLDOUBLECLICK(QMouseEvent&) { return false; }
};

// The hook itself: installed once on the first browser below the window whose owner is
// that window.
class BrowseKeyHook : public QObject {
    Q_OBJECT
public:
    BrowseKeyHook(QWidget* window, gui::MethodTarget* windowAsOwner, BrowseKeyOwner* handler);

    // Returns true when a browser is hooked (now or before).
    bool HANDLEBROWSEKEYS();
    gui::DataGrid* hookedBrowser() const { return browser_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    gui::MethodTarget* owner_;
    BrowseKeyOwner* handler_;
    QPointer<gui::DataGrid> browser_;
};

class MYDATAWINDOW : public gui::DataWindow, public BrowseKeyOwner {
    Q_OBJECT
public:
    explicit MYDATAWINDOW(QWidget* parent = nullptr) : DataWindow(parent), hook_(this, this, this) {}
    MYDATAWINDOW* HANDLEBROWSEKEYS()
    {
        hook_.HANDLEBROWSEKEYS();
        return this;
    }
    const BrowseKeyHook& browseKeyHook() const { return hook_; }

private:
    BrowseKeyHook hook_;
};

class MYDATADIALOG : public gui::DataDialog, public BrowseKeyOwner {
    Q_OBJECT
public:
    MYDATADIALOG(const gui::DialogSpec& spec, QWidget* owner, gui::DialogMode mode)
        : DataDialog(spec, owner, mode), hook_(this, this, this)
    {}
    MYDATADIALOG* HANDLEBROWSEKEYS()
    {
        hook_.HANDLEBROWSEKEYS();
        return this;
    }

private:
    BrowseKeyHook hook_;
};

class MYDATABROWSER : public gui::DataGrid {
    Q_OBJECT
public:
    using DataGrid::DataGrid;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace velm::toolkit
