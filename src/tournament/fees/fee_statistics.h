#pragma once
// The fee statistics (GELDERFASSUNG:VASTATISTIK): the money of the event as one flat list in
// the scratch account table TKONTO for a report: every booked fee of every payer (or the
// share withheld from prize money), the LK levy, and per starter the entry fee, start fee,
// late start-place entry, start-place takeover and prize money, paid and not paid, either
// as the overview (a row per unpaid item, sums of the paid ones) or as the summary (eleven
// sum rows). Every amount is exact; the tables are only read.

#include "platform/runtime/decimal.h"
#include "platform/runtime/result.h"
#include "tournament/fees/cash_book_choices.h"
#include "tournament/fees/progress_report.h"

#include <filesystem>
#include <optional>
#include <string>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

// The event's tables the statistics read, open and shared; their positions are restored.
struct StatisticsTables {
    dbs::DbServer& bookedFees;    // NGB
    dbs::DbServer& payments;      // SCH
    dbs::DbServer& catalogue;     // GEB, as its server opens (first order)
    dbs::DbServer& riders;        // the event's riders (RT)
    dbs::DbServer& starters;      // VAPR
    dbs::DbServer& competitions;  // PR
    std::string eventKey;         // VNR of the event's competitions
};

// The report the summary prints when the host keeps simple accounts.
inline constexpr std::string_view kSimpleStatisticsReport = "vastat2";

// One row per counted booked fee: balancing bookings ("KONTOAUSGLEICH..."), fees of unknown
// payers and fees with a number in RESDAT4 are left out; a fee marked "G" in RESDAT4 gives
// the share withheld from its payer's prize money. Each of these steps names its stage
// (caption 875, "Alle Gelddaten - LK-Abgabe...", "Nenngeld etc. Teilnehmer..." or the
// summary's first heading) and counts the records of its loop in `progress`.
rt::Status writeBookedFeeRows(StatisticsTables& tables, dbs::DbServer& accounts,
                              const CaptionText& caption = {}, const ProgressReport& progress = {});
// VASTATISTIKLK: the row of the LK levy over the liable starts; none without a levy.
rt::Status VASTATISTIKLK(StatisticsTables& tables, dbs::DbServer& accounts,
                         const ProgressReport& progress = {});
// VASTATISTIKTEILNEHMER: per starter a row for each unpaid item, then the sums of the paid
// ones and of each late-entry class.
rt::Status VASTATISTIKTEILNEHMER(StatisticsTables& tables, dbs::DbServer& accounts,
                                 const ProgressReport& progress = {});
// VASTATISTIKTEILNEHMER2: eleven sum rows, paid and unpaid; `horseFees` is the automatic
// horse fee total (GETPFGEBUEHRCOUNT x GETGEBUEHR("PGIN")). Without it (a host that counts
// no liable horses) its row (code "PGIN") is left out rather than shown as 0.
rt::Status VASTATISTIKTEILNEHMER2(StatisticsTables& tables, dbs::DbServer& accounts,
                                  const std::optional<rt::Decimal>& horseFees, const CaptionText& caption = {},
                                  const ProgressReport& progress = {});

struct StatisticsRun {
    bool overview = true;   // the overview, else the summary
    std::optional<rt::Decimal> horseFees;  // the summary's automatic horse fees; none: not counted
    CaptionText caption;    // the caption texts by number
    ProgressReport progress;
};
// The whole run into `accounts` (TKONTO, empty and open): the booked fees, the LK levy and
// the overview or the summary. Each step's `accounts` takes the code-page mark of the payments
// table, else of the first of the other tables, marked with a page the program does not
// convert (dbs::takePrintMark), so that the statistics show the letters it holds ("Łódź" of a
// table marked 852); the texts of a table of another page go in as copies from it.
rt::Status VASTATISTIK(StatisticsTables& tables, dbs::DbServer& accounts, const StatisticsRun& run);

// The report a run prints: the chosen one, or for the summary under simple accounts
// "vastat2" in the same folder with the same extension.
std::filesystem::path statisticsReport(const std::filesystem::path& chosen, bool overview,
                                       bool simpleAccount);

}  // namespace velm::tournament::fees
