/*
 * Keeps a small modeless dialog on screen for as long as a ComputationNotice object lives: the
 * constructor creates and shows it, the destructor ends it.
 */
#include "tournament/computation_notice.h"

#include "platform/gui/event_pump.h"

namespace velm::tournament {
namespace {

using gui::ControlKind;

// clang-format off
const gui::ControlSpec kComputationNoticeControls[] = {
    {.id = 100, .kind = ControlKind::FixedText, .name = "TXT", .caption = kComputationText, .x = 6, .y = 10, .width = 149, .height = 12, .style = gui::style::Centred, .background = gui::Rgb{255, 255, 192}},
};
// clang-format on

const gui::DialogSpec kComputationNoticeForm{.name = "__WarteBerechnung",
                            .caption = "",
                            .x = 0,
                            .y = 0,
                            .width = 161,
                            .height = 32,
                            .font = gui::kShellDlgFont,
                            .style = gui::dialog_style::Centred,
                            .controls = kComputationNoticeControls};

}  // namespace

WARTEBERECHNUNG::WARTEBERECHNUNG(QWidget* owner) : ResourceDialog(kComputationNoticeForm, owner, gui::DialogMode::Modeless) {}

ComputationNotice::ComputationNotice(QWidget* owner) : dialog_(new WARTEBERECHNUNG(owner))
{
    // Qt deletes the dialog once it closes, so nothing here deletes it; the QPointer turns null
    // when that happens.
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    dialog_->showModeless();
    // The caller computes next without returning to the event loop, so the notice could stay
    // unpainted if events did not run here.
    gui::processPendingEvents();
}

ComputationNotice::~ComputationNotice()
{
    // The pointer is null when the dialog was closed or destroyed before the computation ended.
    if (dialog_)
        dialog_->endDialog(0);
}

}  // namespace velm::tournament
