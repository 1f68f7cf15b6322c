/*
 * Finds the next generated payer key, tells which SCH rows carry a key, and moves a payer's NGB
 * and SCH rows from one key to another. A move runs in two steps: take() lists the rows by record
 * number and locks them, then moveTo() writes the new key into the rows so listed. Two counters
 * record how far the writing got, and undo() walks back by them, so take() must have succeeded
 * before moveTo() is called. The lookups put a KeptPosition on the server before they change order
 * or scope, while moveTo() and undo() leave the servers on other records.
 */
#include "tournament/fees/payer_keys.h"

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/numbered_keys.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/server_steps.h"

#include <algorithm>

namespace velm::tournament::fees {
namespace {

constexpr std::string_view kKeyTag = "RT";  // SCH order 1, key RPNR
constexpr dbs::NumberedKeyForm kGeneratedKey{"V", 6};
// The largest number that fits the six digits of kGeneratedKey; the two must change together.
constexpr long kMaxGeneratedNumber = 999999;
// How often a key change reads a payer's split rows again when another station saved or moved
// one between its reading and its locks.
constexpr int kSplitRowReadings = 3;

}  // namespace

rt::Result<std::string> nextPayerKey(dbs::DbServer& payments)
{
    KeptPosition kept(payments);
    // A scope left by the caller could hide the highest key, and a key already given would come
    // out again. It is cleared only after `kept` has noted it.
    payments.clearScope();
    if (!payments.SETORDER(kKeyTag))
        return rt::fail(payments.statusKind(), payments.STATUS());
    // With V000041 as the highest key, 41 + 1 is padded to V000042; without a generated key, 0 + 1
    // gives the first one.
    const long long number = dbs::highestKeyNumber(payments, "RPNR", kGeneratedKey).value_or(0) + 1;
    if (number > kMaxGeneratedNumber)
        return rt::fail(
            rt::ErrorKind::Invalid,
            "Es kann kein weiterer Teilnehmerschl\xFCssel vergeben werden (V999999 ist erreicht).");
    return std::string(kGeneratedKey.prefix) + zeroPadded(number, kGeneratedKey.digits);
}

bool payerKeyExists(dbs::DbServer& payments, std::string_view key)
{
    KeptPosition kept(payments);
    payments.SETORDER(kKeyTag);
    payments.clearScope();
    // BUCHART is not looked at here, unlike in otherPaymentsOf, which counts only "N" rows.
    return payments.SEEK(dbs::FieldValue(storedKey(key))) && payments.FOUND();
}

PayerKeyMove::PayerKeyMove(dbs::DbServer& bookedFees, dbs::DbServer& payments)
    : bookedFees_(bookedFees), payments_(payments), feeLocks_(bookedFees), splitLocks_(payments)
{}

std::vector<std::uint32_t> otherPaymentsOf(dbs::DbServer& payments, std::string_view key, std::uint32_t record)
{
    std::vector<std::uint32_t> others;
    KeptPosition kept(payments);
    scopeTo(payments, kKeyTag, storedKey(key));
    dbs::DataServer::ReadRun run(payments);
    // The scope only narrows the reading; each row's kind and whole key are still compared, so a
    // row that merely shares the beginning of the key is not taken.
    for (payments.GOTOP(); !payments.eof(); payments.SKIP(1))
        if (payments.RECNO() != record && text(payments, "BUCHART") == "N" && text(payments, "RPNR") == key)
            others.push_back(payments.RECNO());
    return others;
}

std::vector<PayerSplitRow> splitRowsOf(dbs::DbServer& payments, std::string_view key)
{
    std::vector<PayerSplitRow> rows;
    KeptPosition kept(payments);
    // This order begins with the row kind, so "R" must stand before the key in the scope value.
    scopeTo(payments, "BSRT", "R" + storedKey(key));
    dbs::DataServer::ReadRun run(payments);
    // Amounts are shown with two decimals, and a field without a readable number as 0.00.
    const auto figure = [&](std::string_view field) {
        const auto value = dbs::getDecimal(payments, field);
        return value ? value->rescaled(2).toString() : std::string("0.00");
    };
    for (payments.GOTOP(); !payments.eof(); payments.SKIP(1))
        if (text(payments, "BUCHART") == "R" && text(payments, "ARPNR") == key) {
            const std::string name = rt::AllTrim(text(payments, "NAME"));
            rows.push_back({payments.RECNO(),
                            text(payments, "RPNR") + " " + name + ", Teilscheck " + figure("SCHECK") +
                                ", Ant.Bar " + figure("BAR"),
                            {name, payments.textPage()}});
        }
    return rows;
}

rt::Status PayerKeyMove::take(std::string_view bookingNumber, std::string_view oldKey,
                              const std::vector<std::uint32_t>* splitsMoving, std::uint32_t payment)
{
    bookingNumber_ = std::string(bookingNumber);
    // The booking key is the two parts joined with nothing between them: "12" and "V000042" give
    // "12V000042".
    const std::string oldBookingKey = bookingNumber_ + std::string(oldKey);
    fees_.clear();
    splits_.clear();
    movedUnasked_.clear();
    {
        KeptPosition keptFees(bookedFees_);
        scopeTo(bookedFees_, "BICODE", oldBookingKey);
        dbs::DataServer::ReadRun run(bookedFees_);
        for (bookedFees_.GOTOP(); !bookedFees_.eof(); bookedFees_.SKIP(1))
            if (text(bookedFees_, "BUKEY") == oldBookingKey)
                fees_.push_back({bookedFees_.RECNO(), text(bookedFees_, "RPNR"), oldBookingKey});
    }
    std::vector<std::uint32_t> feeRecords;
    for (const Fee& fee : fees_)
        feeRecords.push_back(fee.record);
    if (auto locked = feeLocks_.take(feeRecords); !locked)
        return locked;
    // Every split row of the key is held, and the rows are read again under the locks until
    // the rows held are the rows the key has: one saved or moved meanwhile is seen.
    const auto recordsOf = [](const std::vector<PayerSplitRow>& rows) {
        std::vector<std::uint32_t> records;
        for (const PayerSplitRow& row : rows)
            records.push_back(row.record);
        return records;
    };
    std::vector<PayerSplitRow> rows = splitRowsOf(payments_, oldKey);
    for (int round = 0;; ++round) {
        if (auto locked = splitLocks_.take(recordsOf(rows)); !locked)
            return locked;
        std::vector<PayerSplitRow> now = splitRowsOf(payments_, oldKey);
        // Only the record numbers, in reading order, are compared: a row added or gone since the
        // last reading starts another round with the newer list.
        if (recordsOf(now) == recordsOf(rows))
            break;
        // Rounds 0 to 3 each lock and compare, so the fourth mismatch ends the move with Locked
        // before anything is written.
        if (round == kSplitRowReadings)
            return rt::fail(rt::ErrorKind::Locked, "Die Aufteilungen von " + std::string(oldKey) +
                                                       " werden gerade an einer anderen Station ge\xE4ndert.");
        rows = std::move(now);
    }
    // Rows may stay only under a key a payment carries: read under the locks, which a key
    // change of the other payment takes too.
    const bool keyKeepsPayment = splitsMoving && !otherPaymentsOf(payments_, oldKey, payment).empty();
    for (const PayerSplitRow& row : rows) {
        // Without a list every row counts as chosen; an empty list chooses none. Say the list
        // holds record 7 and the key has rows 7 and 9: while another payment keeps the key, 7
        // moves and 9 stays; otherwise both move and 9 is also noted in movedUnasked_.
        const bool chosen = !splitsMoving || std::ranges::find(*splitsMoving, row.record) != splitsMoving->end();
        if (!chosen && keyKeepsPayment)
            continue;
        if (!chosen)
            movedUnasked_.push_back(row);
        splits_.push_back({row.record, std::string(oldKey)});
    }
    return {};
}

rt::Status PayerKeyMove::moveTo(std::string_view newKey)
{
    const std::string key(newKey);
    rt::Status written;
    // The rows are reached by record number because writing RPNR and BUKEY takes them out of the
    // scope they were found in.
    for (; written && feesMoved_ < fees_.size(); ++feesMoved_) {
        bookedFees_.GOTO(fees_[feesMoved_].record);
        written = dbs::RecordWrite(bookedFees_)
                      .put("RPNR", dbs::FieldValue(key))
                      .put("BUKEY", dbs::FieldValue(bookingNumber_ + key))
                      .commit();
        // Leaving before the increment keeps the counter at the rows really written: if the third
        // of five fees is refused it stays at 2, and undo() restores just those two. The split
        // loop is then skipped, since `written` holds the failure.
        if (!written)
            break;
    }
    for (; written && splitsMoved_ < splits_.size(); ++splitsMoved_) {
        payments_.GOTO(splits_[splitsMoved_].record);
        written = dbs::RecordWrite(payments_).put("ARPNR", dbs::FieldValue(key)).commit();
        if (!written)
            break;
    }
    if (written)
        return {};
    // The refused write was thrown away; what was written before it goes back.
    if (auto back = undo(); !back)
        return rt::failAs(written.failure(), written.error() + "\n" + back.error());
    return written;
}

rt::Status PayerKeyMove::undo()
{
    rt::Status undone;
    // Keeps the first failure but lets the loops go on, so one row that cannot be restored does
    // not stop the others from being put back.
    const auto keep = [&](rt::Status step) {
        if (!step && undone)
            undone = std::move(step);
    };
    // Runs from the last fee written to the first and ends with the counter at 0, so a further
    // call writes nothing.
    for (; feesMoved_ > 0; --feesMoved_) {
        const Fee& fee = fees_[feesMoved_ - 1];
        bookedFees_.GOTO(fee.record);
        keep(dbs::RecordWrite(bookedFees_)
                 .put("RPNR", dbs::FieldValue(fee.key))
                 .put("BUKEY", dbs::FieldValue(fee.bookingKey))
                 .commit());
    }
    for (; splitsMoved_ > 0; --splitsMoved_) {
        const Split& split = splits_[splitsMoved_ - 1];
        payments_.GOTO(split.record);
        keep(dbs::RecordWrite(payments_).put("ARPNR", dbs::FieldValue(split.payer)).commit());
    }
    return undone;
}

rt::Status changePayerKey(dbs::DbServer& bookedFees, dbs::DbServer& payments, std::string_view bookingNumber,
                          std::string_view oldKey, std::string_view newKey)
{
    // No list of split rows is passed on, so all rows of the old key move. The locks belong to
    // this local object and last until the function returns, whether the move succeeded or not.
    PayerKeyMove move(bookedFees, payments);
    if (auto taken = move.take(bookingNumber, oldKey); !taken)
        return taken;
    return move.moveTo(newKey);
}

}  // namespace velm::tournament::fees
