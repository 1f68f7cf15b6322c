/*
 * Keeps an INFODIALOG open modelessly from construction to destruction and hands out callbacks
 * through which a running list writes its stage and values into it.
 */
#include "tournament/fee_progress.h"

#include "toolkit/info_dialogs.h"

namespace velm::tournament {

FeeProgress::FeeProgress(QWidget* owner, std::string_view caption)
    : dialog_(std::make_unique<toolkit::INFODIALOG>(owner))
{
    dialog_->setCaption(caption);
    dialog_->showModeless();
}

FeeProgress::~FeeProgress()
{
    end();
}

fees::ProgressReport FeeProgress::report()
{
    // The callbacks hold the bare dialog pointer, so a report must not be called after its
    // FeeProgress is gone.
    toolkit::INFODIALOG* dialog = dialog_.get();
    return fees::ProgressReport{
        .caption = [dialog](std::string_view text) { dialog->setCaption(text); },
        .values = [dialog](std::string_view value1, std::string_view value2,
                           const rt::HeldTexts& held) { dialog->UPDATEDATA(value1, value2, held); },
        .ended = [dialog] { return dialog->hasEnded() && dialog->dialogResult() == 1; },
    };
}

void FeeProgress::end()
{
    dialog_->ENDDIALOG();
}

}  // namespace velm::tournament
