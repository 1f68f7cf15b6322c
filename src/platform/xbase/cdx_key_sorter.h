#pragma once
// The (key, record number) pairs of a tag being built, handed back in index order with
// memory of a fixed size. Pairs gather in a run of at most `runBytes`; a full run is
// sorted and written to an unnamed scratch file in the scratch folder, and the runs are
// merged as the pairs are read back. A table whose keys fit in one run never touches the
// scratch file. The scratch file goes with the sorter, and with the process if it dies.

#include "platform/runtime/os_file.h"
#include "platform/runtime/result.h"
#include "platform/xbase/large_allocator.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace velm::xbase {

class CdxKeySorter {
public:
    static constexpr std::size_t kDefaultRunBytes = std::size_t{4} << 20;
    // Read buffers of the merge, shared out among the runs.
    static constexpr std::size_t kMergeBytes = std::size_t{1} << 20;

    CdxKeySorter(int keyLength, char keyType, std::size_t runBytes = kDefaultRunBytes);
    ~CdxKeySorter();
    CdxKeySorter(const CdxKeySorter&) = delete;
    CdxKeySorter& operator=(const CdxKeySorter&) = delete;

    int keyLength() const { return keyLength_; }
    char keyType() const { return keyType_; }
    std::uint8_t padByte() const { return pad_; }
    std::uint64_t size() const { return total_; }
    // Sorted runs written to the scratch file so far.
    std::size_t spilledRuns() const { return runs_.size(); }

    // How many pairs are to come, when known: a run then takes no more memory than they need.
    void expect(std::uint64_t pairs);

    // Adds a key (padded with the pad byte or cut to the key length) for `recno`. Fails
    // only when a full run cannot be written to the scratch file.
    rt::Status add(std::string_view key, std::uint32_t recno);

    // Ends the adding: sorts the last run and readies the merge.
    rt::Status finish();
    // The next pair in index order (by key, then record number): the key's bytes followed
    // by the record number big-endian, valid until the next call; nullptr after the last.
    rt::Result<const std::uint8_t*> next();

private:
    // A pair in the sort: its first 8 bytes as a big-endian number decide most comparisons
    // without reading the pair.
    struct SortItem {
        std::uint64_t prefix;
        std::uint32_t index;
    };
    // A sorted run in the scratch file and the part of it read.
    struct Run {
        std::uint64_t offset = 0;  // next pair in the scratch file
        std::uint64_t left = 0;    // pairs in the file not read yet
        std::unique_ptr<std::uint8_t[]> buffer;
        std::size_t capacity = 0;  // pairs the buffer holds
        std::size_t at = 0;        // next pair in the buffer
        std::size_t have = 0;      // pairs in the buffer
    };
    // A source of the merge with its current pair's prefix.
    struct Head {
        std::uint64_t prefix;
        const std::uint8_t* pair;
        std::size_t source;
    };
    rt::Status makeRoom();
    void sortRun();
    rt::Status spillRun();
    rt::Status refill(Run& run);
    bool less(const Head& a, const Head& b) const;
    const std::uint8_t* head(std::size_t source) const;
    Head headOf(std::size_t source) const;
    void siftDown(std::size_t at);

    int keyLength_;
    char keyType_;
    std::uint8_t pad_;
    std::size_t recordBytes_;  // key + 4
    std::size_t runCapacity_;  // pairs per run
    std::uint64_t total_ = 0;

    std::size_t capacity_ = 0;            // pairs the buffers below hold
    bool expected_ = false;               // expect() sized the run
    // The run's memory in one block from LargeAllocator (a full run in a few huge pages
    // instead of a page fault every 4 KB), left uninitialised: each part is filled before
    // it is read.
    struct Block {
        std::uint64_t* words = nullptr;
        std::size_t size = 0;
        Block() = default;
        explicit Block(std::size_t n) : words(LargeAllocator<std::uint64_t>().allocate(n)), size(n) {}
        Block(Block&& other) noexcept
            : words(std::exchange(other.words, nullptr)), size(std::exchange(other.size, 0)) {}
        Block& operator=(Block&& other) noexcept
        {
            std::swap(words, other.words);
            std::swap(size, other.size);
            return *this;
        }
        ~Block()
        {
            if (words)
                LargeAllocator<std::uint64_t>().deallocate(words, size);
        }
    } block_;
    SortItem* items_ = nullptr;       // the run's sort order (count_ items)
    SortItem* spare_ = nullptr;       // the radix sort's second buffer
    std::uint8_t* records_ = nullptr;  // the current run, unsorted
    std::size_t count_ = 0;           // pairs in records_

    rt::OsFile scratch_;
    std::uint64_t scratchEnd_ = 0;
    std::vector<Run> runs_;  // spilled runs
    // Merge state: sources are the spilled runs, then the run held in memory (last).
    std::size_t memoryAt_ = 0;       // next item of the run held in memory
    std::vector<Head> heap_;  // sources with pairs left, least head first
    bool started_ = false;
    bool finished_ = false;
};

}  // namespace velm::xbase
