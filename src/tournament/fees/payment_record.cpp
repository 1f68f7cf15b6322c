#include "tournament/fees/payment_record.h"

#include "data/lock_retry.h"
#include "data/text_helpers.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/booking_numbers.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/payer_keys.h"
#include "tournament/fees/server_steps.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace velm::tournament::fees {
namespace {

constexpr int kKeyAttempts = 50;

// Every amount fits its field, before anything is written.
rt::Status checkAmounts(const dbs::DbServer& payments, const PaymentRecord& p)
{
    for (const auto& [field, text] : {std::pair<const char*, const std::string&>{"BAR", p.cash},
                                      {"SCHECK", p.cheque},
                                      {"SCHECKEU", p.secondCurrency}}) {
        if (!fitsField(payments, field, rt::Decimal::leadingNumber(text)))
            return rt::fail(rt::ErrorKind::Invalid, "Dieser Betrag ist zu gro\xDF");
    }
    return {};
}

rt::Status writeFields(dbs::DbServer& payments, const PaymentRecord& p, const std::string& key, bool change)
{
    dbs::RecordWrite row(payments);
    const auto put = [&](std::string_view field, const std::string& value) { row.put(field, dbs::FieldValue(value)); };
    // The rider's texts the dialog took unchanged keep the letters of the rider's table; a text
    // read by a table's page keeps the letters of that page typed into it.
    const auto putText = [&](std::string_view field, const std::string& value) {
        const auto page = p.readBy.find(field);
        row.take(!row.ok() ||
                 data::putFormText(payments, payments.FIELDPOS(field), value, data::takenFor(p.taken, field),
                                   page == p.readBy.end() ? rt::TextPage{} : page->second));
    };
    put("RPNR", key);
    put("ARPNR", key);
    putText("NAME", p.name);
    putText("NAME2", p.name2);
    putText("STRASSE", p.street);
    putText("PLZ", p.postcode);
    putText("ORT", p.place);
    put("SUCHNAME", data::searchNameOfTableText(p.name, payments.textPage()));
    putText("BANKNAME", p.bankName);
    putText("BANKORT", p.bankPlace);
    put("BANLZAHL", p.bankCode);
    put("BANKKONTO", p.account);
    put("IBAN", p.iban);
    put("BIC", p.bic);
    put("SCHECKNUM", p.chequeNumber);
    for (const auto& [field, text] : {std::pair<const char*, const std::string&>{"BAR", p.cash},
                                      {"SCHECK", p.cheque},
                                      {"SCHECKEU", p.secondCurrency}}) {
        row.putDecimal(field, rt::Decimal::leadingNumber(text));
    }
    if (!(change && p.kwet)) {
        put("DTAUS", p.directDebit ? "J" : "");
        put("BUKEY", p.bookingNumber + key);
    }
    put("BUCHART", "N");
    put("BUCHART2", "R");
    putText("BEMERKUNG", p.remark);
    if (!change || rt::AllTrim(dbs::asText(payments.FIELDGET("TIMESTAMP"))).empty())
        put("TIMESTAMP", bookingTimestamp());
    put("PRUEFUNG", p.assignment);
    put("PFANZ", p.places);
    put("GAST", p.guest ? "G" : "");
    row.putDecimal("Steuerart", rt::Decimal::fromInteger(p.taxKind));
    if (change)
        put("DRKSTATUS", p.printed ? "J" : "");
    return row.status();
}

// Which holders of a key a record that took it gives way to: a new record to every earlier
// record (the later of two new payers moves on), a changed payment to every other record (it
// is older than a new payer that took the key meanwhile, which would keep it too).
enum class KeyHolding { First, Only };

bool keepsKey(dbs::DbServer& payments, const std::string& key, std::uint32_t record, KeyHolding holding)
{
    KeptPosition kept(payments);
    scopeTo(payments, "RT", storedKey(key));
    const auto holders = visibleRecords(payments);
    if (holding == KeyHolding::Only)
        return std::ranges::all_of(holders, [&](std::uint32_t holder) { return holder == record; });
    return holders.empty() || *std::min_element(holders.begin(), holders.end()) == record;
}

// The read-back of a generated key that the record `record` (held locked) carries: while it
// may not keep it, the record takes the next free "V" key (RPNR, ARPNR and, with a booking
// number, BUKEY), committed, and is checked again. Returns the key it keeps.
rt::Result<std::string> settleKey(dbs::DbServer& payments, std::uint32_t record, std::string_view bookingNumber,
                                  KeyHolding holding)
{
    for (int attempt = 0; attempt < kKeyAttempts; ++attempt) {
        payments.GOTO(record);
        const std::string key = text(payments, "RPNR");
        if (keepsKey(payments, key, record, holding))
            return key;
        auto next = nextPayerKey(payments);
        if (!next)
            return next.failure();
        payments.GOTO(record);
        dbs::RecordWrite row(payments);
        row.put("RPNR", dbs::FieldValue(*next)).put("ARPNR", dbs::FieldValue(*next));
        if (!bookingNumber.empty())
            row.put("BUKEY", dbs::FieldValue(std::string(bookingNumber) + *next));
        if (auto written = row.commit(); !written)
            return written.failure();
    }
    return rt::fail(rt::ErrorKind::Locked, "Es konnte kein freier Teilnehmerschl\xFCssel reserviert werden.");
}

// Writes the change of the payment `record`, which the caller holds locked, and commits it;
// the lock stays.
rt::Status writeChange(dbs::DbServer& payments, std::uint32_t record, const PaymentRecord& payment)
{
    payments.GOTO(record);
    if (!payments.isLocked(record) && !data::lockRecordForSave(payments, record))
        return rt::fail(payments.statusKind(), payments.STATUS());
    return dbs::RecordWrite(payments).take(writeFields(payments, payment, payment.key, true)).commit();
}

}  // namespace

