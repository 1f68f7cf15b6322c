// Sorted runs of bounded size: one run handed out from where it was sorted, several
// stored front-coded in a scratch file and merged; see cdx_key_sorter.h.
//
// A pair is the key's bytes followed by the record number big-endian, so that comparing
// the bytes compares (key, record number), the order of a tag's leaves.
//
// A run holds each pair as an entry: the length of the key without its trailing padding
// (one byte), those bytes, the record number big-endian. It is sorted by a radix sort of
// one 64-bit number per pair: the bits of the pair's first 8 bytes that differ anywhere in
// the run (bits every pair shares are left out, so that a key with a common start or
// digits only costs few passes), above the place of the pair's entry in the run. Pairs
// equal in those bits are put in order by comparing them.
//
// A stored pair is: bytes shared with the key before it (one byte), bytes stored (one
// byte), the stored bytes, the record number (4 bytes, big-endian). Trailing padding is
// not stored.

#include "platform/xbase/cdx_key_sorter.h"

#include "platform/runtime/byte_order.h"
#include "platform/runtime/settings.h"
#include "platform/xbase/cdx_format.h"
#include "platform/xbase/large_allocator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace velm::xbase {

namespace {

// The first 8 bytes of a pair of `size` bytes as a big-endian number, zero beyond its end.
std::uint64_t sortPrefix(const std::uint8_t* pair, std::size_t size)
{
    if (size >= 8) {
        std::uint64_t v;
        std::memcpy(&v, pair, 8);
        return __builtin_bswap64(v);
    }
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i)
        v = (v << 8) | pair[i];
    return v << (8 * (8 - size));
}

// Which bits of a run's prefixes take part in the sort: per byte that differs among the
// pairs, the span from its highest to its lowest differing bit.
struct PrefixBits {
    struct Span {
        int shift;
        int width;
        std::uint64_t mask;
    };
    std::array<Span, 8> spans{};
    int count = 0;
    int bits = 0;

    explicit PrefixBits(std::uint64_t differs)
    {
        for (int shift = 56; shift >= 0; shift -= 8) {
            const auto byte = static_cast<std::uint8_t>(differs >> shift);
            if (byte == 0)
                continue;
            const int low = std::countr_zero(byte);
            const int width = std::bit_width(byte) - low;
            spans[static_cast<std::size_t>(count++)] = {shift + low, width, (std::uint64_t{1} << width) - 1};
            bits += width;
        }
    }

    // The prefix's sort bits side by side, in order.
    std::uint64_t pack(std::uint64_t prefix) const
    {
        std::uint64_t packed = 0;
        for (int i = 0; i < count; ++i) {
            const Span& span = spans[static_cast<std::size_t>(i)];
            packed = (packed << span.width) | ((prefix >> span.shift) & span.mask);
        }
        return packed;
    }
};

// Puts each item's sort bits (taken from its prefix in `buffer`) above its place in the
// run (in `items`) and sorts the items by their sort bits, least significant digit first,
// in `Passes` passes of equal width; stable. Returns the array that holds the result
// (`items` or `buffer`).
template <int Passes>
std::uint64_t* packAndSort(std::uint64_t* items, std::uint64_t* buffer, std::size_t n, const PrefixBits& bits,
                           int dropped, int placeBits)
{
    if constexpr (Passes == 0)
        return items;  // every prefix alike: the run's order is the order of the items
    const int sortBits = bits.bits - dropped;
    const int digitBits = (sortBits + Passes - 1) / Passes;
    const std::size_t buckets = std::size_t{1} << digitBits;
    const std::uint64_t mask = buckets - 1;
    std::vector<std::uint32_t> counts(Passes * buckets, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t v = bits.pack(buffer[i]) >> dropped;
        items[i] |= v << placeBits;
        for (int p = 0; p < Passes; ++p)
            ++counts[static_cast<std::size_t>(p) * buckets + ((v >> (p * digitBits)) & mask)];
    }
    std::uint64_t* from = items;
    std::uint64_t* to = buffer;
    for (int p = 0; p < Passes; ++p) {
        std::uint32_t* count = counts.data() + static_cast<std::size_t>(p) * buckets;
        std::uint32_t offset = 0;
        for (std::size_t b = 0; b < buckets; ++b)
            offset += std::exchange(count[b], offset);
        const int shift = placeBits + p * digitBits;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t v = from[i];
            to[count[(v >> shift) & mask]++] = v;
        }
        std::swap(from, to);
    }
    return from;
}

