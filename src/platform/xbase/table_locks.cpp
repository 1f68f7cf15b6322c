// The locks of one table handle: "in use" at opening, record, file and header locks (the
// scheme is described in table_internal.h).

#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

#include "platform/runtime/lock_wait.h"

#include <chrono>
#include <thread>

namespace velm::xbase {

// The "in use" byte and the whole-file flock() (see lockscheme): shared for a shared open,
// exclusive for an exclusive one, which also takes the file lock.
rt::Status Table::takeUseLocks()
{
    const std::string name = impl_->dbf.path().filename().string();
    const bool exclusive = !impl_->shared;
    if (!impl_->dbf.lock(lockscheme::kInUse, 1, exclusive) || !impl_->dbf.lockWhole(exclusive))
        return rt::fail(rt::ErrorKind::InUse,
                        exclusive ? "Tabelle \"" + name + "\" kann nicht exklusiv ge\xF6" "ffnet werden: sie ist in Benutzung"
                                  : "Tabelle \"" + name + "\" wird von einem anderen Benutzer exklusiv benutzt");
    if (exclusive)
        (void)impl_->dbf.lock(lockscheme::kFileStart, lockscheme::kFileLength, true);
    return {};
}

bool Table::rlock(std::uint32_t recno, bool releaseOthers)
{
    if (recno == 0)
        recno = impl_->recno;
    if (!flushRecord())
        return false;
    dropBatchLock();  // never hold an index lock while locking a record
    if (recno < 1)
        return false;
    if (recno > impl_->count)
        (void)refreshCount();
    if (recno > impl_->count)
        return false;
    if (releaseOthers)
        for (auto it = impl_->locks.begin(); it != impl_->locks.end();) {
            if (*it != recno) {
                impl_->dbf.unlock(lockscheme::record(*it), 1);
                it = impl_->locks.erase(it);
            } else {
                ++it;
            }
        }
    bool granted = true;
    if (impl_->shared && !impl_->fileLocked && !impl_->locks.count(recno)) {
        granted = impl_->dbf.lock(lockscheme::record(recno), 1, true).ok();
        if (granted)
            impl_->locks.insert(recno);
    }
    // Never trust a copy read before the lock: re-read the record (also where it was read
    // ahead).
    if (granted && impl_->shared)
        rereadAhead(recno);
    if (granted && recno == impl_->recno && !impl_->eof) {
        impl_->loaded = false;
        impl_->ansiValid = false;
        impl_->cursorValid = false;
    }
    return granted;
}

bool Table::flock()
{
    if (!flushRecord())
        return false;
    dropBatchLock();
    if (!impl_->shared || impl_->fileLocked)
        return true;
    // The file lock covers every record lock byte. dBase engines let their own record locks go
    // first (Windows refuses a range that overlaps one the same handle holds), so that a
    // record held for its write is free for another station while the file lock is asked
    // for, and lost when it is refused. An open file description's locks merge instead, and a
    // refused request leaves them as they were: the records this handle holds stay held while
    // it asks, become part of the file lock when it is granted, and are still held when it is
    // refused. Only the shared lock that keeps writers out goes first: an exclusive lock over
    // its range would take its place as well.
    if (impl_->writersLockedOut)
        unlock(0);
    impl_->fileLocked = impl_->dbf.lock(lockscheme::kFileStart, lockscheme::kFileLength, true).ok();
    if (impl_->fileLocked) {
        // The record locks are inside the file lock now: they end with it, or one is kept by
        // narrowFileLockTo.
        impl_->locks.clear();
        impl_->readAhead.clear();
        impl_->loaded = false;
        impl_->ansiValid = false;
        setIndexesSoleWriter(true);
    }
    return impl_->fileLocked;
}

bool Table::lockOutWriters()
{
    if (!flushRecord())
        return false;
    dropBatchLock();
    if (!impl_->shared || impl_->fileLocked || impl_->writersLockedOut)
        return true;
    // The range covers every record lock byte: our own record locks go first, or the shared
    // lock would take their place.
    unlock(0);
    impl_->writersLockedOut = impl_->dbf.lock(lockscheme::kFileStart, lockscheme::kFileLength, false).ok();
    if (impl_->writersLockedOut) {
        // What is read from now on is what the writers left.
        impl_->readAhead.clear();
        impl_->loaded = false;
        impl_->ansiValid = false;
    }
    return impl_->writersLockedOut;
}

void Table::releaseWritersLock()
{
    if (impl_->writersLockedOut)
        impl_->dbf.unlock(lockscheme::kFileStart, lockscheme::kFileLength);
    impl_->writersLockedOut = false;
}

void Table::unlock(std::uint32_t recno)
{
    // A pending append released whole lets its locks go with the header lock.
    (void)(impl_->appendPending ? writeAppended(recno == 0) : flushRecord());
    if (recno == 0) {
        // Appends batched under the file lock reach the files before others may write.
        // When they cannot be written, the file lock stays: the batch's records have
        // numbers only the file lock keeps free, and the next flush, commit or unlock
        // tries again (call flush() before to see the error).
        const bool batchWritten = static_cast<bool>(endAppendBatch());
        for (std::uint32_t locked : impl_->locks)
            impl_->dbf.unlock(lockscheme::record(locked), 1);
        impl_->locks.clear();
        releaseWritersLock();
        if (impl_->fileLocked && impl_->shared && batchWritten) {
            setIndexesSoleWriter(false);
            impl_->dbf.unlock(lockscheme::kFileStart, lockscheme::kFileLength);
            impl_->fileLocked = false;
        }
        return;
    }
    if (impl_->locks.erase(recno))
        impl_->dbf.unlock(lockscheme::record(recno), 1);
}

bool Table::narrowFileLockTo(std::uint32_t recno)
{
    if (!impl_->shared || !impl_->fileLocked)
        return rlock(recno, false);
    if (!flushRecord() || !endAppendBatch())
        return false;  // the batch's records keep the file lock (see unlock)
    if (recno < 1 || recno > impl_->count)
        return false;
    releaseWritersLock();
    setIndexesSoleWriter(false);
    // The record's byte lies inside the file lock's range; a length of 0 would mean "to the
    // end of the file", so an empty side is left out.
    const std::uint64_t kept = lockscheme::record(recno);
    const std::uint64_t end = lockscheme::kFileStart + lockscheme::kFileLength;
    if (kept > lockscheme::kFileStart)
        impl_->dbf.unlock(lockscheme::kFileStart, kept - lockscheme::kFileStart);
    if (end > kept + 1)
        impl_->dbf.unlock(kept + 1, end - kept - 1);
    impl_->fileLocked = false;
    impl_->locks.insert(recno);
    return true;
}

bool Table::isLocked(std::uint32_t recno) const
{
    return !impl_->shared || impl_->fileLocked || impl_->locks.count(recno) > 0;
}

bool Table::heldWholeElsewhere() const
{
    if (!impl_->shared || !impl_->dbf.isOpen())
        return false;
    // The first byte of the file lock's range lies below every record's lock byte: only a
    // lock over the whole range holds it.
    const auto held = impl_->dbf.isLockedByOther(lockscheme::kFileStart, 1, true);
    return held && *held;
}

std::vector<std::uint32_t> Table::lockList() const
{
    return {impl_->locks.begin(), impl_->locks.end()};
}

bool Table::lockHeader()
{
    const auto take = [this] { return static_cast<bool>(impl_->dbf.lock(lockscheme::kHeader, 1, true)); };
    if (take()) {
        impl_->headerLocked = true;
        return true;
    }
    // Another station holds the header lock for the moment of its own append; a longer
    // wait (a station that appends a batch) shows itself until the patience runs out.
    // While this handle waits, the waiting byte tells a station that appends record after
    // record to wait for this one at its next turn (giveWayToWaitingAppender). Without it
    // (a file system that refuses the lock) the tries go on all the same.
    const bool signalled = static_cast<bool>(impl_->dbf.lock(lockscheme::kWaiting, 1, false));
    const bool taken = rt::retryLock(take, std::chrono::milliseconds(lockscheme::kHeaderWaitMs),
                                     impl_->dbf.path().filename().string(), {}, rt::LockWaitPlace::InsideWrite);
    if (signalled)
        impl_->dbf.unlock(lockscheme::kWaiting, 1);
    impl_->headerLocked = taken;
    return taken;
}

void Table::giveWayToWaitingAppender()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockscheme::kGiveWayMs);
    for (;;) {
        const auto waiting = impl_->dbf.isLockedByOther(lockscheme::kWaiting, 1, true);
        if (!waiting || !*waiting || std::chrono::steady_clock::now() >= until)
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void Table::unlockHeader()
{
    if (impl_->headerLocked)
        impl_->dbf.unlock(lockscheme::kHeader, 1);
    impl_->headerLocked = false;
}

void Table::releaseAllLocks()
{
    if (!impl_->dbf.isOpen())
        return;
    for (std::uint32_t locked : impl_->locks)
        impl_->dbf.unlock(lockscheme::record(locked), 1);
    impl_->locks.clear();
    if (impl_->fileLocked) {
        setIndexesSoleWriter(false);
        impl_->dbf.unlock(lockscheme::kFileStart, lockscheme::kFileLength);
    }
    impl_->fileLocked = false;
    releaseWritersLock();
    unlockHeader();
}

void Table::setIndexesSoleWriter(bool sole)
{
    for (auto& index : impl_->indexes)
        if (index->cdx)
            index->cdx->setSoleWriter(sole);
}

}  // namespace velm::xbase
