#pragma once
// The cash book: cash movements of the event office that are no payer's payments, each a
// record of the event's payments table SCH under the key "KBX0001" and the account class
// "0010", with a booking key of a four-digit number and the participant key. Booking keys
// are reserved by writing them and reading back: when another station booked the same
// number meanwhile, the later record takes the next free one.

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

inline constexpr std::string_view kCashBookKey = "KBX0001";
inline constexpr std::string_view kCashBookClass = "0010";
inline constexpr std::string_view kCashBookNameSuffix = "[KASSE]";

// NEXTKABUKEY: "0001" + key in an empty table, else the highest booking number + 1 with
// four digits + key. Past 9999 there is none (Invalid, with a message).
rt::Result<std::string> NEXTKABUKEY(dbs::DbServer& payments, std::string_view participantKey);

struct CashEntry {
    rt::Decimal amount;          // as typed; an expense is booked negative
    bool expense = false;        // direction "A", else "E"
    std::string text;            // the booking text
    std::string cashBookNumber;  // CKABUNUM, four characters
    rt::Date date;               // the chosen date, kept in DATETIME
};

// Books a cash-book entry under "KBX0001" and returns its record number. Nothing is written
// when the append fails (the server's error is handed on).
rt::Result<std::uint32_t> bookCashEntry(dbs::DbServer& payments, const CashEntry& entry);

// The 19-character moment of a booking: "YYYY-MM-DD/hh:mm:ss".
std::string bookingTimestamp();

}  // namespace velm::tournament::fees
