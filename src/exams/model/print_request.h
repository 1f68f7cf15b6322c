#pragma once
// What the print command of the result window asks of the windows around it: the print
// choice (the dialog DRUCKWND), the yes/no question and the stop box, and the print
// request itself (the main window's _CRDRUCK). The result window implements it over the
// real dialogs and the main window; tests record the calls.

#include "platform/runtime/held_text.h"

#include <string>
#include <string_view>

namespace velm::exams {

// The radio buttons of the print-choice dialog, by the value the dialog returns.
enum class PrintChoice {
    None = 0,
    ParticipantList = 1,      // "Teilnehmerliste"
    SelectedCertificate = 2,  // "Ausgewählte Urkunde/Bescheinigung drucken"
    PassedCertificates = 3,   // "Alle bestandenen Urkunden drucken"
    Crib = 4,                 // "Faulenzer"
    ResultList = 5,           // "Ergebnisliste Nachweisbogen"
    FailedConfirmations = 6,  // "Alle nicht bestandenen Abzeichen drucken"
    BlankForms = 7,           // "Urkundenvordrucke"
    SelectedLicence = 10,     // "Ausgewählte Bescheinigung für FA 5 KFS A"
    AllLicences = 11,         // "Alle Bescheinigungen für Kutschenführerschein FA 5 KFS A"
};

// What the print choice offers: the two driving-licence choices or not, and the participant
// its choices for the participant chosen in the window print (empty: none is chosen).
struct PrintChoiceOffer {
    bool licenceChoices = false;
    rt::HeldText participant{};  // as the results table holds him
};

// One print through the main window: the report template and how to put it out. The
// result window always asks for the preview and no export.
struct PrintRequest {
    std::string report;  // full path of the template (report folder and file name)
    bool preview = true;
    bool exportWord = false;
    bool exportHtml = false;
    bool exportPdf = false;
    std::string exportName;
    bool extended = false;

    bool operator==(const PrintRequest&) const = default;
};

class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // Shows the print-choice dialog ("Druckauswahl"), with the two driving-licence choices
    // when asked to and the chosen participant named; None when the user cancelled or
    // pressed no button.
    virtual PrintChoice askPrintChoice(const PrintChoiceOffer& offer) = 0;
    // FRAGEBOX: true for "Yes". `held` are the texts the question quotes from tables.
    virtual bool confirm(std::string_view question, const rt::HeldTexts& held) = 0;
    // STOPBOX.
    virtual void stop(std::string_view text) = 0;
    // STOPBOX with a failure: the texts it quotes from tables (a refused letter) are shown
    // with their letters where the dialogs can.
    virtual void stop(const rt::Error& failure) { stop(failure.message); }
    // _CRDRUCK: prints the template with the options; returns when the preview closed.
    virtual void print(const PrintRequest& request) = 0;
};

}  // namespace velm::exams
