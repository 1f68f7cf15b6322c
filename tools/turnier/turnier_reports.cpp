#include "turnier/turnier_reports.h"

#include "platform/gui/event_pump.h"
#include "platform/gui/method_target.h"
#include "platform/gui/printing_device.h"
#include "platform/runtime/file_location.h"
#include "print/crwrep.h"
#include "toolkit/message_boxes.h"

namespace velm::turnier {

TurnierReports::TurnierReports(QWidget* window, std::string dataFolder)
    : window_(window), dataFolder_(std::move(dataFolder))
{}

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

void TurnierReports::print(QWidget* owner, const std::vector<std::string>& reportFiles, bool preview)
{
    endPreviews();
    for (const std::string& file : reportFiles) {
        if (!rt::findExisting(rt::toNativePath(file))) {
            toolkit::STOPBOX("Der Report " + file + " wurde nicht gefunden.");
            continue;
        }
        auto job = std::make_unique<print::CRWREP>(this, file);
        if (!job->ISVALID()) {
            toolkit::STOPBOX("Der Report " + file +
                             " konnte nicht ge\xF6"
                             "ffnet werden.");
            continue;
        }
        if (preview) {
            job->DUNAPDRUCK(file, owner ? owner : window_);
            jobs_.push_back(std::move(job));
            continue;
        }
        const gui::PrintingDevice standard;
        job->PRINTTO({standard.Device(), standard.Driver(), standard.Port()});
        job->CLOSE();
    }
}

}  // namespace velm::turnier
