#include "platform/runtime/os_mapping.h"

#include <sys/mman.h>
#include <atomic>
#include <cassert>
#include <utility>

namespace velm::rt {

OsMapping::~OsMapping()
{
    unmap();
}

OsMapping::OsMapping(OsMapping&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)), baseLength_(std::exchange(other.baseLength_, 0)),
      bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0))
{}

OsMapping& OsMapping::operator=(OsMapping&& other) noexcept
{
    if (this != &other) {
        unmap();
        base_ = std::exchange(other.base_, nullptr);
        baseLength_ = std::exchange(other.baseLength_, 0);
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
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
}

std::uint32_t OsMapping::loadWord(std::size_t offset) const
{
    assert(bytes_ && offset % 4 == 0 && offset + 4 <= size_);
    // The page is mapped read-only; an atomic load only reads it. Acquire keeps the
    // caller's later reads of its own cache from moving before this load.
    auto* word = const_cast<std::uint32_t*>(reinterpret_cast<const std::uint32_t*>(bytes_ + offset));
    return std::atomic_ref<std::uint32_t>(*word).load(std::memory_order_acquire);
}

}  // namespace velm::rt
