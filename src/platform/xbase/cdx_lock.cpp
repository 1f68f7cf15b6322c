// The index lock of shared use: one byte locked shared for reading and exclusive for
// writing, with a write-intent byte a waiting writer announces itself on, and the guards
// that hold it for a scope.

#include "platform/xbase/cdx_impl.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

namespace velm::xbase {

using namespace cdx;

// --- lock -----------------------------------------------------------------------------

// Takes the lock byte, waiting up to kLockTimeoutMs for other holders; a writer that has
// to wait announces itself on the write-intent byte so that read batches make way.
rt::Status CdxIndex::Impl::lockByte(bool exclusive)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockTimeoutMs);
    auto pause = std::chrono::microseconds(50);
    bool announced = false;
    for (;;) {
        auto locked = file.lock(kLockOffset, 1, exclusive, false);
        if (locked)
            break;
        if (!locked.is(rt::ErrorKind::Locked) || std::chrono::steady_clock::now() >= deadline) {
            if (announced)
                file.unlock(kWriteIntentOffset, 1);
            if (!locked.is(rt::ErrorKind::Locked))
                return locked;
            return rt::fail(rt::ErrorKind::Locked,
                            "Index " + path.filename().string() + " ist von einem anderen Benutzer gesperrt");
        }
        if (exclusive && !announced)
            announced = file.lock(kWriteIntentOffset, 1, false, false).ok();
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
    if (announced)
        file.unlock(kWriteIntentOffset, 1);
    return {};
}

rt::Status CdxIndex::Impl::acquire(bool exclusive, bool snapshot)
{
    if (lockDepth == 0)
        trimCache();
    if (share == CdxShare::Exclusive) {
        ++lockDepth;
        return {};
    }
    if (lockDepth > 0) {
        if (exclusive && !lockExclusive)
            return rt::fail("der Index ist zum Lesen gesperrt und kann jetzt nicht ge\xE4ndert werden");
        ++lockDepth;
        return {};
    }
    if (soleWriter && soleStateRead && !exclusive) {
        // Nobody else can change the index while this handle holds the table's file lock.
        lockDepth = 1;
        lockExclusive = false;
        lockByteHeld = false;
        return {};
    }
    if (snapshot && !exclusive && !soleWriter && snapshotCurrent()) {
        // A read on the cached pages without the lock. They are one consistent state of
        // the index, read under the lock when the change counter stood at C (stateKnown).
        // Every writer (this engine and the others) writes its pages first and bumps the
        // counter after them, so reading C unchanged here means that no write has finished
        // since: the cached pages answer as the file would have a moment ago, before any
        // write still under way, which is what a locked read at that moment would have
        // seen. A torn read of the four counter bytes can equal C only if it holds the old
        // bytes. A page the read needs and has not cached ends this (leaveSnapshot). Only
        // on a local file system: a network client may serve a stale copy of the mapped
        // page, and there only taking the lock makes it look again (headerView is mapped
        // on local file systems only).
        lockDepth = 1;
        lockExclusive = false;
        lockByteHeld = false;
        readingSnapshot = true;
        return {};
    }
    if (auto locked = lockByte(exclusive); !locked)
        return locked;
    if (!(soleWriter && soleStateRead)) {
        if (auto s = refreshState(); !s) {
            file.unlock(kLockOffset, 1);
            return s;
        }
        soleStateRead = soleWriter;
    }
    // Writers too: each write session reads the state first (refreshState).
    if (lockedSessions <= kSessionsBeforeMapping && ++lockedSessions == kSessionsBeforeMapping)
        mapHeader();
    lockDepth = 1;
    lockExclusive = exclusive;
    lockByteHeld = true;
    return {};
}

bool CdxIndex::Impl::snapshotCurrent() const
{
    if (!headerView.valid() || !stateKnown || modified)
        return false;
    std::uint32_t head = 0;
    std::uint32_t count = 0;
    return readState(head, count).ok() && head == freeHead && count == counter;
}

