#include "exams/print_dialogs.h"

#include "print/druckwnd.h"
#include "toolkit/message_boxes.h"

#include <utility>

namespace velm::exams {

ResultPrintDialogs::ResultPrintDialogs(QWidget* owner, PrintDriver driver)
    : owner_(owner), driver_(std::move(driver))
{
}

PrintChoice ResultPrintDialogs::askPrintChoice(bool offerLicenceChoices)
{
    print::DRUCKWND dialog(owner_);
    if (offerLicenceChoices)
        dialog.SHOWKFS();
    dialog.Show();
    return static_cast<PrintChoice>(dialog.RESULT());
}

bool ResultPrintDialogs::confirm(std::string_view question)
{
    return toolkit::FRAGEBOX(question);
}

void ResultPrintDialogs::stop(std::string_view text)
{
    toolkit::STOPBOX(text);
}

void ResultPrintDialogs::print(const PrintRequest& request)
{
    if (driver_)
        driver_(request);
}

}  // namespace velm::exams
