#pragma once
// The fee capture's prints: the data of a report is laid out in the private scratch folder
// (TKONTO, "Scheck.dbf") from the event's tables, every table is closed again, and the
// host prints the report template of the report folder. A template is named bare, without
// folder; the event's tables are only read. Each list shows its work in a progress dialog
// owned by the window (caption, stage and the count of the records it walks), which stays
// until the host has printed.

#include "platform/runtime/result.h"
#include "tournament/fees/payment_lists.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace velm::tournament {

class FeeCaptureHost;

// The report template `name` (bare, without extension) in the host's report folder. Invalid
// with a message when the name is not bare or no report folder is set.
rt::Result<std::filesystem::path> reportInFolder(const FeeCaptureHost& host, std::string_view name);

// KABUDRUCK: the cash journal of all cash books, in a preview.
rt::Status KABUDRUCK(FeeCaptureHost& host, QWidget* owner);
// KABUDRUCK2: the receipt of the booking the receipt table "Scheck.dbf" holds, in a preview.
// A failure the host's report output has said already comes back with an empty message.
rt::Status KABUDRUCK2(FeeCaptureHost& host, QWidget* owner);

// VASTATISTIK: the fee statistics (the overview or the summary) into TKONTO, printed with
// `report` (the chosen template of the report folder; the summary under simple accounts
// prints "vastat2" beside it).
rt::Status VASTATISTIK(FeeCaptureHost& host, QWidget* owner, const std::filesystem::path& report,
                       bool preview, bool overview);

// LISTEBAR: the cash receipts of all payers into TKONTO; the caller prints them.
rt::Status LISTEBAR(FeeCaptureHost& host, QWidget* owner);
// BOXENLISTEN: every booked fee with its rider into TKONTO and the payments copied into
// "Scheck.dbf", printed with `report` (a template of the report folder).
rt::Status BOXENLISTEN(FeeCaptureHost& host, QWidget* owner, const std::filesystem::path& report,
                       bool preview);

// The evaluations of the list catalogue these lists make, with the chosen reports: "Z" and
// "FG" BOXENLISTEN, "G" VASTATISTIK (the overview or the summary, as `overview` says), "B"
// LISTEBAR and then the report, while a dialog says "Öffne Druckvorschau". A failure is
// shown.
void printFeeEvaluation(FeeCaptureHost& host, QWidget* window, std::string_view code,
                        const std::vector<std::string>& reports, bool preview, bool overview);

// The report of the list the user chooses among the list catalogue's rows of `type` and
// `discipline` (LISTENBASE), with the preview choice; nothing when nothing was chosen. A list
// without a report file or with a name that is not bare is shown as a message.
struct ChosenList {
    std::filesystem::path report;
    bool preview = true;
};
std::optional<ChosenList> chooseList(FeeCaptureHost& host, QWidget* owner, std::string_view type,
                                     std::string_view discipline);

// The host's lists of the payments (SCHECKEIN "scheckein", GETKWETSTATISTIK "kwetstat",
// GETKWETRUECK "kwetrueck") and the competition statistics (PRUEFUNGSSTATISTIK "prfstat"):
// the rows into TKONTO, previewed with the report of the report folder. A list without a
// row is not printed: the answer then is NotFound with what the list looked for.
rt::Status printPaymentsList(FeeCaptureHost& host, QWidget* owner, fees::PaymentsList list);
rt::Status printCompetitionStatistics(FeeCaptureHost& host, QWidget* owner);

// DOINFOGELD: the payers with a remark copied into "Scheck.dbf" and printed with the list
// chosen among "FIN"/"BEM".
void DOINFOGELD(FeeCaptureHost& host, QWidget* owner);
// AUFTEILUNGSLISTE: the split list of `payer` (asked with 879 whether only that payer) or of
// all payers into "smaster.dbf", printed with the list chosen among "SCH"/"AUF". Its
// progress dialog offers "Abbruch": the groups collected until then are listed.
void AUFTEILUNGSLISTE(FeeCaptureHost& host, QWidget* owner, std::string_view payer, bool allPayers = false);

}  // namespace velm::tournament
