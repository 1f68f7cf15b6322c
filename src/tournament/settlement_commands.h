#pragma once
// The settlement commands of the fee-capture window: the account sheet of the current
// payer (DOABRECHNUNG), the account sheets of all chosen participants (DOALLEABRECHNUNG
// with the settlement run GETABRECHNUNGSDATEN), the open-items and credit overviews chosen
// from the list catalogue (GUTLASTSCHRIFTEN), the dunning run (GUTLASTSCHRIFTENEXTERN)
// and the global account balancing (DOGLOBALKONTO). The host makes each participant's
// statement and shows the reports; the scratch tables lie in the private scratch folder.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace velm::dbs {
class DbServer;
}

namespace velm::toolkit {
class INFODIALOG;
}

namespace velm::tournament {

class FeeCaptureHost;

inline constexpr std::string_view kSingleSheetReport = "rabr4";
inline constexpr std::string_view kAllSheetsReport = "rabr2";
inline constexpr std::string_view kPrintCancelledText = "Druckausgabe abgebrochen";
// The two questions before the global balancing books anything, with their captions.
inline constexpr std::string_view kGlobalBalancingWarningText =
    "Der globale Kontoausgleich setzt ALLE Teilnehmerkonten auf bezahlt und generiert "
    "eine entsprechende Buchung.\r\nDanach hat kein Teilnehmer mehr irgendwelche offenen "
    "Zahlungen/Gutschriften.\r\nWollen Sie weitermachen ?";
inline constexpr std::string_view kGlobalBalancingWarningCaption = "Globaler Kontoausgleich - !! WARNUNG !!";
inline constexpr std::string_view kGlobalBalancingSureText = "Sind Sie sicher ?";
inline constexpr std::string_view kGlobalBalancingCaption = "Globaler Kontoausgleich";

// What the commands work on: the host, the window that owns their dialogs, the payers
// list's server at the current payer (OSRV; may be null) and whether the event is a
// pre-capture data set.
struct SettlementContext {
    FeeCaptureHost& host;
    QWidget* window = nullptr;
    dbs::DbServer* payers = nullptr;
    bool preCapture = false;
    // The evaluations of the list catalogue that other parts of the fee capture make: the
    // box lists ("Z", "FG") and the cash payments ("B") with the code, the report files and
    // the preview flag; the fee statistics ("G", VASTATISTIK) with the report, the preview
    // flag and the choice of "Übersicht" (true) or "Zusammenfassung". None: such a list
    // does nothing.
    std::function<void(std::string_view code, const std::vector<std::string>& reports, bool preview)>
        listEvaluation{};
    std::function<void(const std::string& report, bool preview, bool overview)> feeStatistics{};
};

// The status of a run: 0 ended by the user, 1 done, 2 done after the user went on from a
// cancel (in a progress dialog of its own), 3 refused with a box that said why and what to
// do (its progress dialog ended before the box), which no further box follows.
enum RunResult { kRunEnded = 0, kRunDone = 1, kRunResumed = 2, kRunRefused = 3 };

void DOABRECHNUNG(const SettlementContext& context);
void DOALLEABRECHNUNG(const SettlementContext& context);
void GUTLASTSCHRIFTEN(const SettlementContext& context);
void GUTLASTSCHRIFTENEXTERN(const SettlementContext& context, std::string_view first, std::string_view last);
void DOGLOBALKONTO(const SettlementContext& context);

// GETABRECHNUNGSDATEN: the options dialog, the handling fees, then the statements of the
// chosen participants gathered in the statement table.
int GETABRECHNUNGSDATEN(const SettlementContext& context);
// GETABRECHNUNGSDATEN2 (with an event) or GETABRECHNUNGSDATEN3 (pre-capture): the
// open-items table rebuilt, shown in `progress`.
int openItemsRun(const SettlementContext& context, toolkit::INFODIALOG& progress, std::string_view first = {},
                 std::string_view last = {});

}  // namespace velm::tournament
