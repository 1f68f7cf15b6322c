// Sorted runs of bounded size, spilled to a scratch file and merged: see cdx_key_sorter.h.
//
// A pair is stored as the key's bytes followed by the record number big-endian, so that
// comparing the stored bytes compares (key, record number), the order of a tag's leaves.
// A run is sorted by a radix sort on its pairs' first 16 bytes (most pairs differ there)
// and pairs equal in those bytes by comparing the rest.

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

// Bytes [from, from + 8) of a pair of `size` bytes as a big-endian number, zero beyond.
std::uint64_t pairWord(const std::uint8_t* pair, std::size_t size, std::size_t from)
{
    const std::size_t n = from >= size ? 0 : std::min<std::size_t>(size - from, 8);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
        v = (v << 8) | pair[from + i];
    return n == 0 ? 0 : v << (8 * (8 - n));
}

// Sorts `items` by (high, low), least significant byte first; stable. Byte positions where
// every item holds the same byte (a common prefix, trailing blanks) cost no pass. Returns
// whether the sorted items ended up in `buffer` instead.
template <class Item>
bool radixSortByPrefix(Item* items, Item* buffer, std::size_t n)
{
    if (n < 2)
        return false;
    constexpr int kPasses = 16;
    auto digit = [](const Item& item, int pass) {
        const std::uint64_t word = pass < 8 ? item.low : item.high;
        return static_cast<std::uint8_t>(word >> (8 * (pass % 8)));
    };
    std::uint64_t highDiffers = 0;
    std::uint64_t lowDiffers = 0;
    for (std::size_t i = 0; i < n; ++i) {
        highDiffers |= items[i].high ^ items[0].high;
        lowDiffers |= items[i].low ^ items[0].low;
    }
    std::array<int, kPasses> passes{};
    std::size_t passCount = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        const std::uint64_t differs = pass < 8 ? lowDiffers : highDiffers;
        if ((differs >> (8 * (pass % 8))) & 0xFF)
            passes[passCount++] = pass;
    }
    if (passCount == 0)
        return false;
    std::vector<std::array<std::uint32_t, 256>> counts(passCount);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t p = 0; p < passCount; ++p)
            ++counts[p][digit(items[i], passes[p])];

    Item* from = items;
    Item* to = buffer;
    for (std::size_t p = 0; p < passCount; ++p) {
        auto& count = counts[p];
        std::uint32_t offset = 0;
        for (auto& c : count)
            offset += std::exchange(c, offset);
        for (std::size_t i = 0; i < n; ++i)
            to[count[digit(from[i], passes[p])]++] = from[i];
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
    if (count_ == 0 && runs_.empty())
        runCapacity_ = static_cast<std::size_t>(std::clamp<std::uint64_t>(pairs, 16, runCapacity_));
}

// Gives the run room for one more pair: larger buffers while the run is below its full
// size, else the run goes to the scratch file.
rt::Status CdxKeySorter::makeRoom()
{
    if (count_ < capacity_)
        return {};
    if (capacity_ == runCapacity_)
        return spillRun();
    const std::size_t capacity = capacity_ == 0 ? std::min<std::size_t>(runCapacity_, 4096)
                                                : std::min(runCapacity_, capacity_ * 4);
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
    for (std::size_t i = 0; i < count_; ++i) {
        const std::uint8_t* pair = base + i * recordBytes_;
        items_[i] = {pairWord(pair, recordBytes_, 0), pairWord(pair, recordBytes_, 8), static_cast<std::uint32_t>(i)};
    }
    if (radixSortByPrefix(items_, spare_, count_))
        std::swap(items_, spare_);
    if (recordBytes_ <= 16)
        return;  // the prefix held the whole pair
    const std::size_t rest = recordBytes_ - 16;
    auto samePrefix = [](const SortItem& a, const SortItem& b) { return a.high == b.high && a.low == b.low; };
    SortItem* const end = items_ + count_;
    for (SortItem* run = items_; run != end;) {
        SortItem* runEnd = run + 1;
        while (runEnd != end && samePrefix(*run, *runEnd))
            ++runEnd;
        if (runEnd - run > 1)
            std::sort(run, runEnd, [&](const SortItem& a, const SortItem& b) {
                return std::memcmp(base + std::size_t(a.index) * recordBytes_ + 16,
                                   base + std::size_t(b.index) * recordBytes_ + 16, rest) < 0;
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
    std::vector<std::uint8_t> chunk;
    chunk.reserve(std::max(kSpillChunk, recordBytes_));
    Run run;
    run.offset = scratchEnd_;
    run.left = count_;
    for (std::size_t i = 0; i < count_; ++i) {
        const std::uint8_t* pair = records_ + std::size_t(items_[i].index) * recordBytes_;
        chunk.insert(chunk.end(), pair, pair + recordBytes_);
        if (chunk.size() + recordBytes_ > kSpillChunk || i + 1 == count_) {
            if (auto s = scratch_.writeAt(scratchEnd_, chunk.data(), chunk.size()); !s)
                return rt::failAs(s.failure(), "The keys of the new index order cannot be sorted: " + s.error());
            scratchEnd_ += chunk.size();
            chunk.clear();
        }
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
        runs_[i].buffer.resize(perRun * recordBytes_);
        if (auto s = refill(runs_[i]); !s)
            return s;
        if (runs_[i].have > 0)
            heap_.push_back(i);
    }
    if (count_ > 0)
        heap_.push_back(runs_.size());
    for (std::size_t i = heap_.size() / 2; i-- > 0;)
        siftDown(i);
    finished_ = true;
    return {};
}

rt::Status CdxKeySorter::refill(Run& run)
{
    const std::size_t capacity = run.buffer.size() / recordBytes_;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(run.left, capacity));
    run.at = 0;
    run.have = n;
    if (n == 0)
        return {};
    if (auto s = scratch_.readExact(run.offset, run.buffer.data(), n * recordBytes_); !s)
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
    return run.buffer.data() + run.at * recordBytes_;
}

bool CdxKeySorter::less(std::size_t a, std::size_t b) const
{
    return std::memcmp(head(a), head(b), recordBytes_) < 0;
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
        const std::size_t source = heap_.front();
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
        if (!more) {
            heap_.front() = heap_.back();
            heap_.pop_back();
        }
        if (!heap_.empty())
            siftDown(0);
    }
    started_ = true;
    if (heap_.empty())
        return static_cast<const std::uint8_t*>(nullptr);
    return head(heap_.front());
}

}  // namespace velm::xbase