std::uint64_t* sortItems(std::uint64_t* items, std::uint64_t* buffer, std::size_t n, const PrefixBits& bits,
                         int dropped, int placeBits)
{
    // Digits of up to 14 bits for a large run (fewer passes; its counts still fit the
    // processor's second-level cache), fewer for a small one.
    const int digitBits = std::clamp(static_cast<int>(std::bit_width(n)) - 3, 8, 14);
    switch ((bits.bits - dropped + digitBits - 1) / digitBits) {
    case 0: return packAndSort<0>(items, buffer, n, bits, dropped, placeBits);
    case 1: return packAndSort<1>(items, buffer, n, bits, dropped, placeBits);
    case 2: return packAndSort<2>(items, buffer, n, bits, dropped, placeBits);
    case 3: return packAndSort<3>(items, buffer, n, bits, dropped, placeBits);
    case 4: return packAndSort<4>(items, buffer, n, bits, dropped, placeBits);
    case 5: return packAndSort<5>(items, buffer, n, bits, dropped, placeBits);
    case 6: return packAndSort<6>(items, buffer, n, bits, dropped, placeBits);
    case 7: return packAndSort<7>(items, buffer, n, bits, dropped, placeBits);
    default: return packAndSort<8>(items, buffer, n, bits, dropped, placeBits);
    }
}

// Copies `size` bytes in blocks of 16: up to 15 bytes past the end of both are read and
// written, so buffers copied this way keep kBlockSlack bytes of room after their contents.
constexpr std::size_t kBlockSlack = 16;
inline void copyBlocks(std::uint8_t* to, const std::uint8_t* from, std::size_t size)
{
    for (std::size_t b = 0; b < size; b += 16)
        std::memcpy(to + b, from + b, 16);
}

constexpr std::size_t kGatherPairs = 256;     // pairs copied into order at once
constexpr std::size_t kGatherAhead = 32;      // pairs fetched ahead of their copy
constexpr std::size_t kEntryHead = 2;         // stored pair: shared bytes, stored bytes
constexpr std::size_t kEntryFront = 1;        // pair of the run: bytes of the key without its padding
constexpr std::size_t kItemBytes = 2 * sizeof(std::uint64_t);  // a pair's sort item and its room in the sort
constexpr std::size_t kSpillWindow = 64 * 1024;            // bytes written to the scratch file at once

std::string sortFailure(const std::string& why)
{
    return "Die Schl\xFCssel der neuen Sortierung k\xF6nnen nicht sortiert werden: " + why;
}

}  // namespace

// The memory of the run being gathered, in one block left uninitialised (each part is
// filled before it is read): sort items from the front, pair entries from the back, and
// between them room for the radix sort's second array of items. `tail` bytes past the
// end are readable, for entries copied in blocks of a fixed size.
class CdxKeySorter::RunBlock {
public:
    RunBlock(std::size_t bytes, std::size_t tail)
        : words_((bytes + tail + 7) / 8), memory_(LargeAllocator<std::uint64_t>().allocate(words_)), bytes_(bytes)
    {}
    ~RunBlock() { LargeAllocator<std::uint64_t>().deallocate(memory_, words_); }
    RunBlock(const RunBlock&) = delete;
    RunBlock& operator=(const RunBlock&) = delete;

    std::size_t bytes() const { return bytes_; }
    std::uint64_t* items() { return memory_; }
    std::uint8_t* base() { return reinterpret_cast<std::uint8_t*>(memory_); }

private:
    std::size_t words_;
    std::uint64_t* memory_;
    std::size_t bytes_;
};

// A stored run: where its entries lie in the scratch file, in order.
struct CdxKeySorter::Run {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::uint64_t pairs = 0;
};

// Where stored runs go: the scratch file, made when the first run is stored, written a
// window at a time. A window always has room for a whole entry.
class CdxKeySorter::RunStore {
public:
    RunStore(std::size_t maxEntry, std::uint64_t& scratchEnd) : maxEntry_(maxEntry), scratchEnd_(scratchEnd) {}

