#pragma once
// Dialog windows that host the library's buttons. Qt buttons paint themselves, so a hover
// or split button needs no help from the window that holds it; what the window adds is the
// way it ends:
//
// - ENDDIALOG stores the result and returns at once; the dialog closes later, when the
//   private close command it posted comes round in the event queue.
// - That command, the cancel command (a button with id 2), Escape and the close box all close
//   the dialog with the result stored at that moment; a cancel button's own method runs
//   after the dialog has closed.
//
// ENABLETOOLTIPS sets up the window's tooltip control. The B variant paints its background
// with the tiled bitmap MAINBITMAP2.

#include "controls/hover_tooltips.h"
#include "platform/gui/resource_dialog.h"

namespace velm::controls {

// Command ids the hover dialog acts on.
inline constexpr int kCancelCommand = 2;            // IDCANCEL
inline constexpr int kPrivateCloseCommand = 0x463;  // posted by ENDDIALOG

class HOVERDIALOGWINDOW : public gui::ResourceDialog {
    Q_OBJECT
public:
    HOVERDIALOGWINDOW(const gui::DialogSpec& spec, QWidget* owner, gui::DialogMode mode);

    // Stores nResult (its low 16 bits) as the dialog's result and posts the private close
    // command; the window is still open and unchanged when this returns.
    HOVERDIALOGWINDOW* ENDDIALOG(long long nResult = 0);

    bool ENABLETOOLTIPS(bool lEnable = true) { return tooltips_.ENABLETOOLTIPS(lEnable); }
    const TooltipControl* tooltipControl() const { return tooltips_.control(); }

    // Escape and the close box: the window closes itself, keeping the stored result.
    void reject() override;

protected:
    // A command of the window: the cancel and the private close command close the window
    // first; then a push button carrying that id runs its method as usual.
    void buttonClicked(std::string_view name) override;

private:
    void closeOnCommand(int id);
    void closeKeepingResult();

    HoverTooltips tooltips_;
};

class HOVERBDIALOGWINDOW : public HOVERDIALOGWINDOW {
    Q_OBJECT
public:
    HOVERBDIALOGWINDOW(const gui::DialogSpec& spec, QWidget* owner, gui::DialogMode mode);
};

}  // namespace velm::controls
