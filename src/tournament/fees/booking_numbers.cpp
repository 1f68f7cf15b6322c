/*
 * Gives out the running numbers of booking keys. The number is only a proposal until the record is
 * written, so a caller writes the key first and then has settleBookingKey check it.
 */
#include "tournament/fees/booking_numbers.h"

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/numbered_keys.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees {
namespace {

constexpr std::string_view kBookingKeyTag = "BRPNR";  // SCH order 5, key BUKEY
constexpr dbs::NumberedKeyForm kBookingNumber{"", 4};
constexpr long kMaxBookingNumber = 9999;
constexpr int kReservationAttempts = 50;

}  // namespace

rt::Result<std::string> nextBookingNumber(dbs::DbServer& payments)
{
    // Stands before the scope and order change, so that the early returns restore them as well.
    KeptPosition kept(payments);
    // The numbers run through the whole table; a scope left on one participant would hide higher
    // numbers of others.
    payments.clearScope();
    if (!payments.SETORDER(kBookingKeyTag))
        return rt::fail(rt::ErrorKind::Damaged, "Die Zahlungstabelle hat keinen Index auf BUKEY.");
    // A highest number of 41 gives 42, returned as "0042"; without any number the count starts at
    // 1.
    const long long number = dbs::highestKeyNumber(payments, "BUKEY", kBookingNumber).value_or(0) + 1;
    if (number > kMaxBookingNumber)
        return rt::fail(rt::ErrorKind::Invalid,
                        "Es kann keine weitere Buchungsnummer vergeben werden (9999 ist erreicht).");
    return zeroPadded(number, kBookingNumber.digits);
}

rt::Result<std::string> nextBookingKey(dbs::DbServer& payments, std::string_view participantKey)
{
    auto number = nextBookingNumber(payments);
    if (!number)
        return number.failure();
    return *number + std::string(participantKey);
}

rt::Status settleBookingKey(dbs::DbServer& payments, std::uint32_t record, std::string_view participantKey)
{
    // Each new attempt, 50 at most, asks for a fresh key. Only the first four characters are
    // compared, so the same number with different participants is a clash too.
    return settleReservedValue(
        payments, record, kBookingKeyTag, "BUKEY", [&] { return nextBookingKey(payments, participantKey); },
        kReservationAttempts, "Es konnte keine freie Buchungsnummer reserviert werden.",
        static_cast<std::size_t>(kBookingNumber.digits));
}

}  // namespace velm::tournament::fees
