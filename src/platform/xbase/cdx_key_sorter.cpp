// Sorted runs of bounded size, spilled to a scratch file and merged: see cdx_key_sorter.h.
//
// A pair is stored as the key's bytes followed by the record number big-endian, so that
// comparing the stored bytes compares (key, record number), the order of a tag's leaves.
// A run is sorted by a radix sort on its pairs' first 8 bytes, and pairs equal in those
// bytes by comparing the rest; the merge compares the same 8 bytes first.

#include "platform/xbase/cdx_key_sorter.h"

#include "platform/runtime/byte_order.h"
#include "platform/runtime/settings.h"
#include "platform/xbase/cdx_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace velm::xbase {

namespace {

// The first 8 bytes of a pair of `size` bytes as a big-endian number, zero beyond its end.
std::uint64_t pairPrefix(const std::uint8_t* pair, std::size_t size)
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

// Sorts `items` by prefix, least significant byte first; stable. Byte positions where every
// item holds the same byte (a common start, trailing blanks) cost no pass. Returns whether
// the sorted items ended up in `buffer` instead.
template <class Item>
bool radixSortByPrefix(Item* items, Item* buffer, std::size_t n)
{
    if (n < 2)
        return false;
    std::uint64_t differs = 0;
    for (std::size_t i = 0; i < n; ++i)
        differs |= items[i].prefix ^ items[0].prefix;
    std::array<int, 8> shifts{};
    std::size_t passes = 0;
    for (int shift = 0; shift < 64; shift += 8)
        if ((differs >> shift) & 0xFF)
            shifts[passes++] = shift;
    if (passes == 0)
        return false;
    std::array<std::array<std::uint32_t, 256>, 8> counts{};
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t p = 0; p < passes; ++p)
            ++counts[p][static_cast<std::uint8_t>(items[i].prefix >> shifts[p])];

    Item* from = items;
    Item* to = buffer;
    for (std::size_t p = 0; p < passes; ++p) {
        auto& count = counts[p];
        std::uint32_t offset = 0;
        for (auto& c : count)
            offset += std::exchange(c, offset);
        const int shift = shifts[p];
        for (std::size_t i = 0; i < n; ++i)
            to[count[static_cast<std::uint8_t>(from[i].prefix >> shift)]++] = from[i];
        std::swap(from, to);
    }
    return from != items;
}

constexpr std::size_t kSpillChunk = 64 * 1024;  // bytes written to the scratch file at once

}  // namespace

CdxKeySorter::CdxKeySorter(int keyLength, char keyType, std::size_t runBytes)
    : keyLength_(std::clamp(keyLength, 1, cdx::kMaxKeyLength)),
      keyType_(keyType),
      pad_(cdx::padByteFor(keyType)),
      recordBytes_(static_cast<std::size_t>(keyLength_) + 4),
      // Per pair: its bytes and two sort items (the items and the radix sort's buffer).
      runCapacity_(std::max<std::size_t>(16, runBytes / (recordBytes_ + 2 * sizeof(SortItem))))
{}

CdxKeySorter::~CdxKeySorter() = default;

void CdxKeySorter::expect(std::uint64_t pairs)
{
    if (count_ == 0 && runs_.empty() && capacity_ == 0) {
        runCapacity_ = static_cast<std::size_t>(std::clamp<std::uint64_t>(pairs, 16, runCapacity_));
        expected_ = true;
    }
}

// Gives the run room for one more pair: larger buffers while the run is below its full
// size (from the start when the number of pairs is known), else the run goes to the
// scratch file.
rt::Status CdxKeySorter::makeRoom()
{
    if (count_ < capacity_)
        return {};
    if (capacity_ == runCapacity_)
        return spillRun();
    const std::size_t capacity =
        expected_ ? runCapacity_ : std::min(runCapacity_, std::max<std::size_t>(capacity_ * 4, 4096));
    // Items first (8-byte aligned), then the pairs.
    const std::size_t itemWords = capacity * sizeof(SortItem) / sizeof(std::uint64_t);
    const std::size_t pairWords = (capacity * recordBytes_ + 7) / 8;
    Block block(2 * itemWords + pairWords);
    auto* items = reinterpret_cast<SortItem*>(block.words);
    auto* records = reinterpret_cast<std::uint8_t*>(block.words + 2 * itemWords);
    if (count_ > 0)
        std::memcpy(records, records_, count_ * recordBytes_);
    block_ = std::move(block);
    items_ = items;
    spare_ = items + capacity;
    records_ = records;
    capacity_ = capacity;
    return {};
}

rt::Status CdxKeySorter::add(std::string_view key, std::uint32_t recno)
{
    if (auto s = makeRoom(); !s)
        return s;
    std::uint8_t* pair = records_ + count_ * recordBytes_;
    const auto k = static_cast<std::size_t>(keyLength_);
    const std::size_t n = std::min(key.size(), k);
    std::memcpy(pair, key.data(), n);
    std::memset(pair + n, pad_, k - n);
    rt::putBe32(pair + k, recno);
    ++count_;
    ++total_;
    return {};
}

