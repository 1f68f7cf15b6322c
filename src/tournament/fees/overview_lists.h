#pragma once
// The overview lists of the fee capture, each prepared in the private scratch folder for a
// report: the cash receipts of all payers (LISTEBAR) and every booked fee with its rider
// (BOXENLISTEN) as rows of TKONTO, and the payers whose payments were split, each followed
// by its split records (AUFTEILUNGSLISTE), in "smaster.dbf". The event's tables are only read.

#include "platform/runtime/result.h"
#include "tournament/fees/progress_report.h"
#include "tournament/fees/refusal.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

inline constexpr std::string_view kSplitListFile = "smaster.dbf";

// LISTEBAR: a TKONTO row per payer's payment ("N") with a cash amount and no account class,
// in record order: name and address, GUT the cash amount, BUCHART the first 60 and CData1 the
// last 40 characters of the remark. The number of rows. Each record is counted in
// `progress` as bare digits ("5", "von 12"). `accounts` (empty) takes the code-page mark of
// `payments` (DbServer::takeCodePageMark), so that the list shows the letters it holds.
rt::Result<int> LISTEBAR(dbs::DbServer& payments, dbs::DbServer& accounts,
                         const ProgressReport& progress = {});

struct FeeListTables {
    dbs::DbServer& bookedFees;  // NGB
    dbs::DbServer& catalogue;   // GEB
    dbs::DbServer& riders;      // the event's riders (RT)
};

// What USERDEF1 holds on the rows of the bookings a fee list leaves out.
inline constexpr std::string_view kLeftOutMark = "ausgelassen";

// BOXENLISTEN's rows: a TKONTO row per booked fee whose fee type and rider exist and whose
// RESDAT4 holds no number: GRUPPE, text and code of the fee, the rider's club, key, name and
// address, LAST the count and GUT the unit amount, the booking's remark. The number of rows.
// After them a row per booking left out, USERDEF1 kLeftOutMark: the booking's key, fee text,
// count and unit amount, and in BEMERKUNG why it is left out.
// Each booked fee is counted in `progress`. `accounts` (empty) takes the code-page mark of the
// riders' table, else of the fees' or the fee types', where it names a page the program does
// not convert (dbs::takePrintMark), so that the list shows the letters that table holds.
rt::Result<int> writeFeeListRows(FeeListTables& tables, dbs::DbServer& accounts,
                                 const ProgressReport& progress = {});

// What AUFTEILUNGSLISTE made: the groups written, or why there is nothing to print.
struct SplitList {
    int groups = 0;
    std::optional<Refusal> refusal;
};

// AUFTEILUNGSLISTE: `file` made anew with the fields of SCH, holding per payer with split
// records (by search name; only `onlyPayer` when given) a copy of its payment record and
// of each split record whose ARPNR is its key, all with BUKEY the group number as ten digits.
// Each payer copy then holds in SCHECK and BAR the totals of the payer's time-stamped
// payments. No split records at all: refusal 883; none of the payers handled: 882.
// `progress` shows "inArbeit..." with each payer record's name while collecting, and
// "Zusammenfassen" with each copy's name while summing; ended there, the collecting stops
// after the last whole group and the groups collected are summed.
rt::Result<SplitList> AUFTEILUNGSLISTE(dbs::DbServer& payments, const std::filesystem::path& file,
                                       std::string_view onlyPayer = {}, const ProgressReport& progress = {});

// The record of the payer's own payment ("N" + key), 0 when it has none.
std::uint32_t payerRecord(dbs::DbServer& payments, std::string_view payer);

}  // namespace velm::tournament::fees