rt::Result<StoredPayment> appendPayment(dbs::DbServer& payments, const PaymentRecord& payment)
{
    const bool generated = rt::AllTrim(payment.key).empty();
    std::string key = payment.key;
    if (generated) {
        auto next = nextPayerKey(payments);
        if (!next)
            return next.failure();
        key = *next;
    }
    PaymentRecord numbered = payment;
    if (numbered.bookingNumber.empty()) {
        auto number = nextBookingNumber(payments);
        if (!number)
            return number.failure();
        numbered.bookingNumber = *number;
    }
    if (auto fits = checkAmounts(payments, numbered); !fits)
        return fits.failure();
    if (!payments.APPEND())
        return rt::fail(payments.statusKind(), payments.STATUS());
    const std::uint32_t record = payments.RECNO();
    // A generated key is settled under the record's own lock, so that a record whose key
    // cannot be settled can always be taken back.
    const rt::Status written = dbs::RecordWrite(payments).take(writeFields(payments, numbered, key, false)).commit();
    if (!written || !generated)
        (void)payments.UNLOCK(record);  // committed (and checked) or thrown away just now: writes nothing
    if (!written)
        return written.failure();

    // Two stations saving new payers at once may compute the same key, and two payments of
    // one payer the same booking number: the later record moves on to a free one.
    if (generated) {
        auto settled = settleGeneratedKey(payments, record, numbered.bookingNumber);
        if (!settled)
            return settled.failure();
        key = *settled;
    }
    if (auto settled = settleBookingKey(payments, record, key); !settled)
        return settled.failure();
    payments.GOTO(record);
    return StoredPayment{record, key, text(payments, "BUKEY").substr(0, numbered.bookingNumber.size())};
}