    rt::Status beginRun(Run& run)
    {
        if (!scratch_.isOpen()) {
            auto file = rt::OsFile::createScratch(rt::scratchFolder());
            if (!file)
                return rt::failAs(file.failure(), sortFailure(file.error()));
            scratch_ = std::move(file.value());
            window_.reset(new std::uint8_t[kSpillWindow]);
        }
        run_ = &run;
        run.begin = run.end = scratchEnd_;
        at_ = window_.get();
        return {};
    }

    // Makes room for one whole entry at out().
    rt::Status room()
    {
        if (static_cast<std::size_t>(window_.get() + kSpillWindow - at_) >= maxEntry_)
            return {};
        return writeWindow();
    }
    std::uint8_t*& out() { return at_; }

    rt::Status endRun()
    {
        auto status = writeWindow();
        run_ = nullptr;
        return status;
    }

    rt::Status read(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) const
    {
        if (auto status = scratch_.readExact(offset, buffer, size); !status)
            return rt::failAs(status.failure(), "Die Schl\xFCssel der neuen Sortierung k\xF6nnen nicht zur\xFC" "ckgelesen werden: " +
                                                    status.error());
        return {};
    }

private:
    rt::Status writeWindow()
    {
        const auto used = static_cast<std::size_t>(at_ - window_.get());
        at_ = window_.get();
        if (used == 0)
            return {};
        if (auto status = scratch_.writeAt(scratchEnd_, window_.get(), used); !status)
            return rt::failAs(status.failure(), sortFailure(status.error()));
        scratchEnd_ += used;
        run_->end = scratchEnd_;
        return {};
    }

    std::size_t maxEntry_;
    std::uint64_t& scratchEnd_;
    rt::OsFile scratch_;
    std::unique_ptr<std::uint8_t[]> window_;
    Run* run_ = nullptr;
    std::uint8_t* at_ = nullptr;
};

// Reads one stored run back, a pair at a time: pair() holds the current pair whole, and
// prefix() its first 8 bytes as a number.
class CdxKeySorter::Reader {
public:
    Reader(const Run& run, const RunStore& store, int keyLength, std::uint8_t pad, std::size_t maxEntry,
           std::size_t bufferBytes)
        : run_(run), store_(store), k_(static_cast<std::size_t>(keyLength)), pad_(pad), maxEntry_(maxEntry),
          left_(run.pairs), pair_(k_ + 4 + 2 * kBlockSlack, 0)
    {
        std::memset(pair_.data(), pad, k_);
        padBlock_.fill(pad);
        padWord_ = 0x0101010101010101ull * pad;
        capacity_ = std::max(bufferBytes, 2 * maxEntry);
        buffer_.reset(new std::uint8_t[capacity_ + kBlockSlack]);
        at_ = end_ = buffer_.get();
        fileAt_ = run.begin;
    }

    bool done() const { return left_ == 0; }
    std::size_t keyEnd() const { return keyEnd_; }
    const std::uint8_t* pair() const { return pair_.data(); }
    std::uint64_t prefix() const { return prefix_; }

