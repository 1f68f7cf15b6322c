#include "platform/runtime/os_mapping.h"

#include <sys/mman.h>
#include <atomic>
#include <cassert>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>
#include <utility>

namespace velm::rt {

namespace {

// A load from (or a store to) a mapped page that the file no longer reaches (another
// program truncated the file) raises SIGBUS. The loads and stores of this class run under
// a per-thread jump target; the handler below returns there, and the access reports that
// the page is gone. SIGBUS from anywhere else goes on to the handler that was installed
// before ours, or ends the process as it would have without us. The handler is installed
// once, on the first mapping, with SA_NODEFER so that the jump out of it leaves the
// signal mask as it was and the guarded access needs no system call.
thread_local sigjmp_buf* guardedAccess = nullptr;
struct sigaction previousHandler {};
std::once_flag busHandlerInstalled;

void onBusError(int signal, siginfo_t* info, void* context)
{
    if (sigjmp_buf* target = guardedAccess) {
        guardedAccess = nullptr;
        siglongjmp(*target, 1);
    }
    if (previousHandler.sa_flags & SA_SIGINFO) {
        if (previousHandler.sa_sigaction != nullptr) {
            previousHandler.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previousHandler.sa_handler == SIG_IGN) {
        return;
    } else if (previousHandler.sa_handler != SIG_DFL && previousHandler.sa_handler != nullptr) {
        previousHandler.sa_handler(signal);
        return;
    }
    // The default action: the faulting instruction runs again and the process ends.
    std::signal(SIGBUS, SIG_DFL);
}

void installBusHandler()
{
    std::call_once(busHandlerInstalled, [] {
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousHandler);
    });
}

// Kept out of line so that nothing of the caller's lives in registers across the jump.
[[gnu::noinline]] bool guardedLoadWord(const std::uint32_t* word, std::uint32_t& value)
{
    sigjmp_buf target;
    if (sigsetjmp(target, 0) != 0)
        return false;  // the handler jumped back: the page is gone
    guardedAccess = &target;
    // An atomic load only reads the page (it may be mapped read-only). Acquire keeps the
    // caller's later reads of its own cache from moving before this load.
    value = std::atomic_ref<std::uint32_t>(*const_cast<std::uint32_t*>(word)).load(std::memory_order_acquire);
    guardedAccess = nullptr;
    return true;
}

[[gnu::noinline]] bool guardedStore(std::uint8_t* to, const std::uint8_t* from, std::size_t size)
{
    sigjmp_buf target;
    if (sigsetjmp(target, 0) != 0)
        return false;  // the handler jumped back: the page is gone
    guardedAccess = &target;
    // Release: what the caller wrote before (pages of the file) is seen before these bytes.
    std::atomic_thread_fence(std::memory_order_release);
    for (std::size_t i = 0; i < size;) {
        if (reinterpret_cast<std::uintptr_t>(to + i) % 4 == 0 && size - i >= 4) {
            std::uint32_t word = 0;
            std::memcpy(&word, from + i, 4);
            std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(to + i))
                .store(word, std::memory_order_release);
            i += 4;
        } else {
            std::atomic_ref<std::uint8_t>(to[i]).store(from[i], std::memory_order_relaxed);
            ++i;
        }
    }
    guardedAccess = nullptr;
    return true;
}

}  // namespace

void OsMapping::prepareProcess()
{
    installBusHandler();
}

OsMapping::~OsMapping()
{
    unmap();
}

OsMapping::OsMapping(OsMapping&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)), baseLength_(std::exchange(other.baseLength_, 0)),
      bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)),
      fileOffset_(std::exchange(other.fileOffset_, 0)), writable_(std::exchange(other.writable_, false))
{}

OsMapping& OsMapping::operator=(OsMapping&& other) noexcept
{
    if (this != &other) {
        unmap();
        base_ = std::exchange(other.base_, nullptr);
        baseLength_ = std::exchange(other.baseLength_, 0);
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
        fileOffset_ = std::exchange(other.fileOffset_, 0);
        writable_ = std::exchange(other.writable_, false);
    }
    return *this;
}

void OsMapping::unmap()
{
    if (base_)
        ::munmap(base_, baseLength_);
    base_ = nullptr;
    baseLength_ = 0;
    bytes_ = nullptr;
    size_ = 0;
    fileOffset_ = 0;
    writable_ = false;
}

std::optional<std::uint32_t> OsMapping::loadWord(std::size_t offset) const
{
    assert(bytes_ && offset % 4 == 0 && offset + 4 <= size_);
    std::uint32_t value = 0;
    if (!guardedLoadWord(reinterpret_cast<const std::uint32_t*>(bytes_ + offset), value))
        return std::nullopt;
    return value;
}

bool OsMapping::store(std::size_t offset, const void* bytes, std::size_t size)
{
    assert(bytes_ && writable_ && offset + size <= size_);
    return guardedStore(bytes_ + offset, static_cast<const std::uint8_t*>(bytes), size);
}

}  // namespace velm::rt
