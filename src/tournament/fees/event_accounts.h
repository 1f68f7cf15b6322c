#pragma once
// The tables of the account rule opened for the active event: the fee types, the
// competitions (OPENPRUEFDAT), the booked fees and the payments, shared. The tables close
// when the object goes.

#include "platform/runtime/result.h"
#include "tournament/fees/account.h"
#include "tournament/fees/fee_table_preparation.h"

#include <memory>

namespace velm::data {
class DataHost;
}

namespace velm::tournament::fees {

// What the caller does with the tables: reads the accounts (tables the system lets read but
// not write serve), or books fees into them.
enum class AccountUse { Read, Book };

class EventAccounts {
public:
    // The event's tables, created when missing (prepareFeeTables); the competition table is
    // awaited as `competitionWait` says (OPENPRUEFDAT). A table that cannot be made or opened
    // is reported with its name, and nothing is written then.
    static rt::Result<std::unique_ptr<EventAccounts>> open(const data::DataHost& host,
                                                           const CompetitionTableWait& competitionWait,
                                                           AccountUse use = AccountUse::Read);
    ~EventAccounts();

    AccountTables& tables() { return *tables_; }

private:
    EventAccounts() = default;

    std::unique_ptr<dbs::DbServer> catalogue_, competitions_, bookedFees_, payments_;
    std::unique_ptr<AccountTables> tables_;
};

}  // namespace velm::tournament::fees
