#pragma once
// A lock another station holds only for the moment of its own write is given that moment:
// the attempt is repeated until it succeeds or the patience has run out, and a wait that
// lasts longer than that moment shows itself (rt::LockWait, the program's "Warte auf …"
// window unless the caller shows its own). The locks of a save are the data servers' own
// (dbs::lockRecordForSave and its kin); the program's tables take them from here.

#include "platform/dbserver/save_locks.h"
#include "platform/runtime/lock_wait.h"

#include <chrono>

namespace velm::data {

// How long the append of a new event or exam tries a lock that another station's append
// holds only for a moment: the exam table's lock, and the new record's lock taken again
// after the table lock went.
inline constexpr std::chrono::milliseconds kAppendLockPatience = std::chrono::seconds(5);

using dbs::kSaveLockPatience;
using dbs::lockRecordForSave;
using dbs::lockRecordToRecallForSave;
using dbs::lockTableForSave;
using dbs::SavePatience;
using rt::LockWait;
using rt::retryLock;

}  // namespace velm::data