    // Reads the next pair; the run must have one left.
    rt::Status advance()
    {
        if (static_cast<std::size_t>(end_ - at_) < maxEntry_)
            if (auto status = fill(); !status)
                return status;
        if (at_ >= end_)
            return rt::fail(rt::ErrorKind::Damaged, "Die Schl\xFCssel der neuen Sortierung sind unvollst\xE4ndig");
        const std::size_t shared = at_[0];
        const std::size_t stored = at_[1];
        std::uint8_t* key = pair_.data();
        copyBlocks(key + shared, at_ + kEntryHead, stored);
        // Past the key's end the blocks copied and the key before may have left other
        // bytes: padding again.
        const std::size_t keyEnd = shared + stored;
        const std::size_t dirty = std::min(k_, std::max(keyEnd_, shared + (stored + 15) / 16 * 16));
        for (std::size_t b = keyEnd; b < dirty; b += 16)
            std::memcpy(key + b, padBlock_.data(), 16);
        std::memcpy(key + k_, at_ + kEntryHead + stored, 4);
        prefix_ = k_ >= 8 ? nextPrefix(shared, keyEnd) : sortPrefix(key, k_ + 4);
        keyEnd_ = keyEnd;
        at_ += kEntryHead + stored + 4;
        --left_;
        return {};
    }

private:
    // The first 8 bytes of the key being read (at_ on its entry), taken from the bytes
    // kept from the key before and the entry, not from the key just written: reading
    // those back at once would wait for the writes to complete.
    std::uint64_t nextPrefix(std::size_t shared, std::size_t keyEnd) const
    {
        if (shared >= 8)
            return prefix_;
        auto leading = [](std::size_t bytes) { return bytes == 0 ? 0 : ~std::uint64_t{0} << (64 - 8 * bytes); };
        std::uint64_t v;
        std::memcpy(&v, at_ + kEntryHead, 8);
        std::uint64_t prefix = (prefix_ & leading(shared)) | (__builtin_bswap64(v) >> (8 * shared));
        if (keyEnd < 8)
            prefix = (prefix & leading(keyEnd)) | (padWord_ & ~leading(keyEnd));
        return prefix;
    }

    // Brings the next whole entries of the run into [at_, end_), after those not read yet.
    rt::Status fill()
    {
        if (fileAt_ >= run_.end)
            return {};
        const auto rest = static_cast<std::size_t>(end_ - at_);
        std::memmove(buffer_.get(), at_, rest);
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(capacity_ - rest, run_.end - fileAt_));
        if (auto status = store_.read(fileAt_, buffer_.get() + rest, n); !status)
            return status;
        fileAt_ += n;
        at_ = buffer_.get();
        end_ = at_ + rest + n;
        return {};
    }

    const Run& run_;
    const RunStore& store_;
    std::size_t k_;
    std::uint8_t pad_;
    std::size_t maxEntry_;
    std::uint64_t left_;
    std::vector<std::uint8_t> pair_;  // key, record number, room for blocks copied past them
    std::array<std::uint8_t, 16> padBlock_{};
    std::uint64_t padWord_ = 0;
    std::size_t keyEnd_ = 0;          // bytes of the key before its trailing padding
    std::uint64_t prefix_ = 0;
    const std::uint8_t* at_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    std::uint64_t fileAt_ = 0;  // next byte of the run to read
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_ = 0;
};

CdxKeySorter::CdxKeySorter(int keyLength, char keyType, std::size_t runBytes)
    : keyLength_(std::clamp(keyLength, 1, cdx::kMaxKeyLength)),
      pad_(cdx::padByteFor(keyType)),
      recordBytes_(static_cast<std::size_t>(keyLength_) + 4),
      // The block of a full run with its tail fills its huge pages exactly; it holds a few
      // pairs at least.
      runBytes_(std::max(runBytes - std::min(runBytes, blockTail()), 64 * (kItemBytes + kEntryFront + recordBytes_)))
{
    store_ = std::make_unique<RunStore>(maxEntry(), scratchEnd_);
}

CdxKeySorter::~CdxKeySorter() = default;

// Bytes readable past a run's block: an entry of the run is copied as a whole pair and
// the blocks copied past it.
std::size_t CdxKeySorter::blockTail() const
{
    return kEntryFront + recordBytes_ + kBlockSlack;
}

// Room one stored pair needs: the entry and the blocks copied past it.
std::size_t CdxKeySorter::maxEntry() const
{
    return kEntryHead + recordBytes_ + kBlockSlack;
}

std::size_t CdxKeySorter::runs() const
{
    return runs_.size() + (sorted_ ? 1 : 0);
}

void CdxKeySorter::expect(std::uint64_t pairs)
{
    if (count_ == 0 && runs_.empty() && !block_) {
        // Room for that many pairs of whole keys, up to the size of a run.
        const std::uint64_t bytes = std::max<std::uint64_t>(pairs, 16) * (kItemBytes + kEntryFront + recordBytes_);
        runBytes_ = static_cast<std::size_t>(std::min<std::uint64_t>(runBytes_, bytes));
        expected_ = true;
    }
}