void CdxKeySorter::sortRun()
{
    const std::uint8_t* base = records_;
    for (std::size_t i = 0; i < count_; ++i)
        items_[i] = {pairPrefix(base + i * recordBytes_, recordBytes_), static_cast<std::uint32_t>(i)};
    if (radixSortByPrefix(items_, spare_, count_))
        std::swap(items_, spare_);
    if (recordBytes_ <= 8)
        return;  // the prefix held the whole pair
    const std::size_t rest = recordBytes_ - 8;
    SortItem* const end = items_ + count_;
    for (SortItem* run = items_; run != end;) {
        SortItem* runEnd = run + 1;
        while (runEnd != end && runEnd->prefix == run->prefix)
            ++runEnd;
        if (runEnd - run > 1)
            std::sort(run, runEnd, [&](const SortItem& a, const SortItem& b) {
                return std::memcmp(base + std::size_t(a.index) * recordBytes_ + 8,
                                   base + std::size_t(b.index) * recordBytes_ + 8, rest) < 0;
            });
        run = runEnd;
    }
}

rt::Status CdxKeySorter::spillRun()
{
    if (!scratch_.isOpen()) {
        auto file = rt::OsFile::createScratch(rt::scratchFolder());
        if (!file)
            return rt::failAs(file.failure(), "The keys of the new index order cannot be sorted: " + file.error());
        scratch_ = std::move(file.value());
    }
    sortRun();
    const std::size_t perChunk = std::max<std::size_t>(1, kSpillChunk / recordBytes_);
    std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[perChunk * recordBytes_]);
    Run run;
    run.offset = scratchEnd_;
    run.left = count_;
    for (std::size_t from = 0; from < count_; from += perChunk) {
        const std::size_t n = std::min(perChunk, count_ - from);
        for (std::size_t i = 0; i < n; ++i)
            std::memcpy(chunk.get() + i * recordBytes_, records_ + std::size_t(items_[from + i].index) * recordBytes_,
                        recordBytes_);
        if (auto s = scratch_.writeAt(scratchEnd_, chunk.get(), n * recordBytes_); !s)
            return rt::failAs(s.failure(), "The keys of the new index order cannot be sorted: " + s.error());
        scratchEnd_ += n * recordBytes_;
    }
    runs_.push_back(std::move(run));
    count_ = 0;
    return {};
}

rt::Status CdxKeySorter::finish()
{
    if (finished_)
        return {};
    sortRun();
    memoryAt_ = 0;
    const std::size_t perRun =
        runs_.empty() ? 0 : std::max<std::size_t>(16, kMergeBytes / (runs_.size() * recordBytes_));
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        runs_[i].buffer.reset(new std::uint8_t[perRun * recordBytes_]);
        runs_[i].capacity = perRun;
        if (auto s = refill(runs_[i]); !s)
            return s;
        if (runs_[i].have > 0)
            heap_.push_back(headOf(i));
    }
    if (count_ > 0)
        heap_.push_back(headOf(runs_.size()));
    for (std::size_t i = heap_.size() / 2; i-- > 0;)
        siftDown(i);
    finished_ = true;
    return {};
}

rt::Status CdxKeySorter::refill(Run& run)
{
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(run.left, run.capacity));
    run.at = 0;
    run.have = n;
    if (n == 0)
        return {};
    if (auto s = scratch_.readExact(run.offset, run.buffer.get(), n * recordBytes_); !s)
        return rt::failAs(s.failure(), "The keys of the new index order cannot be read back: " + s.error());
    run.offset += n * recordBytes_;
    run.left -= n;
    return {};
}

const std::uint8_t* CdxKeySorter::head(std::size_t source) const
{
    if (source == runs_.size())
        return records_ + std::size_t(items_[memoryAt_].index) * recordBytes_;
    const Run& run = runs_[source];
    return run.buffer.get() + run.at * recordBytes_;
}

CdxKeySorter::Head CdxKeySorter::headOf(std::size_t source) const
{
    const std::uint8_t* pair = head(source);
    if (source == runs_.size())
        return {items_[memoryAt_].prefix, pair, source};
    return {pairPrefix(pair, recordBytes_), pair, source};
}

bool CdxKeySorter::less(const Head& a, const Head& b) const
{
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix;
    return recordBytes_ > 8 && std::memcmp(a.pair + 8, b.pair + 8, recordBytes_ - 8) < 0;
}

void CdxKeySorter::siftDown(std::size_t at)
{
    const std::size_t n = heap_.size();
    for (;;) {
        std::size_t least = at;
        const std::size_t left = 2 * at + 1;
        if (left < n && less(heap_[left], heap_[least]))
            least = left;
        if (left + 1 < n && less(heap_[left + 1], heap_[least]))
            least = left + 1;
        if (least == at)
            return;
        std::swap(heap_[at], heap_[least]);
        at = least;
    }
}

rt::Result<const std::uint8_t*> CdxKeySorter::next()
{
    if (!finished_)
        if (auto s = finish(); !s)
            return s.failure();
    if (started_ && !heap_.empty()) {
        // Move the source of the pair handed out last to its next pair.
        const std::size_t source = heap_.front().source;
        bool more = false;
        if (source == runs_.size()) {
            more = ++memoryAt_ < count_;
        } else {
            Run& run = runs_[source];
            if (++run.at == run.have)
                if (auto s = refill(run); !s)
                    return s.failure();
            more = run.at < run.have;
        }
        if (more)
            heap_.front() = headOf(source);
        else {
            heap_.front() = heap_.back();
            heap_.pop_back();
        }
        if (heap_.size() > 1)
            siftDown(0);
    }
    started_ = true;
    if (heap_.empty())
        return static_cast<const std::uint8_t*>(nullptr);
    return heap_.front().pair;
}

}  // namespace velm::xbase
