#pragma once
// The walk the settlement runs share: the rows of the payments table (SCH) in RPNR order
// (its tag RT), each shown in the run's progress with its name before it is handled.

#include "platform/runtime/result.h"
#include "tournament/fees/account_overview.h"

#include <functional>
#include <string>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

// Handles the row the payments server stands on, with its RPNR and NAME.
using PaymentRowVisit = std::function<rt::Status(const std::string& key, const std::string& name)>;

// Visits each row with a non-empty RPNR; rows without one are only counted. The server's
// order, scope and record are restored afterwards. Ended through `progress`: Ended, with
// the rows before handled. A failed visit ends the walk with its error.
rt::Result<RunStatus> walkPaymentsByKey(dbs::DbServer& payments, const OverviewProgress& progress,
                                        const PaymentRowVisit& visit);

}  // namespace velm::tournament::fees