// Makes room in the run for an entry of `entryBytes`: a larger block while the run is
// below its full size (from the start when the number of pairs is known), else the run
// is stored.
rt::Status CdxKeySorter::makeRoom(std::size_t entryBytes)
{
    const std::size_t bytes = block_ ? block_->bytes() : 0;
    if (bytes == runBytes_) {
        if (auto status = storeRun(); !status)
            return status;
        if (fits(entryBytes))
            return {};
    }
    std::size_t grown = expected_ ? runBytes_ : std::min(runBytes_, std::max<std::size_t>(bytes * 4, 64 * 1024));
    while (grown < runBytes_ && kItemBytes * (count_ + 1) + (bytes - top_) + entryBytes > grown)
        grown = std::min(runBytes_, grown * 4);
    auto block = std::make_unique<RunBlock>(grown, blockTail());
    // Items keep their place at the front; the entries move to the new end, and the items
    // that point at them with them.
    const std::size_t entries = bytes - top_;
    const std::size_t shift = grown - bytes;
    if (count_ > 0) {
        std::memcpy(block->base() + (grown - entries), base_ + top_, entries);
        for (std::size_t i = 0; i < count_; ++i)
            block->items()[i] = items_[i] + shift;
    }
    block_ = std::move(block);
    base_ = block_->base();
    items_ = block_->items();
    blockBytes_ = grown;
    top_ = grown - entries;
    return {};
}

rt::Status CdxKeySorter::add(std::string_view key, std::uint32_t recno)
{
    const auto k = static_cast<std::size_t>(keyLength_);
    const std::size_t n = std::min(key.size(), k);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(key.data());
    const std::size_t keyEnd = n - static_cast<std::size_t>(cdx::trailingPad(bytes, static_cast<int>(n), pad_));
    const std::size_t entryBytes = kEntryFront + keyEnd + 4;
    if (!fits(entryBytes))
        if (auto s = makeRoom(entryBytes); !s)
            return s;
    top_ -= entryBytes;
    std::uint8_t* entry = base_ + top_;
    entry[0] = static_cast<std::uint8_t>(keyEnd);
    std::memcpy(entry + kEntryFront, bytes, keyEnd);
    rt::putBe32(entry + kEntryFront + keyEnd, recno);
    items_[count_++] = top_;
    maxRecno_ = std::max(maxRecno_, recno);
    return {};
}

// The first 8 bytes of the pair an entry of the run holds (key padded, record number,
// zeros) as a big-endian number.
std::uint64_t CdxKeySorter::entryPrefix(const std::uint8_t* entry) const
{
    const std::size_t keyEnd = entry[0];
    const std::uint8_t* key = entry + kEntryFront;
    if (keyEnd >= 8)
        return sortPrefix(key, 8);
    const auto k = static_cast<std::size_t>(keyLength_);
    std::uint8_t head[8];
    for (std::size_t i = 0; i < 8; ++i)
        head[i] = i < keyEnd ? key[i] : i < k ? pad_ : i < k + 4 ? key[keyEnd + (i - k)] : 0;
    return sortPrefix(head, 8);
}

// Compares the pairs of two entries of the run: the keys as padded, then the record
// numbers.
bool CdxKeySorter::entryLess(const std::uint8_t* a, const std::uint8_t* b) const
{
    const std::size_t endA = a[0];
    const std::size_t endB = b[0];
    const std::size_t common = std::min(endA, endB);
    if (const int c = std::memcmp(a + kEntryFront, b + kEntryFront, common); c != 0)
        return c < 0;
    // Past the shorter key come pad bytes: the first other byte of the longer key decides.
    const std::uint8_t* longer = endA > endB ? a : b;
    for (std::size_t i = common; i < std::max(endA, endB); ++i)
        if (const std::uint8_t byte = longer[kEntryFront + i]; byte != pad_)
            return (byte < pad_) == (longer == a);
    return std::memcmp(a + kEntryFront + endA, b + kEntryFront + endB, 4) < 0;
}

