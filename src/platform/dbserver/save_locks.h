#pragma once
// The locks a save takes, given the moment another station holds them for its own write: the
// attempt is repeated until it succeeds or the patience has run out, and a wait that lasts
// longer than that moment shows itself (rt::LockWait, the program's "Warte auf …" window
// unless the caller shows its own). Only a lock another station holds is tried again; any
// other refusal (a record deleted meanwhile, a table opened read-only) ends the tries at once.

#include "platform/runtime/lock_wait.h"

#include <chrono>
#include <cstdint>

namespace velm::dbs {

class DbServer;

// How long a save tries the lock of a record or a whole table that another station holds
// (its own save of the record, a backup that keeps the writers out of the table).
inline constexpr std::chrono::milliseconds kSaveLockPatience = std::chrono::seconds(3);

// The locks every save takes: record `record` (0: the current one) of `table`, and the whole
// table. A lock another station holds is tried again for `patience` (retryLock, the wait
// shown with `wait` or the program's "Warte auf" window once it lasts); any other refusal (a
// record deleted meanwhile, a table opened read-only) ends the tries at once. False, with the
// table's STATUS() saying why, when the lock was not taken.
[[nodiscard]] bool lockRecordForSave(DbServer& table, std::uint32_t record = 0, const rt::LockWait& wait = {},
                                     std::chrono::milliseconds patience = kSaveLockPatience);
// lockRecordForSave for a record that may be marked deleted, to take it back (RLOCKTORECALL).
[[nodiscard]] bool lockRecordToRecallForSave(DbServer& table, std::uint32_t record = 0, const rt::LockWait& wait = {},
                                             std::chrono::milliseconds patience = kSaveLockPatience);
[[nodiscard]] bool lockTableForSave(DbServer& table, const rt::LockWait& wait = {},
                                    std::chrono::milliseconds patience = kSaveLockPatience);

// The patience of one action that locks many rows in turn (a computation over the starters,
// a payer's records): the waits of all its locks together last no longer than one save's.
// A row another station holds is waited for while patience is left; once it is spent each
// further row is tried once, so a run over held rows shows one wait, not one for every row.
class SavePatience {
public:
    explicit SavePatience(std::chrono::milliseconds patience = kSaveLockPatience) : left_(patience) {}

    // lockRecordForSave and lockTableForSave with the patience left.
    [[nodiscard]] bool lockRecord(DbServer& table, std::uint32_t record = 0, const rt::LockWait& wait = {});
    [[nodiscard]] bool lockTable(DbServer& table, const rt::LockWait& wait = {});
    // A lock of the caller's own (a row held while its reference is checked) with the
    // patience left: `lock(patience)` tries for that long and answers whether it was taken;
    // the time it took is spent.
    template <class Lock>
    [[nodiscard]] bool spending(Lock lock)
    {
        const auto start = std::chrono::steady_clock::now();
        const bool taken = lock(left_);
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        left_ = spent < left_ ? left_ - spent : std::chrono::milliseconds::zero();
        return taken;
    }

private:
    std::chrono::milliseconds left_;
};

}  // namespace velm::dbs
