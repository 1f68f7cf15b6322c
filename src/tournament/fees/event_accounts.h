#pragma once
// The tables of the account rule opened for the active event: the fee types, the
// competitions, the booked fees and the payments, shared, each through its tournament
// server. The tables close when the object goes.

#include "platform/runtime/result.h"
#include "tournament/fees/account.h"

#include <memory>

namespace velm::data {
class DataHost;
}

namespace velm::tournament::fees {

class EventAccounts {
public:
    // The event's tables, created when missing (prepareFeeTables); a table that cannot be
    // made or opened is reported with its name.
    static rt::Result<std::unique_ptr<EventAccounts>> open(const data::DataHost& host);
    ~EventAccounts();

    AccountTables& tables() { return *tables_; }

private:
    EventAccounts() = default;

    std::unique_ptr<dbs::DbServer> catalogue_, competitions_, bookedFees_, payments_;
    std::unique_ptr<AccountTables> tables_;
};

}  // namespace velm::tournament::fees