// Sorts the run's items (sort bits above the place of the pair's entry) into index order;
// returns the array that holds them (the items' or the room after them).
const std::uint64_t* CdxKeySorter::sortRun()
{
    const std::size_t n = count_;
    const std::uint8_t* base = base_;
    std::uint64_t* items = items_;
    // The prefixes go to the room after the items, which the sort then uses as its
    // second array.
    std::uint64_t* spare = items + n;
    std::uint64_t differs = 0;
    for (std::size_t i = 0; i < n; ++i) {
        spare[i] = entryPrefix(base + items[i]);
        differs |= spare[i] ^ spare[0];
    }
    const PrefixBits bits(differs);
    const int placeBits = static_cast<int>(std::bit_width(blockBytes_));
    const int room = 64 - placeBits;
    const int dropped = std::max(0, bits.bits - room);
    std::uint64_t* sorted = sortItems(items, spare, n, bits, dropped, placeBits);

    // Pairs equal in their sort bits (all of their first 8 bytes, when none were left
    // out): by comparing them.
    const std::uint64_t placeMask = placeMask_ = (std::uint64_t{1} << placeBits) - 1;
    if (dropped > 0 || recordBytes_ > 8) {
        auto entryOf = [&](std::uint64_t item) { return base + (item & placeMask); };
        for (std::size_t i = 0; i < n;) {
            std::size_t j = i + 1;
            while (j < n && (sorted[j] >> placeBits) == (sorted[i] >> placeBits))
                ++j;
            if (j - i > 1)
                std::sort(sorted + i, sorted + j,
                          [&](std::uint64_t a, std::uint64_t b) { return entryLess(entryOf(a), entryOf(b)); });
            i = j;
        }
    }
    return sorted;
}

// Hands the run's entries to `use` in the order of `sorted`, each copied whole (its
// length byte, key bytes, record number) into a slot readable kBlockSlack bytes past the
// entry. The entries are copied a group at a time, in a loop of their own, so that their
// reads from all over the run overlap; the slot before the first of a group keeps the
// last entry of the group before.
template <class Use>
rt::Status CdxKeySorter::inOrder(const std::uint64_t* sorted, Use&& use)
{
    const std::size_t n = count_;
    const std::uint8_t* base = base_;
    const std::uint64_t placeMask = placeMask_;
    const std::size_t slot = kEntryFront + recordBytes_;
    gathered_.resize((kGatherPairs + 1) * slot + kBlockSlack);
    std::uint8_t* const group = gathered_.data() + slot;
    for (std::size_t first = 0; first < n; first += kGatherPairs) {
        const std::size_t m = std::min(kGatherPairs, n - first);
        for (std::size_t j = 0; j < m; ++j) {
            if (first + j + kGatherAhead < n)
                __builtin_prefetch(base + (sorted[first + j + kGatherAhead] & placeMask));
            copyBlocks(group + j * slot, base + (sorted[first + j] & placeMask), slot);
        }
        for (std::size_t j = 0; j < m; ++j)
            if (auto status = use(group + j * slot, slot); !status)
                return status;
        std::memcpy(gathered_.data(), group + (m - 1) * slot, slot);
    }
    return {};
}

// Sorts the run and stores its pairs front-coded, in index order.
rt::Status CdxKeySorter::storeRun()
{
    const std::uint64_t* sorted = sortRun();
    Run& run = runs_.emplace_back();
    run.pairs = count_;
    if (auto status = store_->beginRun(run); !status)
        return status;
    int previousEnd = -1;  // no pair before the first
    auto status = inOrder(sorted, [&](const std::uint8_t* entry, std::size_t slot) -> rt::Status {
        const int keyEnd = entry[0];
        const std::uint8_t* key = entry + kEntryFront;
        const int shared = previousEnd < 0 ? 0 : cdx::commonPrefix(key, key - slot, std::min(keyEnd, previousEnd));
        const auto stored = static_cast<std::size_t>(keyEnd - shared);
        if (auto status = store_->room(); !status)
            return status;
        std::uint8_t*& out = store_->out();
        out[0] = static_cast<std::uint8_t>(shared);
        out[1] = static_cast<std::uint8_t>(stored);
        copyBlocks(out + kEntryHead, key + shared, stored);
        std::memcpy(out + kEntryHead + stored, key + keyEnd, 4);
        out += kEntryHead + stored + 4;
        previousEnd = keyEnd;
        return {};
    });
    if (!status)
        return status;
    if (auto status = store_->endRun(); !status)
        return status;
    count_ = 0;
    top_ = blockBytes_;
    return {};
}

