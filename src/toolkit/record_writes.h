#pragma once
// Record writes of the dialogs that end in a message box when the data server refuses them.

#include "platform/dbserver/dbserver.h"

namespace velm::toolkit {

// Marks the current record, which the caller has locked, deleted and releases the lock. A
// refused write is shown with the server's reason and the lock is released all the same;
// false then.
[[nodiscard]] bool deleteLockedRecord(dbs::DbServer& server);

}  // namespace velm::toolkit
