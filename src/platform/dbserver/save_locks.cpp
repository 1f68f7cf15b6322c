#include "platform/dbserver/save_locks.h"

#include "platform/dbserver/dbserver.h"

namespace velm::dbs {

namespace {

// Tries `lock` on `table` until it is taken or refused for another reason than a lock another
// station holds, for up to `patience`.
template <class Lock>
bool lockRetrying(DbServer& table, Lock lock, const rt::LockWait& wait, std::chrono::milliseconds patience)
{
    bool taken = false;
    const bool answered = rt::retryLock(
        [&] {
            taken = lock();
            return taken || table.statusKind() != rt::ErrorKind::Locked;
        },
        patience, table.filePath().filename().string(), wait);
    return answered && taken;
}

}  // namespace

bool lockRecordForSave(DbServer& table, std::uint32_t record, const rt::LockWait& wait,
                       std::chrono::milliseconds patience)
{
    // The record is named before the wait: events that run meanwhile may move the table.
    if (record == 0 && !table.eof())
        record = table.RECNO();
    return lockRetrying(table, [&] { return table.RLOCK(record); }, wait, patience);
}

bool lockRecordToRecallForSave(DbServer& table, std::uint32_t record, const rt::LockWait& wait,
                               std::chrono::milliseconds patience)
{
    if (record == 0 && !table.eof())
        record = table.RECNO();
    return lockRetrying(table, [&] { return table.RLOCKTORECALL(record); }, wait, patience);
}

bool lockTableForSave(DbServer& table, const rt::LockWait& wait, std::chrono::milliseconds patience)
{
    return lockRetrying(table, [&] { return table.FLOCK(); }, wait, patience);
}

bool SavePatience::lockRecord(DbServer& table, std::uint32_t record, const rt::LockWait& wait)
{
    return spending([&](std::chrono::milliseconds patience) { return lockRecordForSave(table, record, wait, patience); });
}

bool SavePatience::lockTable(DbServer& table, const rt::LockWait& wait)
{
    return spending([&](std::chrono::milliseconds patience) { return lockTableForSave(table, wait, patience); });
}

}  // namespace velm::dbs