// Hands the pairs of the one run, sorted where it was gathered, to `sink`.
rt::Status CdxKeySorter::drainBlock(Sink& sink)
{
    auto status = inOrder(sorted_, [&](const std::uint8_t* entry, std::size_t) {
        const int keyEnd = entry[0];
        return sink.take(entry + kEntryFront, keyEnd, rt::getBe32(entry + kEntryFront + keyEnd));
    });
    releaseBlock();
    return status;
}

void CdxKeySorter::releaseBlock()
{
    block_.reset();
    base_ = nullptr;
    items_ = nullptr;
    sorted_ = nullptr;
    blockBytes_ = top_ = count_ = 0;
}

rt::Status CdxKeySorter::finish()
{
    if (finished_)
        return {};
    if (runs_.empty() && count_ > 0) {
        // Every pair fits the run: sorted where they are, handed out from there.
        sorted_ = sortRun();
        finished_ = true;
        return {};
    }
    if (count_ > 0)
        if (auto status = storeRun(); !status)
            return status;
    releaseBlock();
    const std::size_t bufferBytes = runs_.empty() ? 0 : kMergeBytes / runs_.size();
    for (const Run& run : runs_) {
        auto reader = std::make_unique<Reader>(run, *store_, keyLength_, pad_, maxEntry(), bufferBytes);
        if (reader->done())
            continue;
        if (auto status = reader->advance(); !status)
            return status;
        heap_.push_back(reader.get());
        readers_.push_back(std::move(reader));
    }
    for (std::size_t i = heap_.size() / 2; i-- > 0;)
        siftDown(i);
    finished_ = true;
    return {};
}

bool CdxKeySorter::less(const Reader& a, const Reader& b) const
{
    if (a.prefix() != b.prefix())
        return a.prefix() < b.prefix();
    return recordBytes_ > 8 && std::memcmp(a.pair() + 8, b.pair() + 8, recordBytes_ - 8) < 0;
}

void CdxKeySorter::siftDown(std::size_t at)
{
    const std::size_t n = heap_.size();
    for (;;) {
        std::size_t least = at;
        const std::size_t left = 2 * at + 1;
        if (left < n && less(*heap_[left], *heap_[least]))
            least = left;
        if (left + 1 < n && less(*heap_[left + 1], *heap_[least]))
            least = left + 1;
        if (least == at)
            return;
        std::swap(heap_[at], heap_[least]);
        at = least;
    }
}

rt::Status CdxKeySorter::take(Sink& sink, const Reader& reader) const
{
    return sink.take(reader.pair(), static_cast<int>(reader.keyEnd()),
                     rt::getBe32(reader.pair() + keyLength_));
}

// The rest of one run, from its current pair.
rt::Status CdxKeySorter::drainOne(Sink& sink, Reader& reader) const
{
    for (;;) {
        if (auto s = take(sink, reader); !s)
            return s;
        if (reader.done())
            return {};
        if (auto s = reader.advance(); !s)
            return s;
    }
}

rt::Status CdxKeySorter::drain(Sink& sink)
{
    if (auto s = finish(); !s)
        return s;
    if (std::exchange(drained_, true))
        return {};  // every pair was handed out
    if (sorted_)
        return drainBlock(sink);
    // One run needs no merge, two a comparison per pair; more go through the heap.
    if (heap_.size() == 1)
        return drainOne(sink, *heap_.front());
    if (heap_.size() == 2) {
        Reader* a = heap_[0];
        Reader* b = heap_[1];
        for (;;) {
            Reader* least = less(*b, *a) ? b : a;
            if (auto s = take(sink, *least); !s)
                return s;
            if (least->done())
                return drainOne(sink, least == a ? *b : *a);
            if (auto s = least->advance(); !s)
                return s;
        }
    }
    while (!heap_.empty()) {
        Reader& reader = *heap_.front();
        if (auto s = take(sink, reader); !s)
            return s;
        if (reader.done()) {
            heap_.front() = heap_.back();
            heap_.pop_back();
        } else if (auto s = reader.advance(); !s) {
            return s;
        }
        if (heap_.size() > 1)
            siftDown(0);
    }
    return {};
}

}  // namespace velm::xbase
