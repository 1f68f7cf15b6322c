#pragma once
// The global account balancing (DOGLOBALKONTO): one booked fee per line of the open-items
// table (TKONTO) whose balance is not zero, so that afterwards no participant has anything
// left to pay or to get back. A debt (LAST) is cleared by a credit "G" of its absolute
// value, a credit (GUT) by a debit "L". Payments and earlier bookings stay as they are.

#include "platform/runtime/result.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

inline constexpr std::string_view kBalancingText = "Kontoausgleich ";
inline constexpr std::string_view kPreCaptureBalancingText =
    "Ein Globaler kontoausgleich ist in der Vorerfassung nicht m\xF6glich.";

// What a balancing run did: the entries written, and the lines left out, one text each
// (the participant, his name and booking key, and why).
struct Balancing {
    int written = 0;
    std::vector<std::string> leftOut;
};

// Appends the balancing entries to NGB from the lines of `openItems`; `stamp` is the date
// and time text behind "Kontoausgleich " ("DD.MM.YYYY/hh:mm:ss"). The key and booking key
// of each line were gathered when the run began: each is settled when its entry is
// written, under the lock of the payments row (SCH) they came from, so that no entry lands
// under a key another station changed meanwhile. A line whose row no longer holds them
// (changed or deleted at another station) or is held by another station writes nothing and
// is left out, named; a later run balances it under the key it has then. Each entry is
// appended (locking it), filled and unlocked. An append that fails stops the run with the
// table's error.
rt::Result<Balancing> bookGlobalBalancing(dbs::DbServer& bookedFees, dbs::DbServer& payments,
                                          dbs::DbServer& openItems, std::string_view stamp);

// The closing message of a run that left lines out: each of them and the way on.
std::string leftOutText(const Balancing& run);

}  // namespace velm::tournament::fees
