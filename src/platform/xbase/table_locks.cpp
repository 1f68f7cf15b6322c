// The locks of one table handle: "in use" at opening, record, file and header locks (the
// scheme is described in table_internal.h).

#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

#include <chrono>
#include <thread>

namespace velm::xbase {

// The "in use" byte and the whole-file flock() (see lockscheme): shared for a shared open,
// exclusive for an exclusive one, which also takes the file lock.
rt::Status Table::takeUseLocks()
{
    const std::string name = dbf_.path().filename().string();
    const bool exclusive = !shared_;
    if (!dbf_.lock(lockscheme::kInUse, 1, exclusive) || !dbf_.lockWhole(exclusive))
        return rt::fail(rt::ErrorKind::InUse,
                        exclusive ? "Table \"" + name + "\" cannot be opened exclusively: it is in use"
                                  : "Table \"" + name + "\" is in exclusive use by another user");
    if (exclusive)
        (void)dbf_.lock(lockscheme::kFileStart, lockscheme::kFileLength, true);
    return {};
}

bool Table::rlock(std::uint32_t recno, bool releaseOthers)
{
    if (recno == 0)
        recno = recno_;
    if (!flushRecord())
        return false;
    dropBatchLock();  // never hold an index lock while locking a record
    if (recno < 1)
        return false;
    if (recno > count_)
        (void)refreshCount();
    if (recno > count_)
        return false;
    if (releaseOthers)
        for (auto it = locks_.begin(); it != locks_.end();) {
            if (*it != recno) {
                dbf_.unlock(lockscheme::record(*it), 1);
                it = locks_.erase(it);
            } else {
                ++it;
            }
        }
    bool granted = true;
    if (shared_ && !fileLocked_ && !locks_.count(recno)) {
        granted = dbf_.lock(lockscheme::record(recno), 1, true).ok();
        if (granted)
            locks_.insert(recno);
    }
    // Never trust a copy read before the lock: re-read the record (also where it was read
    // ahead).
    if (granted && shared_)
        rereadAhead(recno);
    if (granted && recno == recno_ && !eof_) {
        loaded_ = false;
        ansiValid_ = false;
        cursorValid_ = false;
    }
    return granted;
}

bool Table::flock()
{
    if (!flushRecord())
        return false;
    dropBatchLock();
    if (!shared_ || fileLocked_)
        return true;
    // The file lock covers every record lock byte; our own record locks go first.
    unlock(0);
    fileLocked_ = dbf_.lock(lockscheme::kFileStart, lockscheme::kFileLength, true).ok();
    if (fileLocked_) {
        readAhead_.clear();
        loaded_ = false;
        ansiValid_ = false;
    }
    return fileLocked_;
}

void Table::unlock(std::uint32_t recno)
{
    (void)flushRecord();
    if (recno == 0) {
        // Appends batched under the file lock reach the files before others may write.
        // When they cannot be written, the file lock stays: the batch's records have
        // numbers only the file lock keeps free, and the next flush, commit or unlock
        // tries again (call flush() before to see the error).
        const bool batchWritten = static_cast<bool>(endAppendBatch());
        for (std::uint32_t locked : locks_)
            dbf_.unlock(lockscheme::record(locked), 1);
        locks_.clear();
        if (fileLocked_ && shared_ && batchWritten) {
            dbf_.unlock(lockscheme::kFileStart, lockscheme::kFileLength);
            fileLocked_ = false;
        }
        return;
    }
    if (locks_.erase(recno))
        dbf_.unlock(lockscheme::record(recno), 1);
}

bool Table::isLocked(std::uint32_t recno) const
{
    return !shared_ || fileLocked_ || locks_.count(recno) > 0;
}

std::vector<std::uint32_t> Table::lockList() const
{
    return {locks_.begin(), locks_.end()};
}

bool Table::lockHeader()
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(lockscheme::kHeaderWaitMs);
    int pause = 0;
    while (!dbf_.lock(lockscheme::kHeader, 1, true)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (pause++ < 50)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    headerLocked_ = true;
    return true;
}

void Table::unlockHeader()
{
    if (headerLocked_)
        dbf_.unlock(lockscheme::kHeader, 1);
    headerLocked_ = false;
}

void Table::releaseAllLocks()
{
    if (!dbf_.isOpen())
        return;
    for (std::uint32_t locked : locks_)
        dbf_.unlock(lockscheme::record(locked), 1);
    locks_.clear();
    if (fileLocked_)
        dbf_.unlock(lockscheme::kFileStart, lockscheme::kFileLength);
    fileLocked_ = false;
    unlockHeader();
}

}  // namespace velm::xbase
