#pragma once
// Payer keys in the event's payments (SCH): the generated "V" keys, and the move of a
// payer's own fee bookings (NGB) and split records (SCH) to a changed key.

#include "platform/runtime/result.h"

#include <string>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

inline constexpr std::string_view kPayerKeyChangeInfo =
    "Anpassen der Nennergeb\xFC"
    "hren";
inline constexpr std::string_view kPayerKeyChangeCaption = "Der Nenner hat sich ge\xE4ndert";
inline constexpr long long kPayerKeyChangeNumber = 860;

// The key a new payer without one gets: "V" and the highest number of the generated keys
// ("V" + six digits) plus 1; "V000001" when SCH holds none. A typed key of another form
// beginning with "V" is no number of the sequence. Past "V999999" there is none (Invalid,
// with a message). The server's order, scope and record are restored.
rt::Result<std::string> nextPayerKey(dbs::DbServer& payments);

// Whether a payment of this key is in SCH (the question whether a further payment is
// meant).
bool payerKeyExists(dbs::DbServer& payments, std::string_view key);

// Moves the payer's bookings from `oldKey` to `newKey`: the NGB rows under the booking key
// `bookingNumber` + oldKey get RPNR newKey and BUKEY bookingNumber + newKey; the split
// records of SCH (BUCHART "R", ARPNR oldKey) get ARPNR newKey. Every record is locked
// first; when one is held by another station nothing is written and the error is Locked.
// The booking number itself stays.
rt::Status changePayerKey(dbs::DbServer& bookedFees, dbs::DbServer& payments, std::string_view bookingNumber,
                          std::string_view oldKey, std::string_view newKey);

}  // namespace velm::tournament::fees
