/*
 * Finds the participants whose balance passes the typed limits and books handling fees for the
 * debtors among them. evaluateSettlement fills a SettlementSelection, UPDATEBGEBUEHR works through
 * its ABG1 and ABG2 lists, and handlingFeesLeftOutText words what that run could not book.
 * Balances, progress and the booking itself come from functions the caller hands in.
 */
#include "tournament/fees/settlement_options.h"

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/amount_text.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/server_steps.h"

#include <functional>

namespace velm::tournament::fees {
namespace {

bool hasFee(dbs::DbServer& bookedFees, std::string_view participant, std::string_view code)
{
    KeptPosition kept(bookedFees);
    scopeTo(bookedFees, "GBICODE", storedKey(participant));
    dbs::DataServer::ReadRun run(bookedFees);
    // Only the first four characters of RESDAT1 are compared, so a code has to be exactly four
    // characters long to match a longer entry.
    for (bookedFees.GOTOP(); !bookedFees.eof(); bookedFees.SKIP(1))
        if (rt::AllTrim(dbs::asText(bookedFees.FIELDGET("RESDAT1"))).substr(0, 4) == code)
            return true;
    return false;
}

}  // namespace

std::optional<rt::Decimal> thresholdOf(std::string_view typed)
{
    const std::optional<rt::Decimal> amount = typedAmount(typed);
    // The sign is dropped, so -50 counts as 50: evaluateSettlement applies a limit only when it is
    // above zero.
    return amount ? std::optional<rt::Decimal>(amount->abs()) : std::nullopt;
}

rt::Result<std::optional<SettlementSelection>> evaluateSettlement(dbs::DbServer& payments,
                                                                  const SettlementCriteria& criteria,
                                                                  const BalanceOf& balanceOf,
                                                                  const EvaluationProgress& progress)
{
    SettlementSelection selection;
    // With both limits zero nothing is evaluated and ARECNO stays empty, unlike a run that finds
    // nobody, which ends with the single entry 0.
    if (criteria.NSOLL.isZero() && criteria.NGUT.isZero())
        return std::optional<SettlementSelection>(selection);
    KeptPosition kept(payments);
    payments.clearScope();
    payments.SETORDER("RT");
    const std::vector<std::uint32_t> records = visibleRecords(payments);
    const int steps = static_cast<int>(payments.LASTREC());
    std::string previous = "XXX";
    int step = 0;
    for (std::uint32_t record : records) {
        payments.GOTO(record);
        ++step;
        // A progress function that answers false cancels the run; the empty optional tells this
        // from a selection without matches.
        if (progress && !progress(step, steps, text(payments, "NAME")))
            return std::optional<SettlementSelection>();
        if (isCashBookRecord(payments))
            continue;
        const std::string key = text(payments, "RPNR");
        // The balance is asked for once per run of equal keys, which relies on the order RT
        // keeping a participant's rows together. The record selected is the first of them that is
        // not a cash-book record.
        if (key == previous)
            continue;
        previous = key;
        const rt::Result<rt::Decimal> read = balanceOf(key);
        if (!read)
            return read.failure();
        const rt::Decimal balance = *read;
        // Debt is a negative balance and the limit itself does not count: with NSOLL 10, a balance
        // of -10.01 is selected and -10.00 is not. Only debtors get into the fee lists.
        if (criteria.NSOLL.sign() > 0 && balance.sign() < 0 && balance.abs() > criteria.NSOLL) {
            selection.ARECNO.push_back(record);
            if (criteria.firstFee)
                selection.ABG1.push_back(key);
            if (criteria.secondFee)
                selection.ABG2.push_back(key);
        }
        if (criteria.NGUT.sign() > 0 && balance.sign() > 0 && balance > criteria.NGUT)
            selection.ARECNO.push_back(record);
    }
    if (selection.ARECNO.empty())
        selection.ARECNO.push_back(0);
    return std::optional<SettlementSelection>(std::move(selection));
}

rt::Result<HandlingFees> UPDATEBGEBUEHR(dbs::DbServer& bookedFees, const SettlementSelection& selection,
                                        const SettlementCriteria& criteria, const rt::Decimal& firstAmount,
                                        const rt::Decimal& secondAmount, const FeeBooker& book)
{
    HandlingFees run;
    const auto bookFor = [&](const std::string& participant, std::string_view code, const rt::Decimal& amount,
                             const std::function<bool()>& due) -> rt::Status {
        if (!due())
            return {};
        // The condition is handed on as well, so that book can ask it again against the table as
        // it then stands.
        const rt::Result<bool> done = book(participant, code, amount, due);
        if (done) {
            run.booked += *done ? 1 : 0;
            return {};
        }
        // These three kinds concern one participant: he is noted in leftOut and the run goes on.
        // Any other failure ends it.
        if (done.is(rt::ErrorKind::Deleted) || done.is(rt::ErrorKind::Locked) || done.is(rt::ErrorKind::Invalid)) {
            run.leftOut.push_back(std::string(code) + " " + participant + ": " + done.error());
            return {};
        }
        return done.failure();
    };
    // The second fee has to be handled before the first. In the other order, a participant given
    // the first fee in this run would meet the condition for the second at once and be charged
    // both.
    if (criteria.secondFee) {
        for (const std::string& participant : selection.ABG2) {
            const auto due = [&] {
                return hasFee(bookedFees, participant, kFirstHandlingFee) &&
                       !hasFee(bookedFees, participant, kSecondHandlingFee);
            };
            if (auto done = bookFor(participant, kSecondHandlingFee, secondAmount, due); !done)
                return done.failure();
        }
    }
    if (criteria.firstFee) {
        for (const std::string& participant : selection.ABG1) {
            const auto due = [&] { return !hasFee(bookedFees, participant, kFirstHandlingFee); };
            if (auto done = bookFor(participant, kFirstHandlingFee, firstAmount, due); !done)
                return done.failure();
        }
    }
    return run;
}

std::string handlingFeesLeftOutText(const HandlingFees& run)
{
    // The umlauts are written as single bytes. A hex escape also takes in any hex digit that
    // follows it, so rewording the text right after one can change the letter.
    std::string text = "Nicht gebucht wurden die Bearbeitungsgeb\xFChren:";
    for (const std::string& line : run.leftOut)
        text += "\r\n" + line;
    return text + "\r\nDiese Zahlungen wurden seit der Auswertung an einer anderen Station ge\xE4ndert oder "
                  "werden dort bearbeitet: starten Sie die Abrechnung erneut, sobald sie dort gespeichert sind; "
                  "sie wertet sie dann unter ihrem jetzigen Schl\xFCssel.";
}

}  // namespace velm::tournament::fees
