#pragma once
// The (key, record number) pairs of a tag being built, handed back in index order with
// memory of a fixed size. Pairs gather in a run of at most `runBytes`. When every pair
// fits one run, the run is sorted where it lies and handed out from there. Otherwise each
// full run is sorted and stored front-coded (each key as the bytes it does not share with
// the key before it, trailing padding left out) in an unnamed scratch file in the scratch
// folder, and the stored runs are merged as the pairs are read back. The scratch file
// goes with the sorter, and with the process if it dies.

#include "platform/runtime/os_file.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace velm::xbase {

class CdxKeySorter {
public:
    // The run being gathered: its pairs and their sort order (four huge pages). The whole
    // of the sort's memory: runs stored go to the scratch file.
    static constexpr std::size_t kDefaultRunBytes = std::size_t{8} << 20;
    // Read buffers of the merge, shared out among the runs in the scratch file.
    static constexpr std::size_t kMergeBytes = std::size_t{1} << 20;

    CdxKeySorter(int keyLength, char keyType, std::size_t runBytes = kDefaultRunBytes);
    ~CdxKeySorter();
    CdxKeySorter(const CdxKeySorter&) = delete;
    CdxKeySorter& operator=(const CdxKeySorter&) = delete;

    int keyLength() const { return keyLength_; }
    std::uint8_t padByte() const { return pad_; }
    // The largest record number added.
    std::uint32_t maxRecno() const { return maxRecno_; }
    // Sorted runs: those stored so far, and the one run kept in memory from finish() until
    // it is drained.
    std::size_t runs() const;
    // Bytes of sorted runs written to the scratch file so far.
    std::uint64_t scratchBytes() const { return scratchEnd_; }

    // How many pairs are to come, when known: a run then takes no more memory than they need.
    void expect(std::uint64_t pairs);

    // Adds a key (padded with the pad byte or cut to the key length) for `recno`. Fails
    // only when a full run cannot be written to the scratch file.
    rt::Status add(std::string_view key, std::uint32_t recno);

    // Receives the pairs in index order.
    class Sink {
    public:
        // `key` holds the key's first `keyEnd` bytes: the key without its trailing pad
        // bytes (the rest of the key length is pad bytes). It is valid during the call and
        // readable 16 bytes past `keyEnd`.
        virtual rt::Status take(const std::uint8_t* key, int keyEnd, std::uint32_t recno) = 0;

    protected:
        ~Sink() = default;
    };

    // Ends the adding: sorts and stores the last run and readies the merge.
    rt::Status finish();
    // Hands every pair to `sink` in index order (by key, then record number), merging the
    // stored runs; stops at the first failure, the sink's or a run's that cannot be read
    // back. Hands out nothing when called again.
    rt::Status drain(Sink& sink);

private:
    class RunBlock;
    class RunStore;
    struct Run;
    class Reader;

    std::size_t maxEntry() const;
    std::size_t blockTail() const;
    // Whether the run has room for one more pair whose entry takes `entryBytes`.
    bool fits(std::size_t entryBytes) const
    {
        return 2 * sizeof(std::uint64_t) * (count_ + 1) + (blockBytes_ - top_) + entryBytes <= blockBytes_;
    }
    rt::Status makeRoom(std::size_t entryBytes);
    std::uint64_t entryPrefix(const std::uint8_t* entry) const;
    bool entryLess(const std::uint8_t* a, const std::uint8_t* b) const;
    const std::uint64_t* sortRun();
    template <class Use>
    rt::Status inOrder(const std::uint64_t* sorted, Use&& use);
    rt::Status storeRun();
    rt::Status drainBlock(Sink& sink);
    void releaseBlock();
    bool less(const Reader& a, const Reader& b) const;
    void siftDown(std::size_t at);
    rt::Status take(Sink& sink, const Reader& reader) const;
    rt::Status drainOne(Sink& sink, Reader& reader) const;

    int keyLength_;
    std::uint8_t pad_;
    std::size_t recordBytes_;  // key + 4
    std::size_t runBytes_;     // memory of a full run
    std::uint32_t maxRecno_ = 0;
    bool expected_ = false;  // expect() sized the run

    // The run being gathered: items (each the place of a pair's entry) from the front of
    // the block, entries (the key's length without trailing padding, those bytes, the
    // record number big-endian) from its end down to top_.
    std::unique_ptr<RunBlock> block_;
    std::uint8_t* base_ = nullptr;
    std::uint64_t* items_ = nullptr;
    std::size_t blockBytes_ = 0;
    std::size_t top_ = 0;
    std::size_t count_ = 0;  // pairs in the run
    std::uint64_t placeMask_ = 0;              // bits of an item that give its entry's place
    const std::uint64_t* sorted_ = nullptr;    // the run's items in order, when it is the only run

    std::vector<std::uint8_t> gathered_;  // pairs of a run copied into index order, a group at a time
    std::unique_ptr<RunStore> store_;
    std::vector<Run> runs_;
    std::uint64_t scratchEnd_ = 0;

    // Merge state: one reader per stored run; the heap holds those with pairs left, least
    // current pair first.
    std::vector<std::unique_ptr<Reader>> readers_;
    std::vector<Reader*> heap_;
    bool finished_ = false;
    bool drained_ = false;
};

}  // namespace velm::xbase
