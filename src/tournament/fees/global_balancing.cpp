#include "tournament/fees/global_balancing.h"

#include "data/lock_retry.h"
#include "data/referenced_row.h"
#include "data/text_helpers.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/server_steps.h"
#include "tournament/fees/settlements.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

namespace velm::tournament::fees {
namespace {

rt::Decimal amountOr0(const dbs::DbServer& table, std::string_view field)
{
    auto value = dbs::getDecimal(table, field);
    return value ? *value : rt::Decimal();
}

// The payments row that carries the participant key and the booking key, if one still does.
std::optional<std::uint32_t> rowOf(dbs::DbServer& payments, const std::string& key, const std::string& bookingKey)
{
    KeptPosition kept(payments);
    scopeTo(payments, "BRPNR", bookingKey);
    dbs::DataServer::ReadRun run(payments);
    for (payments.GOTOP(); !payments.eof(); payments.SKIP(1))
        if (fees::text(payments, "BUKEY") == bookingKey && fees::text(payments, "RPNR") == key)
            return payments.RECNO();
    return std::nullopt;
}

// The rows that are now what the row of a line was whose key and booking key no row carries
// together any more: the row that still carries the whole booking key under another key (a
// Kwet booking keeps it), or the payment whose key changed, which keeps its booking number
// (BUKEY is the number followed by its key of now). A split row, numbered by its record, is
// no payment of the line even where its number is the same.
std::set<std::uint32_t> rowsNowOf(dbs::DbServer& payments, const std::string& bookingKey)
{
    std::set<std::uint32_t> records;
    const std::string number = bookingKey.substr(0, 4);
    KeptPosition kept(payments);
    scopeTo(payments, "BRPNR", number);
    dbs::DataServer::ReadRun run(payments);
    for (payments.GOTOP(); !payments.eof(); payments.SKIP(1)) {
        const std::string stored = fees::text(payments, "BUKEY");
        if (stored == bookingKey ||
            (fees::text(payments, "BUCHART") != "R" && stored == number + fees::text(payments, "RPNR")))
            records.insert(payments.RECNO());
    }
    return records;
}

// How a line names its participant: key, name and booking key, and the name as his table
// holds it.
struct LineName {
    std::string text;
    rt::HeldText name;
};

LineName namedAs(const std::string& key, const dbs::DbServer& table, const std::string& bookingKey)
{
    const std::string name = rt::AllTrim(fees::text(table, "NAME"));
    return {key + " " + name + " (Buchung " + bookingKey + ")", {name, table.textPage()}};
}

void leaveOut(Balancing& run, const LineName& named, std::string_view why)
{
    run.leftOut.push_back(named.text + ": " + std::string(why));
    run.held.push_back(named.name);
}

constexpr std::string_view kChangedElsewhere =
    "inzwischen an einer anderen Station ge\xE4ndert oder gel\xF6scht";
constexpr std::string_view kPaymentChangedElsewhere =
    "seine Zahlung wurde inzwischen an einer anderen Station ge\xE4ndert";

// Books the balance of the participant `key` as it stands while his rows are held, under
// `bookingKey` (the booking key of the row `row`): nothing when he stands at 0 then, a line
// in `run.leftOut` when the row no longer carries the keys, another station holds one of
// his rows, or his balance is not 0 after the entry (another station changed it meanwhile).
// An append or write the table refuses is the answer.
rt::Status balanceParticipant(AccountTables& accounts, const std::string& key, const std::string& bookingKey,
                              std::uint32_t row, const std::string& text, const LineName& named,
                              Balancing& run, data::SavePatience& patience)
{
    dbs::DbServer& bookedFees = accounts.bookedFees;
    dbs::DbServer& payments = accounts.payments;
    // The row the key came from and the participant's other rows, held while his balance
    // is computed and its entry written: another station's key change or booking for him
    // waits for them, or has happened before and is in the balance.
    std::vector<std::uint32_t> others;
    for (const PaymentRow& other : paymentRows(accounts, key))
        if (other.record != row)
            others.push_back(other.record);
    // The run waits one save's patience in all for the rows other stations hold: once it is
    // spent, each further participant held elsewhere is tried once and named.
    std::optional<data::ReferenceHold> anchor;
    (void)patience.spending([&](std::chrono::milliseconds left) {
        anchor.emplace(payments, data::ReferenceFields{.key = "RPNR", .name = {}},
                       data::ReferenceTaken{.key = key, .record = row}, data::LockWait{}, left);
        return anchor->found() != data::ReferenceFound::Locked;
    });
    if (anchor->found() == data::ReferenceFound::Unreadable)
        return anchor->failure();
    HeldRecords held(payments);
    if (anchor->found() == data::ReferenceFound::Locked || !held.take(others, &patience)) {
        leaveOut(run, named, "wird gerade an einer anderen Station bearbeitet");
        return {};
    }
    payments.GOTO(row);
    if (anchor->found() != data::ReferenceFound::There || fees::text(payments, "BUKEY") != bookingKey) {
        leaveOut(run, named, kChangedElsewhere);
        return {};
    }
    const rt::Decimal balance = GETABRECHNUNGSDATEN4(accounts, key);
    if (balance.isZero())
        return {};  // settled meanwhile: nothing left to balance
    if (!bookedFees.APPEND())
        return rt::fail(bookedFees.statusKind(), bookedFees.STATUS());
    dbs::RecordWrite entry(bookedFees);
    const auto put = [&](std::string_view field, std::string value) {
        entry.put(field, dbs::FieldValue(std::move(value)));
    };
    put("RPNR", key);
    put("GEBART", text);
    put("GEBSUCH", data::MAKESUCHNAME(text));
    put("GEBIDENT", "--");
    // A debt is cleared by a credit of its amount, a credit by a debit.
    entry.putDecimal("GEBDM", balance.abs()).putDecimal("ANZAHL", rt::Decimal::fromInteger(1));
    put("RESDAT3", balance.sign() < 0 ? "G" : "L");
    put("RESDAT4", "  000.00");
    put("BUKEY", bookingKey);
    const std::uint32_t record = bookedFees.RECNO();
    const rt::Status amount = entry.commit();
    (void)bookedFees.UNLOCK(record);  // committed (and checked) above, or the refusal is the answer
    if (!amount)
        return amount;
    // Read again after the entry: a writer that changed his balance between its computation
    // and the entry (a fee changed or deleted, a split share of another payer saved or
    // removed) leaves him open, and he is named with what he stands at now.
    if (const rt::Decimal now = GETABRECHNUNGSDATEN4(accounts, key); !now.isZero()) {
        leaveOut(run, named,
                 "sein Kontostand wurde w\xE4hrend des Ausgleichs an einer anderen Station ge\xE4ndert; er steht "
                 "jetzt bei " +
                     now.rescaled(2).toString());
        return {};
    }
    ++run.written;
    return {};
}

}  // namespace

rt::Result<Balancing> bookGlobalBalancing(AccountTables& accounts, dbs::DbServer& openItems, std::string_view stamp)
{
    dbs::DbServer& payments = accounts.payments;
    const std::string text = std::string(kBalancingText) + std::string(stamp);
    Balancing run;
    std::set<std::string> lined;
    // The payments rows of the lines left out (SCH record numbers): a participant one of whose
    // rows is one of them now was changed at another station; the next run balances him.
    std::set<std::uint32_t> leftOutRows;
    data::SavePatience patience;
    for (openItems.GOTOP(); !openItems.eof(); openItems.SKIP(1)) {
        const std::string key = fees::text(openItems, "RPNR");
        lined.insert(key);
        if (amountOr0(openItems, "LAST").isZero() && amountOr0(openItems, "GUT").isZero())
            continue;
        const std::string bookingKey = fees::text(openItems, "BUKEY");
        const LineName named = namedAs(key, openItems, bookingKey);
        const std::size_t leftOutBefore = run.leftOut.size();
        const std::optional<std::uint32_t> row = rowOf(payments, key, bookingKey);
        if (!row) {
            leaveOut(run, named, kChangedElsewhere);
        } else if (rt::Status booked = balanceParticipant(accounts, key, bookingKey, *row, text, named, run, patience); !booked) {
            return booked.failure();
        }
        if (run.leftOut.size() == leftOutBefore)
            continue;
        if (row)
            leftOutRows.insert(*row);
        else
            leftOutRows.merge(rowsNowOf(payments, bookingKey));
    }
    // A participant who stood at 0 when the lines were made has none; another station may
    // have booked for him since. Each of them whose balance is not 0 now is balanced as he
    // stands, under the booking key of his first row, so that afterwards no account is open;
    // one whose payment is the row of a line left out is named under his key of now.
    for (const std::string& key : settlementParticipants(payments, {}, {})) {
        if (lined.contains(key) || GETABRECHNUNGSDATEN4(accounts, key).isZero())
            continue;
        const std::vector<PaymentRow> rows = paymentRows(accounts, key);
        if (rows.empty())
            continue;
        payments.GOTO(rows.front().record);
        const LineName named = namedAs(key, payments, rows.front().key);
        const auto changedElsewhere = [&](const PaymentRow& row) { return leftOutRows.contains(row.record); };
        if (std::any_of(rows.begin(), rows.end(), changedElsewhere)) {
            leaveOut(run, named, kPaymentChangedElsewhere);
            continue;
        }
        if (rt::Status booked = balanceParticipant(accounts, key, rows.front().key, rows.front().record, text, named, run, patience);
            !booked)
            return booked.failure();
    }
    return run;
}

std::string leftOutText(const Balancing& run)
{
    std::string text = "Der globale Kontoausgleich hat " + std::to_string(run.written) +
                       (run.written == 1 ? " Konto" : " Konten") + " ausgeglichen. Nicht ausgeglichen wurden:";
    for (const std::string& line : run.leftOut)
        text += "\r\n" + line;
    return text + "\r\nStarten Sie den globalen Kontoausgleich erneut, sobald diese Zahlungen an den anderen "
                  "Stationen gespeichert sind: er gleicht sie dann unter ihrem jetzigen Schl\xFCssel aus.";
}

}  // namespace velm::tournament::fees
