#pragma once
// Booking numbers of the event's payments table SCH: every payment and cash-book booking
// has a booking key of a four-digit running number and the participant key. A new record
// reserves its key by writing it and reading it back: when another station took the same
// key meanwhile, the later record takes the next free number.

#include "platform/runtime/result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

// The next booking number, four digits: the highest number of the booking keys of the
// program's own form (four digits, then a participant key) + 1; "0001" when there is none.
// Keys of other forms (the online entry's, beginning with "I") are no number of the
// sequence. Past 9999 there is none (Invalid, with a message); a table without its index on
// BUKEY has none either (Damaged). The server's order, scope and record are restored.
rt::Result<std::string> nextBookingNumber(dbs::DbServer& payments);

// The next booking number followed by the participant key.
rt::Result<std::string> nextBookingKey(dbs::DbServer& payments, std::string_view participantKey);

// The read-back step of the booking key the new record `record` wrote: while an earlier
// record carries the same booking number (another station booked it meanwhile, for this or
// any other participant: the numbers form one sequence), the record takes the next free
// number before `participantKey`. A record that cannot take one
// (a refused lock or write, no number left) is marked deleted, so that no two records keep
// one key, and the failure is the answer.
rt::Status settleBookingKey(dbs::DbServer& payments, std::uint32_t record, std::string_view participantKey);

}  // namespace velm::tournament::fees
