#pragma once
// The global account balancing (DOGLOBALKONTO): one booked fee per line of the open-items
// table (TKONTO) whose balance is not zero, so that afterwards no participant has anything
// left to pay or to get back. A debt (LAST) is cleared by a credit "G" of its absolute
// value, a credit (GUT) by a debit "L". Payments and earlier bookings stay as they are.

#include "platform/runtime/result.h"

#include <functional>
#include <string>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

inline constexpr std::string_view kBalancingText = "Kontoausgleich ";
inline constexpr std::string_view kPreCaptureBalancingText =
    "Ein Globaler kontoausgleich ist in der Vorerfassung nicht m\xF6glich.";

// Appends the balancing entries to NGB from the lines of `openItems`; `stamp` is the date
// and time text behind "Kontoausgleich " ("DD.MM.YYYY/hh:mm:ss"). Each entry is appended
// (locking it), filled and unlocked; no other record is locked. Returns the number of
// entries written; an append that fails stops the run with the table's error.
rt::Result<int> bookGlobalBalancing(dbs::DbServer& bookedFees, dbs::DbServer& openItems,
                                    std::string_view stamp);

}  // namespace velm::tournament::fees
