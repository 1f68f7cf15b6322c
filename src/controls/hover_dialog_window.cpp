#include "controls/hover_dialog_window.h"

#include <QMetaObject>

#include "toolkit/background_windows.h"
#include "toolkit/window_extensions.h"

namespace velm::controls {

HOVERDIALOGWINDOW::HOVERDIALOGWINDOW(const gui::DialogSpec& spec, QWidget* owner, gui::DialogMode mode)
    : ResourceDialog(spec, owner, mode), tooltips_(this)
{}

HOVERDIALOGWINDOW* HOVERDIALOGWINDOW::ENDDIALOG(long long nResult)
{
    toolkit::setDialogRESULT(*this, nResult);
    // Queued with this window as context: a window destroyed meanwhile gets no call.
    QMetaObject::invokeMethod(
        this, [this] { closeOnCommand(kPrivateCloseCommand); }, Qt::QueuedConnection);
    return this;
}

void HOVERDIALOGWINDOW::reject()
{
    closeOnCommand(kCancelCommand);
}

void HOVERDIALOGWINDOW::buttonClicked(std::string_view name)
{
    const gui::BuiltControl* control = controls().entry(name);
    if (control && control->spec)
        closeOnCommand(control->spec->id);
    ResourceDialog::buttonClicked(name);
}

void HOVERDIALOGWINDOW::closeOnCommand(int id)
{
    if (id == kCancelCommand || id == kPrivateCloseCommand)
        closeKeepingResult();
}

void HOVERDIALOGWINDOW::closeKeepingResult()
{
    // A window already closed (a second ENDDIALOG, Escape after it) has nothing to end.
    if (isVisible())
        endDialog(dialogResult());
}

HOVERBDIALOGWINDOW::HOVERBDIALOGWINDOW(const gui::DialogSpec& spec, QWidget* owner, gui::DialogMode mode)
    : HOVERDIALOGWINDOW(spec, owner, mode)
{
    toolkit::setTiledBackground(this);
}

}  // namespace velm::controls
