#include "tournament/fees/payment_record.h"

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
    put("RPNR", key);
    put("ARPNR", key);
    put("NAME", p.name);
    put("NAME2", p.name2);
    put("STRASSE", p.street);
    put("PLZ", p.postcode);
    put("ORT", p.place);
    put("SUCHNAME", data::MAKESUCHNAME(p.name));
    put("BANKNAME", p.bankName);
    put("BANKORT", p.bankPlace);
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
    put("BEMERKUNG", p.remark);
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

// Whether `record` is the first record that carries `key`.
bool firstWithKey(dbs::DbServer& payments, const std::string& key, std::uint32_t record)
{
    KeptPosition kept(payments);
    scopeTo(payments, "RT", key);
    const auto holders = visibleRecords(payments);
    return holders.empty() || *std::min_element(holders.begin(), holders.end()) == record;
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
    if (!payments.isLocked(record) && !payments.RLOCK())
        return dropReservedRecord(payments, record, rt::fail(payments.statusKind(), payments.STATUS()));
    for (int attempt = 0; attempt < kKeyAttempts; ++attempt) {
        payments.GOTO(record);
        const std::string key = text(payments, "RPNR");
        if (firstWithKey(payments, key, record)) {
            (void)payments.UNLOCK(record);  // every write was committed (and checked) below
            return key;
        }
        auto next = nextPayerKey(payments);
        if (!next)
            return dropReservedRecord(payments, record, next.failure());
        payments.GOTO(record);
        if (auto written = dbs::RecordWrite(payments)
                               .put("RPNR", dbs::FieldValue(*next))
                               .put("ARPNR", dbs::FieldValue(*next))
                               .put("BUKEY", dbs::FieldValue(std::string(bookingNumber) + *next))
                               .commit();
            !written)
            return dropReservedRecord(payments, record, written.failure());
    }
    return dropReservedRecord(
        payments, record,
        rt::fail(rt::ErrorKind::Locked, "Es konnte kein freier Teilnehmerschl\xFCssel reserviert werden."));
}

rt::Status rewritePayment(dbs::DbServer& payments, std::uint32_t record, const PaymentRecord& payment)
{
    if (auto fits = checkAmounts(payments, payment); !fits)
        return fits;
    payments.GOTO(record);
    if (!payments.isLocked(record) && !payments.RLOCK())
        return rt::fail(payments.statusKind(), payments.STATUS());
    return dbs::RecordWrite(payments).take(writeFields(payments, payment, payment.key, true)).commitAndUnlock(record);
}

bool movesPayerKey(const PaymentRecord& payment, std::string_view originalKey)
{
    return !originalKey.empty() && payment.key != originalKey;
}

rt::Status changePayment(dbs::DbServer& payments, dbs::DbServer* bookedFees, std::uint32_t record,
                         const PaymentRecord& payment, std::string_view originalKey)
{
    if (rt::AllTrim(payment.key).empty())
        return rt::fail(rt::ErrorKind::Invalid, "Die Zahlung hat keinen Teilnehmerschl\xFCssel.");
    if (auto fits = checkAmounts(payments, payment); !fits)
        return fits;
    const bool moving = movesPayerKey(payment, originalKey);
    if (moving) {
        if (!bookedFees)
            return rt::fail(rt::ErrorKind::Invalid, "Die Nennergeb\xFChren sind nicht ge\xF6""ffnet.");
        if (auto moved = changePayerKey(*bookedFees, payments, payment.bookingNumber, originalKey, payment.key);
            !moved)
            return moved;
    }
    auto rewritten = rewritePayment(payments, record, payment);
    if (!rewritten && moving) {
        // The payment keeps its old key: its bookings go back to it.
        if (auto back = changePayerKey(*bookedFees, payments, payment.bookingNumber, payment.key, originalKey);
            !back)
            return rt::failAs(rewritten.failure(), rewritten.error() + "\n" + back.error());
    }
    return rewritten;
}

}  // namespace velm::tournament::fees
