#pragma once
// The print choice of the result window through the program's print-choice dialog
// DRUCKWND ("Druckauswahl"), for the host that answers the print command's question.

#include "exams/model/print_request.h"

class QWidget;

namespace velm::exams {

// Runs DRUCKWND modally over `owner`, with the two driving-licence choices when asked to and
// the chosen participant named; None when the user cancelled.
PrintChoice askPrintChoiceInDialog(QWidget* owner, const PrintChoiceOffer& offer);

}  // namespace velm::exams
