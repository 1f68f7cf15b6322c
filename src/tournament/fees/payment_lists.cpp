/*
 * Fills an accounts table with the rows of two reports: the payments of one kind, and the entries
 * and fees of each competition. Both take over a code page mark before the first row, gather the
 * visible record numbers of a source table, then visit them one by one. Detail rows carry GRUPPE
 * "1" and a single closing row with the sums carries "9". Rows are only appended, and the first
 * failed write ends the run with its error, leaving the rows already written.
 */
#include "tournament/fees/payment_lists.h"

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/print_mark.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/competition_slots.h"
#include "tournament/fees/server_steps.h"

#include <map>
#include <set>

namespace velm::tournament::fees {
namespace {

using rt::Decimal;

constexpr std::string_view kListedRow = "1";
// Higher than kListedRow, so that sorting by GRUPPE puts the sums last.
constexpr std::string_view kTotalRow = "9";
constexpr std::string_view kTotalName = "Summe";
// The name a tally keeps when a payment's slot gives a number that no competition record supplied.
constexpr std::string_view kUnknownCompetition = "nicht in PR.DBF";
constexpr std::string_view kDirectDebitMark = "J";
constexpr std::string_view kKwetMark = "N";

// A field that yields no decimal counts as 0.00, so one such record does not stop the sums.
Decimal amountOf(const dbs::DbServer& server, std::string_view field)
{
    auto value = dbs::getDecimal(server, field);
    return value ? *value : Decimal::fromUnits(0, 2);
}

// A payer's own payment: no split row, no cash-book booking.
bool payersOwn(const dbs::DbServer& payments)
{
    return text(payments, "BUCHART") == "N" && text(payments, "KTOCLASS").empty() &&
           !isCashBookKey(text(payments, "RPNR"));
}

// SCHECK alone does not make a cheque: 50.00 with mark "J" or "N" stays out of that list. The Kwet
// list goes by the mark only, so a payment of 0.00 is listed there, and returned debits go by
// SCHECKPL whatever the mark.
bool inList(const dbs::DbServer& payments, PaymentsList list)
{
    if (!payersOwn(payments))
        return false;
    const std::string mark = rt::AllTrim(text(payments, "DTAUS"));
    switch (list) {
    case PaymentsList::Cheques:
        return amountOf(payments, "SCHECK").sign() > 0 && mark != kDirectDebitMark && mark != kKwetMark;
    case PaymentsList::Kwet: return mark == kKwetMark;
    case PaymentsList::ReturnedDebits: return amountOf(payments, "SCHECKPL").sign() > 0;
    }
    return false;
}

// The amount a list is about.
std::string_view listedAmountField(PaymentsList list)
{
    return list == PaymentsList::ReturnedDebits ? "SCHECKPL" : "SCHECK";
}

// A competition number as the slots hold it: two digits ("05"); a text that is no number
// stays as it stands.
std::string competitionNumber(std::string_view stored)
{
    // Val gives 5 for "5" as for "05", so both become "05" and meet in one tally. Text without a
    // positive number gives 0 or less and is only trimmed.
    const double value = rt::Val(std::string(stored));
    return value > 0 ? rt::StrZero(value, 2) : rt::AllTrim(std::string(stored));
}

// fill cannot report an error itself, so the status of commit() is all the caller learns about the
// fields.
rt::Status appendRow(dbs::DbServer& accounts, const std::function<void(dbs::RecordWrite&)>& fill)
{
    if (!accounts.APPEND())
        return rt::fail(accounts.statusKind(), accounts.STATUS());
    dbs::RecordWrite row(accounts);
    fill(row);
    return row.commit();
}

dbs::FieldValue textValue(std::string_view value)
{
    return dbs::FieldValue(std::string(value));
}

}  // namespace

rt::Result<int> writePaymentsList(dbs::DbServer& payments, dbs::DbServer& accounts, PaymentsList list,
                                  const ProgressReport& progress)
{
    // Must precede the first row, because names and places are copied over from payments as stored
    // text.
    if (!accounts.takeCodePageMark(payments.codePageMark()))
        return accounts.failure();
    KeptPosition kept(payments);
    // A scope left by the caller would hide payments; without it the list covers the whole table,
    // in the order NAM.
    payments.clearScope();
    payments.SETORDER("NAM");
    const std::vector<std::uint32_t> records = visibleRecords(payments);
    const std::string_view amountField = listedAmountField(list);
    Decimal amountTotal = Decimal::fromUnits(0, 2), cashTotal = amountTotal, returnedTotal = amountTotal;
    int listed = 0;
    int step = 0;
    for (std::uint32_t record : records) {
        // Counts before the filter, so progress reaches the full number even when few payments are
        // listed.
        progress.countPlain(++step, static_cast<int>(records.size()));
        payments.GOTO(record);
        if (!inList(payments, list))
            continue;
        const Decimal amount = amountOf(payments, amountField);
        const Decimal cash = amountOf(payments, "BAR");
        // For returned debits this is the same field as amount: 30.00 in SCHECKPL shows up in both
        // GUT and NData2.
        const Decimal returned = amountOf(payments, "SCHECKPL");
        const bool kwet = rt::AllTrim(text(payments, "DTAUS")) == kKwetMark;
        if (auto written = appendRow(
                accounts,
                [&](dbs::RecordWrite& row) {
                    row.put("GRUPPE", textValue(kListedRow));
                    // The payment's texts go in as copies from the payments table.
                    for (const char* field : {"RPNR", "NAME", "PLZ", "ORT"})
                        row.copyFrom(field, payments, field);
                    // In the accounts row BUCHART holds the bank name, not the booking kind it
                    // holds in payments.
                    row.copyFrom("BUCHART", payments, "BANKNAME");
                    row.copyFrom("CData1", payments, "SCHECKNUM");
                    row.put("CData2", textValue(kwet ? "Kwet" : ""));
                    row.putDecimal("GUT", amount).putDecimal("NData1", cash).putDecimal("NData2", returned);
                });
            !written)
            return written.failure();
        amountTotal = amountTotal + amount;
        cashTotal = cashTotal + cash;
        returnedTotal = returnedTotal + returned;
        ++listed;
    }
    // Written even when nothing was listed, with ANZAHL 0 and sums of 0.00; the returned count
    // leaves this row out.
    if (auto written = appendRow(accounts,
                                 [&](dbs::RecordWrite& row) {
                                     row.put("GRUPPE", textValue(kTotalRow));
                                     row.put("NAME", textValue(kTotalName));
                                     row.putDecimal("ANZAHL", Decimal::fromInteger(listed));
                                     row.putDecimal("GUT", amountTotal)
                                         .putDecimal("NData1", cashTotal)
                                         .putDecimal("NData2", returnedTotal);
                                 });
        !written)
        return written.failure();
    return listed;
}

// Works in passes over one map of tallies. Competitions come first because the payments pass
// multiplies by the fee they set; starters come last because they count only towards numbers
// already known by then.
rt::Result<int> writeCompetitionStatistics(dbs::DbServer& competitions, dbs::DbServer& payments,
                                           dbs::DbServer* starters, const std::string& eventKey,
                                           dbs::DbServer& accounts, const ProgressReport& progress)
{
    struct Tally {
        dbs::SourcedText name{std::string(kUnknownCompetition)};  // the competition's, a copy from its table
        Decimal feePerStart = Decimal::fromUnits(0, 2);
        std::set<std::string> participants;
        int starts = 0;
        Decimal fees = Decimal::fromUnits(0, 2);
        int starters = 0;
    };
    // The two-digit keys make the map's text order the number order, so "02" is written before
    // "10".
    std::map<std::string, Tally> tallies;  // by competition number
    if (auto marked = dbs::takePrintMark(accounts, {&competitions}); !marked)
        return marked.failure();
    {
        KeptPosition kept(competitions);
        if (!scopeTo(competitions, "NUMMER", eventKey))
            return rt::fail(rt::ErrorKind::Damaged, "PR.DBF hat keinen Index NUMMER.");
        for (std::uint32_t record : visibleRecords(competitions)) {
            competitions.GOTO(record);
            const std::string number = competitionNumber(text(competitions, "PRNR"));
            if (tallies.contains(number))
                continue;  // the first division names the competition, as a slot finds it
            Tally& tally = tallies[number];
            tally.name = {rt::AllTrim(text(competitions, "PRFBEZ")), dbs::sourceOf(competitions)};
            // With anything in NENNGSTART the fee per start stays 0.00: the competition's starts
            // are counted, but its fees add up to nothing.
            if (rt::AllTrim(text(competitions, "NENNGSTART")).empty())
                tally.feePerStart = Decimal::leadingNumber(text(competitions, "NENNGELD"));
        }
    }
    {
        KeptPosition kept(payments);
        payments.clearScope();
        // Order does not matter here, since the pass only adds up and collects keys.
        payments.SETORDER(0);
        const std::vector<std::uint32_t> records = visibleRecords(payments);
        int step = 0;
        for (std::uint32_t record : records) {
            progress.countPlain(++step, static_cast<int>(records.size()));
            payments.GOTO(record);
            // Unlike payersOwn this does not test BUCHART, so split participants' rows count too.
            if (!text(payments, "KTOCLASS").empty() || isCashBookKey(text(payments, "RPNR")))
                continue;
            for (const CompetitionSlot& slot : readSlots(dbs::asText(payments.FIELDGET("PRUEFUNG")))) {
                // Creates the tally if the competitions pass had none; it then has the placeholder
                // name and a fee of 0.00.
                Tally& tally = tallies[competitionNumber(slot.competition)];
                // The set counts a key once per competition, while starts add up. Slots of 2 and 1
                // starts for "05" under one key, at 15.00 each, give 1 participant, 3 starts and
                // 45.00.
                tally.participants.insert(text(payments, "RPNR"));
                tally.starts += slot.starts;
                tally.fees = tally.fees + tally.feePerStart.times(Decimal::fromInteger(slot.starts), 2);
            }
        }
    }
    // Without a starters table the counts stay 0. find() is used so that a starter with an unknown
    // number adds no row to the report.
    if (starters) {
        KeptPosition kept(*starters);
        starters->clearScope();
        starters->SETORDER(0);
        for (std::uint32_t record : visibleRecords(*starters)) {
            starters->GOTO(record);
            if (auto found = tallies.find(competitionNumber(text(*starters, "PRNUM")));
                found != tallies.end())
                ++found->second.starters;
        }
    }
    int participants = 0, starts = 0, starterCount = 0;
    Decimal fees = Decimal::fromUnits(0, 2);
    for (const auto& [number, tally] : tallies) {
        if (auto written = appendRow(accounts,
                                     [&](dbs::RecordWrite& row) {
                                         row.put("GRUPPE", textValue(kListedRow));
                                         row.put("PRNUM", textValue(number));
                                         row.putText("PRFBEZ", tally.name);
                                         row.putDecimal("ANZAHL", Decimal::fromInteger(static_cast<long long>(
                                                                      tally.participants.size())));
                                         row.putDecimal("NData1", Decimal::fromInteger(tally.starts));
                                         row.putDecimal("NData2", Decimal::fromInteger(tally.starters));
                                         row.putDecimal("GUT", tally.fees);
                                     });
            !written)
            return written.failure();
        // A sum over competitions, not of distinct people: a participant entered in three of them
        // adds 3.
        participants += static_cast<int>(tally.participants.size());
        starts += tally.starts;
        starterCount += tally.starters;
        fees = fees + tally.fees;
    }
    if (auto written = appendRow(accounts,
                                 [&](dbs::RecordWrite& row) {
                                     row.put("GRUPPE", textValue(kTotalRow));
                                     row.put("PRFBEZ", textValue(kTotalName));
                                     row.putDecimal("ANZAHL", Decimal::fromInteger(participants));
                                     row.putDecimal("NData1", Decimal::fromInteger(starts));
                                     row.putDecimal("NData2", Decimal::fromInteger(starterCount));
                                     row.putDecimal("GUT", fees);
                                 });
        !written)
        return written.failure();
    // Includes competitions nobody entered, as the first pass gives each number a tally, but not
    // the row of sums.
    return static_cast<int>(tallies.size());
}

}  // namespace velm::tournament::fees
