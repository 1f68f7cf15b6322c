#pragma once
// The hover data window that can hook the keyboard of the data browser inside it, the same
// way as MYDATAWINDOW (toolkit/browse_key_windows.h) and with the same hook.

#include "controls/hover_data_window.h"
#include "toolkit/browse_key_windows.h"

namespace velm::controls {

class MYHOVERDATAWINDOW : public HOVERDATAWINDOW, public toolkit::BrowseKeyOwner {
    Q_OBJECT
public:
    explicit MYHOVERDATAWINDOW(QWidget* parent = nullptr) : HOVERDATAWINDOW(parent), hook_(this, this, this)
    {}
    MYHOVERDATAWINDOW* HANDLEBROWSEKEYS()
    {
        hook_.HANDLEBROWSEKEYS();
        return this;
    }
    const toolkit::BrowseKeyHook& browseKeyHook() const { return hook_; }

private:
    toolkit::BrowseKeyHook hook_;
};

}  // namespace velm::controls
