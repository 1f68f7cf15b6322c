#pragma once
// A lock another station holds only for the moment of its own write is given that moment:
// the attempt is repeated until it succeeds or the patience has run out, and a wait that
// lasts longer than that moment shows itself (rt::LockWait, the program's "Warte auf …"
// window unless the caller shows its own).

#include "platform/runtime/lock_wait.h"

#include <chrono>
#include <cstdint>

namespace velm::dbs {
class DbServer;
}

namespace velm::data {

// How long the append of a new event or exam tries a lock that another station's append
// holds only for a moment: the exam table's lock, and the new record's lock taken again
// after the table lock went.
inline constexpr std::chrono::milliseconds kAppendLockPatience = std::chrono::seconds(5);

// How long a save tries the lock of a record or a whole table that another station holds
// (its own save of the record, a backup that keeps the writers out of the table).
inline constexpr std::chrono::milliseconds kSaveLockPatience = std::chrono::seconds(3);

using rt::LockWait;
using rt::retryLock;

// The locks every save takes: record `record` (0: the current one) of `table`, and the whole
// table. A lock another station holds is tried again for `patience` (retryLock, the wait
// shown with `wait` or the program's "Warte auf" window once it lasts); any other refusal (a
// record deleted meanwhile, a table opened read-only) ends the tries at once. False, with the
// table's STATUS() saying why, when the lock was not taken.
[[nodiscard]] bool lockRecordForSave(dbs::DbServer& table, std::uint32_t record = 0, const LockWait& wait = {},
                                     std::chrono::milliseconds patience = kSaveLockPatience);
// lockRecordForSave for a record that may be marked deleted, to take it back (RLOCKTORECALL).
[[nodiscard]] bool lockRecordToRecallForSave(dbs::DbServer& table, std::uint32_t record = 0, const LockWait& wait = {},
                                             std::chrono::milliseconds patience = kSaveLockPatience);
[[nodiscard]] bool lockTableForSave(dbs::DbServer& table, const LockWait& wait = {},
                                    std::chrono::milliseconds patience = kSaveLockPatience);

// The patience of one action that locks many rows in turn (a computation over the starters,
// a payer's records): the waits of all its locks together last no longer than one save's.
// A row another station holds is waited for while patience is left; once it is spent each
// further row is tried once, so a run over held rows shows one wait, not one for every row.
class SavePatience {
public:
    explicit SavePatience(std::chrono::milliseconds patience = kSaveLockPatience) : left_(patience) {}

    // lockRecordForSave and lockTableForSave with the patience left.
    [[nodiscard]] bool lockRecord(dbs::DbServer& table, std::uint32_t record = 0, const LockWait& wait = {});
    [[nodiscard]] bool lockTable(dbs::DbServer& table, const LockWait& wait = {});

private:
    template <class Lock>
    bool spending(Lock lock);

    std::chrono::milliseconds left_;
};

}  // namespace velm::data
