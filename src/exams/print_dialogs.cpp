/*
 * Runs the print dialog modally and casts its result code to PrintChoice, so the codes and the
 * enum's values must agree.
 */
#include "exams/print_dialogs.h"

#include "print/druckwnd.h"

namespace velm::exams {

PrintChoice askPrintChoiceInDialog(QWidget* owner, const PrintChoiceOffer& offer)
{
    print::DRUCKWND dialog(owner);
    if (offer.licenceChoices)
        dialog.SHOWKFS();
    dialog.NAMEPARTICIPANT(offer.participant);
    dialog.Show();
    return static_cast<PrintChoice>(dialog.RESULT());
}

}  // namespace velm::exams
