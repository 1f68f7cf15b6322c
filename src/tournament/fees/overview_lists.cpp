/*
 * Fills list tables from payments and booked fees: the cash payments, the fee list with its
 * left-out bookings, and the split payments grouped under their payers. The functions collect the
 * record numbers first and then go to each record, so seeks and scope changes inside a loop do not
 * disturb the walk. Rows are appended and committed one at a time, and the first refusal by a
 * table ends the run with that table's error. Rows written before it stay in the output.
 */
#include "tournament/fees/overview_lists.h"

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/print_mark.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/account.h"
#include "tournament/fees/scratch_payments.h"
#include "tournament/fees/server_steps.h"

#include <map>
#include <vector>

namespace velm::tournament::fees {
namespace {

using rt::Decimal;

constexpr std::size_t kRemarkHead = 60;
// Head and tail overlap in a remark shorter than 100 characters: of 70 characters, the head takes
// 1 to 60 and the tail 31 to 70.
constexpr std::size_t kRemarkTail = 40;

// A field without a value counts as zero, so the tests and sums below need no case for it.
Decimal listedAmount(const dbs::DbServer& server, std::string_view field)
{
    auto value = dbs::getDecimal(server, field);
    return value ? *value : Decimal();
}

// Adds no trimming of its own, because callers cut the result by character position.
std::string listedText(const dbs::DbServer& server, std::string_view field)
{
    return dbs::asText(server.FIELDGET(field));
}

// Why a booked fee is not in the fee list, as the note under the list says it.
constexpr std::string_view kNoFeeType = "Geb\xFChrenart nicht gefunden";
constexpr std::string_view kNotARider = "nicht in der Reiterliste der Veranstaltung";
constexpr std::string_view kOwnTaxRate = "mit eigenem Steuersatz gebucht";

// Keeps the record number instead of the values, as the fee is read again when its note row is
// written. The reason views one of the constants above and so stays valid.
struct LeftOut {
    std::uint32_t record;
    std::string_view reason;
};

std::string groupNumber(int group)
{
    // Pads to ten digits, so that text order is number order: 7 gives 0000000007 and 12 gives
    // 0000000012. The size test keeps the unsigned subtraction from wrapping.
    const std::string digits = std::to_string(group);
    return std::string(digits.size() < 10 ? 10 - digits.size() : 0, '0') + digits;
}


}  // namespace

rt::Result<int> LISTEBAR(dbs::DbServer& payments, dbs::DbServer& accounts, const ProgressReport& progress)
{
    // Done before the first append, so a refused mark leaves no rows behind.
    if (!accounts.takeCodePageMark(payments.codePageMark()))
        return accounts.failure();
    KeptPosition kept(payments);
    payments.clearScope();
    // Order 0 is record order, so the list follows the order in which the payments are stored.
    payments.SETORDER(0);
    const int total = static_cast<int>(payments.LASTREC());
    int step = 0;
    int rows = 0;
    for (std::uint32_t record : visibleRecords(payments)) {
        progress.countPlain(++step, total);
        payments.GOTO(record);
        const Decimal cash = listedAmount(payments, "BAR");
        // Only zero is left out; a negative cash amount is listed too.
        if (cash.isZero() || text(payments, "BUCHART") != "N" || !text(payments, "KTOCLASS").empty())
            continue;
        if (!accounts.APPEND())
            return rt::fail(accounts.statusKind(), accounts.STATUS());
        const std::string remark = listedText(payments, "BEMERKUNG");
        // The payer's texts go in as copies from the payments table.
        const dbs::TextSource from = dbs::sourceOf(payments);
        dbs::RecordWrite row(accounts);
        for (const char* field : {"NAME", "PLZ", "ORT"})
            row.copyFrom(field, payments, field);
        row.copyFrom("STRA", payments, "STRASSE");
        row.putText("BUCHART", {remark.substr(0, kRemarkHead), from});
        row.putText("CData1", {remark.size() > kRemarkTail ? remark.substr(remark.size() - kRemarkTail) : remark, from});
        if (auto written = row.putDecimal("GUT", cash).commit(); !written)
            return written.failure();
        ++rows;
    }
    return rows;
}

// Looks up each fee's type by GEBIDENT and its rider by RPNR. Fees that pass every test become
// list rows at once, the others are collected and appended last. The result counts the list rows
// only.
rt::Result<int> writeFeeListRows(FeeListTables& tables, dbs::DbServer& accounts,
                                 const ProgressReport& progress)
{
    dbs::DbServer& fees = tables.bookedFees;
    if (auto marked = dbs::takePrintMark(accounts, {&tables.riders, &fees, &tables.catalogue}); !marked)
        return marked.failure();
    KeptPosition keptFees(fees), keptTypes(tables.catalogue), keptRiders(tables.riders);
    fees.clearScope();
    fees.SETORDER(1);
    tables.catalogue.clearScope();
    // SEEK searches the active order, so this one must be set before the loop looks up GEBIDENT,
    // as order 2 must be for the riders.
    tables.catalogue.SETORDER("ICode");
    tables.riders.clearScope();
    tables.riders.SETORDER(2);
    const int total = static_cast<int>(fees.LASTREC());
    int step = 0;
    int rows = 0;
    std::vector<LeftOut> leftOut;
    for (std::uint32_t record : visibleRecords(fees)) {
        progress.count(++step, total);
        fees.GOTO(record);
        // The first test that fails gives the reason: a fee with neither type nor rider is noted
        // for its missing type only.
        if (!tables.catalogue.SEEK(fees.FIELDGET("GEBIDENT")) || !tables.catalogue.FOUND()) {
            leftOut.push_back({record, kNoFeeType});
            continue;
        }
        dbs::DbServer& rider = tables.riders;
        if (!rider.SEEK(dbs::FieldValue(storedKey(text(fees, "RPNR")))) || !rider.FOUND()) {
            leftOut.push_back({record, kNotARider});
            continue;
        }
        const std::string marker = listedText(fees, "RESDAT4");
        // Reads six characters after the first two: "  000.00" gives 0 and stays in the list, "
        // 007.00" gives 7 and is left out. A text of two characters or fewer counts as 0.
        if (!Decimal::leadingNumber(marker.size() > 2 ? marker.substr(2, 6) : std::string()).isZero()) {
            leftOut.push_back({record, kOwnTaxRate});
            continue;
        }
        if (!accounts.APPEND())
            return rt::fail(accounts.statusKind(), accounts.STATUS());
        // The fee's, its type's and the rider's texts go in as copies from their tables.
        const std::string code = text(tables.catalogue, "GEBSCHL");
        dbs::RecordWrite row(accounts);
        row.putText("GRUPPE", {rt::Upper(code.substr(0, 2)), dbs::sourceOf(tables.catalogue)});
        row.copyFrom("CData1", fees, "GEBART");
        row.copyFrom("CData2", tables.catalogue, "GEBSCHL");
        // A rider row without a key still gives its name and address, but CData3 and VSCHL stay
        // empty.
        const bool keyed = !text(rider, "RPNR").empty();
        row.putText("CData3", keyed ? dbs::sourcedText(rider, "VNAME") : dbs::SourcedText{});
        row.putText("VSCHL", keyed ? dbs::sourcedText(rider, "VSCHL") : dbs::SourcedText{});
        for (const char* field : {"NAME", "RPNR", "ORT", "PLZ", "STRA"})
            row.copyFrom(field, rider, field);
        row.copyFrom("BEMERKUNG", fees, "BEMERKUNG");
        // In this list LAST holds the count and GUT the fee amount; they are not multiplied here.
        row.putDecimal("LAST", listedAmount(fees, "ANZAHL"));
        if (auto written = row.putDecimal("GUT", listedAmount(fees, "GEBDM")).commit(); !written)
            return written.failure();
        ++rows;
    }
    // The bookings the list leaves out follow its rows, marked, each with its key, fee,
    // count, amount and why: the list says under its lines what it does not show, where the
    // account sheets and the statistics count them.
    for (const LeftOut& left : leftOut) {
        // The loop above left the table on another record, so each fee is fetched again by its
        // number.
        fees.GOTO(left.record);
        if (!accounts.APPEND())
            return rt::fail(accounts.statusKind(), accounts.STATUS());
        dbs::RecordWrite row(accounts);
        // This mark tells a note row from a list row, since both stand in the same table.
        row.put("USERDEF1", dbs::FieldValue(std::string(kLeftOutMark)));
        row.copyFrom("RPNR", fees, "RPNR");
        row.copyFrom("CData1", fees, "GEBART");
        row.put("BEMERKUNG", dbs::FieldValue(std::string(left.reason)));
        row.putDecimal("LAST", listedAmount(fees, "ANZAHL"));
        if (auto written = row.putDecimal("GUT", listedAmount(fees, "GEBDM")).commit(); !written)
            return written.failure();
    }
    return rows;
}

// Answers 0 for a blank key or one without an "N" row; the caller then takes the payers of the
// whole table.
std::uint32_t payerRecord(dbs::DbServer& payments, std::string_view payer)
{
    if (rt::AllTrim(payer).empty())
        return 0;
    KeptPosition kept(payments);
    scopeTo(payments, "SRT", "N" + storedKey(payer));
    return payments.eof() ? 0 : payments.RECNO();
}

// Collects the split rows by payer, copies each payer followed by his splits into a scratch table,
// then replaces the payer copies' amounts with totals. Having nothing to list is a Refusal inside
// a successful result; table errors are failures.
rt::Result<SplitList> AUFTEILUNGSLISTE(dbs::DbServer& payments, const std::filesystem::path& file,
                                       std::string_view onlyPayer, const ProgressReport& progress)
{
    KeptPosition kept(payments);
    // The split records by their payer's key, in key order.
    std::multimap<std::string, std::uint32_t> splits;
    scopeTo(payments, "SRT", "R");
    for (std::uint32_t record : visibleRecords(payments)) {
        payments.GOTO(record);
        // Entries with equal keys keep their insertion order, so a payer's splits appear as the
        // scope delivered them.
        splits.emplace(text(payments, "ARPNR"), record);
    }
    if (splits.empty())
        return SplitList{
            0, Refusal{883, "Es wurden keine aufgeteilten Teilnehmer gefunden.", "", BoxKind::Info}};

    auto table = createScratchPayments(file, payments);
    if (!table)
        return table.failure();
    dbs::DbServer& list = **table;
    std::vector<std::uint32_t> payers;
    if (const std::uint32_t only = payerRecord(payments, onlyPayer); only != 0) {
        payers.push_back(only);
    } else {
        payments.clearScope();
        payments.SETORDER("NAM");
        payers = visibleRecords(payments);
    }

    SplitList outcome;
    std::string handled;
    for (std::uint32_t record : payers) {
        payments.GOTO(record);
        const std::string name = text(payments, "NAME");
        progress.show("inArbeit...", name, {{name, payments.textPage()}});
        // Leaves only this loop: the groups copied so far are still totalled below.
        if (progress.wasEnded())
            break;
        const std::string key = text(payments, "RPNR");
        if (text(payments, "BUCHART") != "N" || key == handled)
            continue;
        // A payer may have several payment rows; remembering his key keeps the rows that follow
        // from opening a second group.
        handled = key;
        const auto [first, last] = splits.equal_range(key);
        if (first == last)
            continue;
        // Counted up only once splits are found, so the numbers have no gaps. The payer and his
        // splits share the number as BUKEY.
        const std::string bookingKey = groupNumber(++outcome.groups);
        // Copies the row payments stands on, so GOTO must come first. The group number replaces
        // BUKEY in the copy only.
        const auto copyCurrent = [&]() -> rt::Status {
            auto copied = appendCopyOf(payments, list);
            if (!copied)
                return copied.failure();
            return dbs::RecordWrite(list).put("BUKEY", dbs::FieldValue(bookingKey)).commit();
        };
        if (auto copied = copyCurrent(); !copied)
            return copied.failure();
        for (auto split = first; split != last; ++split) {
            payments.GOTO(split->second);
            if (auto copied = copyCurrent(); !copied)
                return copied.failure();
        }
    }
    // A group has at least two rows, the payer and one split, so fewer means that no group was
    // made.
    if (list.LASTREC() < 2)
        return SplitList{
            0, Refusal{882, "F\xFCr den/die gew\xE4hlten Teilnehmer gibt es keine Aufteilungen", ""}};

    // Each payer copy holds the totals of the payer's time-stamped payments.
    for (std::uint32_t record : visibleRecords(list)) {
        list.GOTO(record);
        const std::string name = text(list, "NAME");
        progress.show("Zusammenfassen", name, {{name, list.textPage()}});
        if (text(list, "BUCHART") != "N")
            continue;
        Decimal cheques, cash;
        scopeTo(payments, "SRT", "N" + storedKey(text(list, "RPNR")));
        for (std::uint32_t payment : visibleRecords(payments)) {
            payments.GOTO(payment);
            // Payments without a time stamp add nothing: stamped cash of 50 and 20 beside an
            // unstamped 30 gives 70.
            if (text(payments, "TIMESTAMP").empty())
                continue;
            cheques += listedAmount(payments, "SCHECK");
            cash += listedAmount(payments, "BAR");
        }
        dbs::RecordWrite row(list);
        // Overwrites the amounts copied with the payer's row; without any stamped payment both
        // become 0.
        row.putDecimal("SCHECK", cheques);
        if (auto written = row.putDecimal("BAR", cash).commit(); !written)
            return written.failure();
    }
    return outcome;
}

}  // namespace velm::tournament::fees
