/*
 * Runs a callback over the payments in key order, reporting progress before each row and stopping
 * at the first failure or when the user ends the run.
 */
#include "tournament/fees/payments_walk.h"

#include "platform/dbserver/dbserver.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees {

rt::Result<RunStatus> walkPaymentsByKey(dbs::DbServer& payments, const OverviewProgress& progress,
                                        const PaymentRowVisit& visit)
{
    KeptPosition kept(payments);
    payments.clearScope();
    payments.SETORDER("RT");
    const int steps = static_cast<int>(payments.LASTREC());
    int step = 0;
    // The record numbers are gathered once up front, so a visit may move the server without
    // derailing the walk.
    for (std::uint32_t record : visibleRecords(payments)) {
        payments.GOTO(record);
        const std::string name = text(payments, "NAME");
        if (progress && !progress(++step, steps, name))
            return RunStatus::Ended;
        const std::string key = text(payments, "RPNR");
        if (key.empty())
            continue;
        if (auto visited = visit(key, name); !visited)
            return visited.failure();
    }
    return RunStatus::Completed;
}

}  // namespace velm::tournament::fees
