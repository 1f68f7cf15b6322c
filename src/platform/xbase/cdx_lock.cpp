// The index lock of shared use: one byte locked shared for reading and exclusive for
// writing, with a write-intent byte a waiting writer announces itself on, and the guards
// that hold it for a scope.

#include "platform/xbase/cdx_impl.h"

#include <chrono>
#include <thread>

namespace velm::xbase {

using namespace cdx;

// --- lock -----------------------------------------------------------------------------

rt::Status CdxIndex::Impl::acquire(bool exclusive)
{
    if (share == CdxShare::Exclusive) {
        ++lockDepth;
        return {};
    }
    if (lockDepth > 0) {
        if (exclusive && !lockExclusive)
            return rt::fail("index is locked for reading and cannot be changed now");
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
                            "index " + path.filename().string() + " is locked by another user");
        }
        if (exclusive && !announced)
            announced = file.lock(kWriteIntentOffset, 1, false, false).ok();
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
    if (announced)
        file.unlock(kWriteIntentOffset, 1);
    if (!(soleWriter && soleStateRead)) {
        if (auto s = refreshState(); !s) {
            file.unlock(kLockOffset, 1);
            return s;
        }
        soleStateRead = soleWriter;
    }
    lockDepth = 1;
    lockExclusive = exclusive;
    lockByteHeld = true;
    return {};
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
}

rt::Status CdxIndex::Impl::writable() const
{
    if (readOnly)
        return rt::fail(rt::ErrorKind::ReadOnly, "index " + path.filename().string() + " is open read-only");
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
    status_ = index.readOnly() ? rt::Status(rt::fail(rt::ErrorKind::ReadOnly, "index is open read-only"))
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
