// What every host of the fee capture does for the commands the window hands to it: the lists
// of the payments and competitions are made from the event's tables; what belongs to the
// tournament program is said in a box, and nothing is changed.
#include "tournament/fee_capture_host.h"

#include "platform/runtime/file_location.h"
#include "toolkit/message_boxes.h"
#include "tournament/fee_help.h"
#include "tournament/fee_prints.h"
#include "tournament/gelderfassung.h"

namespace velm::tournament {
namespace {

// A list that has no row is said in an information box; a failure in a stop box.
void tellOutcome(const rt::Status& printed)
{
    if (printed)
        return;
    if (printed.is(rt::ErrorKind::NotFound))
        toolkit::INFOBOX(printed.error());
    else
        toolkit::STOPBOX(printed.failure());
}

constexpr std::string_view kHelpFolder = "help\\DE\\";

}  // namespace

void FeeCaptureHost::preCaptureEntry()
{
    toolkit::INFOBOX(kPreCaptureEntryUnavailableText);
}

void FeeCaptureHost::DOBANKDISK(QWidget* owner)
{
    (void)owner;
    toolkit::INFOBOX(kBankDiskUnavailableText);
}

void FeeCaptureHost::GEBART()
{
    toolkit::INFOBOX(kFeeTypesUnavailableText);
}

void FeeCaptureHost::SCHECKEIN(QWidget* owner)
{
    tellOutcome(printPaymentsList(*this, owner, fees::PaymentsList::Cheques));
}

void FeeCaptureHost::GETKWETSTATISTIK(QWidget* owner)
{
    tellOutcome(printPaymentsList(*this, owner, fees::PaymentsList::Kwet));
}

void FeeCaptureHost::GETKWETRUECK(QWidget* owner)
{
    tellOutcome(printPaymentsList(*this, owner, fees::PaymentsList::ReturnedDebits));
}

void FeeCaptureHost::PRUEFUNGSSTATISTIK(QWidget* owner)
{
    tellOutcome(printCompetitionStatistics(*this, owner));
}

void FeeCaptureHost::LOADHELP(QWidget* owner, std::string_view helpFile)
{
    const std::string named = std::string(kHelpFolder) + std::string(helpFile);
    const bool there =
        rt::findExisting(dataHost().CAPPLPATH() / "help" / "DE" / std::string(helpFile)).has_value();
    openHelpDocument(*this, owner, there ? std::string_view(named) : kHelpDocument);
}

}  // namespace velm::tournament
