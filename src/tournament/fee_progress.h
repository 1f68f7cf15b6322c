#pragma once
// The progress dialog of a fee-capture run: an INFODIALOG owned by the window, shown with
// its caption at once and ended when the run lets it go (or earlier through end()), and
// the report through which the display-free lists show their stages and steps in it.

#include "tournament/fees/progress_report.h"

#include <memory>
#include <string_view>

class QWidget;

namespace velm::toolkit {
class INFODIALOG;
}

namespace velm::tournament {

class FeeProgress {
public:
    FeeProgress(QWidget* owner, std::string_view caption);
    ~FeeProgress();
    FeeProgress(const FeeProgress&) = delete;
    FeeProgress& operator=(const FeeProgress&) = delete;

    toolkit::INFODIALOG& dialog() { return *dialog_; }
    toolkit::INFODIALOG* operator->() { return dialog_.get(); }

    // A stage sets the caption, a step the two values (UPDATEDATA); the run counts as ended
    // once the dialog's cancel button ended it (RESULT 1).
    fees::ProgressReport report();
    // Ends the dialog unless it has ended.
    void end();

private:
    std::unique_ptr<toolkit::INFODIALOG> dialog_;
};

}  // namespace velm::tournament
