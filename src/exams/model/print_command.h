#pragma once
// The print command of the result window (DRUCK): asks for the print choice, fills
// "TMPAPR.DBF" for it, picks the report template in the report folder and has the main
// window print it with a preview. Certificates whose template is missing are reported;
// the questions before certificates make sure the right paper is in the printer.

#include "data/data_host.h"
#include "exams/model/print_request.h"
#include "exams/model/report_filling.h"

#include <cstdint>
#include <string_view>

namespace velm::exams {

inline constexpr std::string_view kNoParticipantChosenText =
    "Sie m\xFCssen f\xFCr eine Einzelurkunde erst einen Pr\xFC"
    "fling w\xE4hlen";
inline constexpr std::string_view kNotMarkedForLicenceText =
    "Dieser Teilnehmer wurde nicht f\xFCr den Kutschenf\xFChrerschein markiert!";
inline constexpr std::string_view kTemplateMissingText =
    "Die Urkunde f\xFCr das gew\xE4hlte Abzeichen ist nicht verf\xFC"
    "gbar";
// A print of certificates or confirmations that finds no participant to print for says so
// in place of the paper question and of an empty print.
inline constexpr std::string_view kNoPassedText =
    "Kein Teilnehmer dieser Pr\xFC" "fung ist als bestanden gespeichert: Es gibt keine Urkunde zu drucken.";
inline constexpr std::string_view kNoLicenceText =
    "Kein Teilnehmer dieser Pr\xFC" "fung ist als bestanden gespeichert und f\xFCr den Kutschenf\xFChrerschein "
    "markiert: Es gibt keine Bescheinigung zu drucken.";
inline constexpr std::string_view kNoFailedText =
    "Kein Teilnehmer dieser Pr\xFC" "fung ist als nicht bestanden gespeichert: Es gibt keine Bescheinigung zu "
    "drucken.";
inline constexpr std::string_view kNoParticipantsText =
    "Diese Pr\xFC" "fung hat keine Teilnehmer: Es gibt keinen Urkundenvordruck zu drucken.";
inline constexpr std::string_view kRightPaperQuestion =
    "Bitte legen Sie die richtige Urkunde in den Drucker und best\xE4tigen Sie mit Ja";
inline constexpr std::string_view kConfirmationsPaperQuestion =
    "Dieses sind Bescheinigungen ohne Urkunde. Wenn Sie das passende Papier einglegt haben, "
    "best\xE4tigen Sie mit 'Ja'";
inline constexpr std::string_view kConfirmationPaperQuestion =
    "Dieses ist eine Bescheinigung ohne Urkunde. Wenn Sie das passende Papier einglegt haben, "
    "best\xE4tigen Sie mit 'Ja'";

// Where the result window stands when the command starts.
struct PrintPosition {
    std::uint32_t currentRecord = 0;   // record of the results table the window shows; 0: none
    std::uint32_t selectedRecord = 0;  // record of the selected list entry; 0: no selection
};

// Runs the command and returns the choice made. For the single-certificate choices with a
// selection the window shows that participant (its entry and record) afterwards, as the
// command prints from there; the window's own table server is never moved here.
PrintChoice DRUCK(const data::DataHost& host, const PrintContext& context, PrintDialogs& dialogs,
                  const PrintPosition& position);

}  // namespace velm::exams
