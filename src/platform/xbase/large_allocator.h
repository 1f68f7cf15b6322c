#pragma once
// An allocator for the large, short-lived arrays of an index build (keys, their sort
// order, the pages written out). Blocks of a megabyte and more are mapped directly, aligned
// to 2 MB and marked for transparent huge pages, so that filling them costs a few page
// faults instead of one every 4 KB; smaller blocks come from the ordinary heap.

#include <sys/mman.h>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace velm::xbase {

template <class T>
class LargeAllocator {
public:
    using value_type = T;

    LargeAllocator() noexcept = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept
    {}

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kThreshold)
            return std::allocator<T>().allocate(n);
        const std::size_t size = roundUp(bytes);
        void* mapped =
            ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        // Keep the 2 MB aligned part; give back what lies before and after it.
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = roundUp(start);
        if (aligned > start)
            ::munmap(mapped, aligned - start);
        const std::uintptr_t end = start + size + kHugePage;
        if (end > aligned + size)
            ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
        ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
        return reinterpret_cast<T*>(aligned);
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kThreshold) {
            std::allocator<T>().deallocate(p, n);
            return;
        }
        ::munmap(p, roundUp(bytes));
    }

    template <class U>
    bool operator==(const LargeAllocator<U>&) const noexcept
    {
        return true;
    }

private:
    static constexpr std::size_t kThreshold = std::size_t{1} << 20;
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    static constexpr std::size_t roundUp(std::size_t value)
    {
        return (value + kHugePage - 1) / kHugePage * kHugePage;
    }
};

template <class T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

}  // namespace velm::xbase