rt::Result<std::string> settleGeneratedKey(dbs::DbServer& payments, std::uint32_t record,
                                           std::string_view bookingNumber)
{
    payments.GOTO(record);
    if (!payments.isLocked(record) && !data::lockRecordForSave(payments, record))
        return dropReservedRecord(payments, record, rt::fail(payments.statusKind(), payments.STATUS()));
    auto settled = settleKey(payments, record, bookingNumber, KeyHolding::First);
    if (!settled)
        return dropReservedRecord(payments, record, settled.failure());
    (void)payments.UNLOCK(record);  // every write was committed (and checked) while it was settled
    return settled;
}

rt::Result<std::string> settleChangedKey(dbs::DbServer& payments, std::uint32_t record,
                                         std::string_view bookingNumber)
{
    payments.GOTO(record);
    if (!payments.isLocked(record))
        return rt::fail(rt::ErrorKind::Locked, "Der Zahlungseingang ist nicht gesperrt.");
    return settleKey(payments, record, bookingNumber, KeyHolding::Only);
}

rt::Status rewritePayment(dbs::DbServer& payments, std::uint32_t record, const PaymentRecord& payment)
{
    if (auto fits = checkAmounts(payments, payment); !fits)
        return fits;
    const rt::Status written = writeChange(payments, record, payment);
    (void)payments.UNLOCK(record);  // committed (and checked) or thrown away just now: writes nothing
    return written;
}

bool movesPayerKey(const PaymentRecord& payment, std::string_view originalKey)
{
    return !originalKey.empty() && payment.key != originalKey;
}

rt::Result<std::string> changePayment(dbs::DbServer& payments, dbs::DbServer* bookedFees, std::uint32_t record,
                                      const PaymentRecord& payment, std::string_view originalKey,
                                      const std::vector<std::uint32_t>* splitsMoving,
                                      std::vector<PayerSplitRow>* movedUnasked)
{
    if (auto fits = checkAmounts(payments, payment); !fits)
        return fits.failure();
    PaymentRecord changed = payment;
    const bool generated = rt::AllTrim(payment.key).empty();
    if (generated) {
        auto next = nextPayerKey(payments);
        if (!next)
            return next.failure();
        changed.key = *next;
    }
    // The bookings that follow the key are found and locked before anything is written.
    std::optional<PayerKeyMove> move;
    if (movesPayerKey(changed, originalKey)) {
        if (!bookedFees)
            return rt::fail(rt::ErrorKind::Invalid, "Die Nennergeb\xFChren sind nicht ge\xF6""ffnet.");
        move.emplace(*bookedFees, payments);
        if (auto taken = move->take(payment.bookingNumber, originalKey, splitsMoving, record); !taken)
            return taken.failure();
    }
    payments.GOTO(record);
    if (!payments.isLocked(record) && !data::lockRecordForSave(payments, record))
        return rt::fail(payments.statusKind(), payments.STATUS());
    const StoredRecord before(payments);
    if (auto written = writeChange(payments, record, changed); !written)
        return written.failure();
    // What was written goes back when the change cannot be completed: the payment stays as
    // it was, with the lock its dialog holds.
    const auto putBack = [&](const rt::Error& failure) -> rt::Error {
        if (auto back = before.putBack(payments); !back)
            return rt::failAs(failure, failure.message + "\n" + back.error());
        return failure;
    };
    if (generated) {
        // The key is settled where it is stored: a new payer another station saved meanwhile
        // under the same key keeps it, and this payment takes the next one.
        auto settled = settleChangedKey(payments, record, payment.kwet ? std::string_view() : payment.bookingNumber);
        if (!settled)
            return putBack(settled.failure());
        changed.key = *settled;
    }
    if (move)
        if (auto moved = move->moveTo(changed.key); !moved)
            return putBack(moved.failure());
    (void)payments.UNLOCK(record);  // every write was committed (and checked) above
    if (move && movedUnasked)
        *movedUnasked = move->movedUnasked();
    return changed.key;
}

}  // namespace velm::tournament::fees
