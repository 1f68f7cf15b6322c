#include "turnier/turnier_reports.h"

#include "data/data_host.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/method_target.h"
#include "platform/gui/printing_device.h"
#include "platform/runtime/file_location.h"
#include "print/crwrep.h"
#include "toolkit/message_boxes.h"

namespace velm::turnier {

TurnierReports::TurnierReports(QWidget* window, const data::DataHost& tables) : window_(window), tables_(tables)
{}

std::string TurnierReports::dataFolder() const
{
    return tables_.CDATAPATH().string();
}

std::string TurnierReports::localeCode() const
{
    return tables_.CLOCALE();
}

TurnierReports::~TurnierReports()
{
    endPreviews();
}

void TurnierReports::endPreviews()
{
    for (auto& job : jobs_)
        if (job->OWNER)
            job->ENDDIALOG();
    gui::processPendingEvents();
    jobs_.clear();
    preview_ = nullptr;
}

namespace {

// Shows the job's first recorded failure, or the text when the engine recorded none.
void tellFailure(print::CRWREP& job, const std::string& text)
{
    if (!job.showFirstReport())
        toolkit::STOPBOX(text);
}

}  // namespace

bool TurnierReports::print(QWidget* owner, const std::vector<std::string>& reportFiles, bool preview)
{
    endPreviews();
    bool allDone = true;
    for (const std::string& file : reportFiles) {
        if (!rt::findExisting(rt::toNativePath(file))) {
            toolkit::STOPBOX("Der Report " + file + " wurde nicht gefunden.");
            allDone = false;
            continue;
        }
        auto job = std::make_unique<print::CRWREP>(this, file);
        if (!job->ISVALID()) {
            tellFailure(*job, "Der Report " + file +
                                  " konnte nicht ge\xF6"
                                  "ffnet werden.");
            allDone = false;
            continue;
        }
        if (preview) {
            if (!job->DUNAPDRUCK(file, owner ? owner : window_)) {
                tellFailure(*job, "Der Report " + file + " konnte nicht angezeigt werden.");
                allDone = false;
                continue;
            }
            // A failure while the preview was made is shown; the preview stays open.
            allDone = !job->showFirstReport() && allDone;
            jobs_.push_back(std::move(job));
            continue;
        }
        const gui::PrintingDevice standard;
        const bool printed = job->PRINTTO({standard.Device(), standard.Driver(), standard.Port()});
        job->CLOSE();  // a failed close is recorded in the job like a failed print step
        // The engine records a failed print step in the job rather than in the answer.
        if (job->showFirstReport()) {
            allDone = false;
        } else if (!printed) {
            toolkit::STOPBOX("Der Report " + file + " konnte nicht gedruckt werden.");
            allDone = false;
        }
    }
    return allDone;
}

}  // namespace velm::turnier