rt::Status CdxIndex::Impl::readState(std::uint32_t& head, std::uint32_t& count) const
{
    std::uint8_t bytes[8];
    std::optional<std::uint32_t> mappedHead;
    std::optional<std::uint32_t> mappedCount;
    if (headerView.valid() && (mappedHead = headerView.loadWord(kHdrFreeHead)) &&
        (mappedCount = headerView.loadWord(kHdrCounter))) {
        const std::uint32_t words[2] = {*mappedHead, *mappedCount};
        std::memcpy(bytes, words, sizeof bytes);
    } else if (auto read = file.readExact(kHdrFreeHead, bytes, sizeof bytes); !read) {
        // Also where the mapped page is gone: the file was cut short under us.
        return rt::failAs(read.failure(), "die Indexdatei ist gek\xFCrzt");
    }
    head = getLe32(bytes);
    count = getBe32(bytes + 4);
    return {};
}

rt::Status CdxIndex::Impl::leaveSnapshot()
{
    if (snapshotBroken)
        return rt::fail(rt::ErrorKind::Locked,
                        "Index " + path.filename().string() + " wurde w\xE4hrend des Lesens ge\xE4ndert");
    readingSnapshot = false;
    if (auto locked = lockByte(false); !locked)
        return locked;
    lockByteHeld = true;
    std::uint32_t head = 0;
    std::uint32_t count = 0;
    if (auto read = readState(head, count); !read)
        return read;
    if (head == freeHead && count == counter)
        return {};  // the cached pages are still the file's: go on under the lock
    // Pages read now could belong to a newer tree than the cached ones the read has used.
    snapshotBroken = true;
    return rt::fail(rt::ErrorKind::Locked,
                    "Index " + path.filename().string() + " wurde w\xE4hrend des Lesens ge\xE4ndert");
}

void CdxIndex::Impl::mapHeader()
{
    if (share != CdxShare::Shared || !file.onLocalFileSystem())
        return;
    // Writable where the index is: the free list head and the counter are then stored
    // through it (writeState).
    auto view = file.mapShared(0, kPageSize, !readOnly);
    if (view)
        headerView = std::move(*view);
    // Without the mapping every read takes the lock and reads the counter from the file.
}

void CdxIndex::Impl::release()
{
    if (lockDepth <= 0)
        return;
    if (--lockDepth > 0 || share == CdxShare::Exclusive)
        return;
    if (lockExclusive && modified) {
        // Errors here are reported by the operation that made the change (it flushes
        // itself when it holds the outermost lock); a guard can only try its best.
        if (writeDirty())
            (void)writeState(true);
        modified = false;
    }
    if (lockByteHeld)
        file.unlock(kLockOffset, 1);
    lockByteHeld = false;
    lockExclusive = false;
    readingSnapshot = false;
    snapshotBroken = false;
}

rt::Status CdxIndex::Impl::writable() const
{
    if (readOnly)
        return rt::fail(rt::ErrorKind::ReadOnly, "Index " + path.filename().string() + " ist nur zum Lesen ge\xF6" "ffnet");
    return {};
}

// --- guards ---------------------------------------------------------------------------

CdxReadLock::CdxReadLock(CdxIndex& index) : index_(index), status_(index.acquire(false)) {}
CdxReadLock::~CdxReadLock()
{
    if (status_.ok())
        index_.release();
}

CdxWriteLock::CdxWriteLock(CdxIndex& index) : index_(index)
{
    status_ = index.readOnly() ? rt::Status(rt::fail(rt::ErrorKind::ReadOnly, "der Index ist nur zum Lesen ge\xF6" "ffnet"))
                               : index.acquire(true);
}
CdxWriteLock::~CdxWriteLock()
{
    if (status_.ok())
        index_.release();
}

rt::Status CdxIndex::acquire(bool exclusive)
{
    return impl_->acquire(exclusive);
}

void CdxIndex::setSoleWriter(bool sole)
{
    impl_->soleWriter = sole && impl_->share == CdxShare::Shared;
    impl_->soleStateRead = false;
}

bool CdxIndex::writerWaiting() const
{
    if (impl_->share != CdxShare::Shared)
        return false;
    const auto waiting = impl_->file.isLockedByOther(kWriteIntentOffset, 1, true);
    return waiting && *waiting;
}

void CdxIndex::release()
{
    impl_->release();
}

}  // namespace velm::xbase
