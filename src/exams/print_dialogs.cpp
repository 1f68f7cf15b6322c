#include "exams/print_dialogs.h"

#include "print/druckwnd.h"

namespace velm::exams {

PrintChoice askPrintChoiceInDialog(QWidget* owner, bool offerLicenceChoices)
{
    print::DRUCKWND dialog(owner);
    if (offerLicenceChoices)
        dialog.SHOWKFS();
    dialog.Show();
    return static_cast<PrintChoice>(dialog.RESULT());
}

}  // namespace velm::exams
