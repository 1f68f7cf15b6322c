// Building a tag in one pass: sort the keys, fill leaves left to right, then build each
// interior level from the last keys of the level below, and write it all at the end of
// the file in one write.

#include "platform/xbase/cdx_impl.h"

#include <algorithm>
#include <array>
#include <utility>

namespace velm::xbase {

using namespace cdx;

namespace {

// A key to sort: its first 16 bytes as two big-endian numbers decide most comparisons
// without touching the key buffer.
struct SortItem {
    std::uint64_t high;
    std::uint64_t low;
    std::uint32_t recno;
    std::uint32_t index;
};

// Bytes [from, from + 8) of a key as a big-endian number, zero beyond the key's end.
std::uint64_t keyWord(const std::uint8_t* key, int keyLength, int from)
{
    const int n = std::clamp(keyLength - from, 0, 8);
    if (n == 8) {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | key[from + i];
        return v;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | key[from + i];
    return n == 0 ? 0 : v << (8 * (8 - n));
}

// Sorts by (high, low), least significant byte first; stable. Byte positions where every
// key holds the same byte (a common prefix, trailing blanks) cost no pass and no count.
void radixSortByPrefix(LargeVector<SortItem>& items)
{
    const std::size_t n = items.size();
    if (n < 2)
        return;
    constexpr int kPasses = 16;
    auto digit = [](const SortItem& item, int pass) {
        const std::uint64_t word = pass < 8 ? item.low : item.high;
        return static_cast<std::uint8_t>(word >> (8 * (pass % 8)));
    };
    // Byte positions where some key differs from the first; only these need a pass.
    std::uint64_t highDiffers = 0;
    std::uint64_t lowDiffers = 0;
    for (const SortItem& item : items) {
        highDiffers |= item.high ^ items[0].high;
        lowDiffers |= item.low ^ items[0].low;
    }
    std::vector<int> passes;
    for (int pass = 0; pass < kPasses; ++pass) {
        const std::uint64_t differs = pass < 8 ? lowDiffers : highDiffers;
        if ((differs >> (8 * (pass % 8))) & 0xFF)
            passes.push_back(pass);
    }
    if (passes.empty())
        return;
    std::vector<std::array<std::uint32_t, 256>> counts(passes.size());
    for (const SortItem& item : items)
        for (std::size_t p = 0; p < passes.size(); ++p)
            ++counts[p][digit(item, passes[p])];

    LargeVector<SortItem> buffer(n);
    SortItem* from = items.data();
    SortItem* to = buffer.data();
    for (std::size_t p = 0; p < passes.size(); ++p) {
        auto& count = counts[p];
        std::uint32_t offset = 0;
        for (auto& c : count)
            offset += std::exchange(c, offset);
        for (std::size_t i = 0; i < n; ++i)
            to[count[digit(from[i], passes[p])]++] = from[i];
        std::swap(from, to);
    }
    if (from != items.data())
        items.swap(buffer);
}

bool onlyPad(const std::uint8_t* bytes, std::size_t count, std::uint8_t pad)
{
    return std::all_of(bytes, bytes + count, [pad](std::uint8_t b) { return b == pad; });
}

// How many keys ahead the gather into sorted order asks for the key's cache line.
constexpr std::size_t kPrefetchAhead = 16;

// An entry passed to the level above: the last key of a node and the node's offset.
struct LevelEntry {
    const std::uint8_t* key;
    std::uint32_t recno;
    std::uint32_t child;
};

}  // namespace

rt::Result<std::uint32_t> CdxIndex::Impl::buildTag(const CdxTagSpec& spec, CdxKeyBuffer& keys)
{
    const int k = spec.keyLength;
    const std::uint8_t pad = padByteFor(spec.keyType);
    const std::uint8_t* base = keys.keys_.data();
    const std::size_t n = keys.size();

    const std::size_t rest = k > 16 ? static_cast<std::size_t>(k - 16) : 0;
    LargeVector<SortItem> items(n);
    // Per key: whether everything after the first 16 bytes is padding, so that most ties
    // in the first 16 bytes are settled without reading the key again.
    std::vector<std::uint8_t> padRest(rest != 0 ? n : 0);
    bool recnosAscending = true;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* key = base + i * k;
        items[i] = {keyWord(key, k, 0), keyWord(key, k, 8), keys.recnos_[i], static_cast<std::uint32_t>(i)};
        if (rest != 0)
            padRest[i] = onlyPad(key + 16, rest, pad);
        if (i > 0 && keys.recnos_[i] < keys.recnos_[i - 1])
            recnosAscending = false;
    }
    // The radix sort is stable, so equal prefixes keep the record order they start in.
    if (!recnosAscending)
        std::sort(items.begin(), items.end(),
                  [](const SortItem& a, const SortItem& b) { return a.recno < b.recno; });
    radixSortByPrefix(items);

    auto compareRest = [&](const SortItem& a, const SortItem& b) {
        if (padRest[a.index] && padRest[b.index])
            return 0;
        return std::memcmp(base + std::size_t(a.index) * k + 16, base + std::size_t(b.index) * k + 16, rest);
    };
    auto samePrefix = [](const SortItem& a, const SortItem& b) { return a.high == b.high && a.low == b.low; };
    if (rest != 0) {  // keys longer than the prefix: order each run of equal prefixes
        for (auto run = items.begin(); run != items.end();) {
            auto runEnd = run + 1;
            while (runEnd != items.end() && samePrefix(*run, *runEnd))
                ++runEnd;
            if (runEnd - run > 1)
                std::sort(run, runEnd, [&](const SortItem& a, const SortItem& b) {
                    const int c = compareRest(a, b);
                    return c != 0 ? c < 0 : a.recno < b.recno;
                });
            run = runEnd;
        }
    }
    auto sameKey = [&](const SortItem& a, const SortItem& b) {
        return samePrefix(a, b) && (rest == 0 || compareRest(a, b) == 0);
    };
    if (spec.unique)  // keeps the first (lowest recno) of each key
        items.erase(std::unique(items.begin(), items.end(), sameKey), items.end());

    // The keys in sorted order in one flat buffer, so that filling the leaves reads them
    // one after the other. A key held whole by its sort item (its first 16 bytes, padding
    // after them) is written from the item; only the others are read from the key buffer.
    const std::size_t kept = items.size();
    LargeVector<std::uint8_t> sorted(kept * static_cast<std::size_t>(k));
    const std::size_t prefixBytes = std::min<std::size_t>(static_cast<std::size_t>(k), 16);
    for (std::size_t i = 0; i < kept; ++i) {
        const SortItem& item = items[i];
        std::uint8_t* to = sorted.data() + i * k;
        if (rest == 0 || padRest[item.index]) {
            std::uint8_t prefix[16];
            putBe32(prefix, static_cast<std::uint32_t>(item.high >> 32));
            putBe32(prefix + 4, static_cast<std::uint32_t>(item.high));
            putBe32(prefix + 8, static_cast<std::uint32_t>(item.low >> 32));
            putBe32(prefix + 12, static_cast<std::uint32_t>(item.low));
            std::memcpy(to, prefix, prefixBytes);
            if (rest != 0)
                std::memset(to + 16, pad, rest);
            continue;
        }
        if (i + kPrefetchAhead < kept)
            __builtin_prefetch(base + std::size_t(items[i + kPrefetchAhead].index) * k);
        std::memcpy(to, base + std::size_t(item.index) * k, static_cast<std::size_t>(k));
    }

    if (fileEnd % kPageSize != 0)
        return rt::fail("index file size is not a multiple of 512");
    const std::uint64_t headerOffset = fileEnd;
    LargeVector<std::uint8_t> out(kTagHeaderSize);
    // Leaves are filled to the brim; reserve room for them and the levels above.
    const std::size_t leafEstimate = items.size() * static_cast<std::size_t>(k + 4) / 400 + 2;
    out.reserve(kTagHeaderSize + (leafEstimate + leafEstimate / 8 + 4) * kPageSize);
    auto nextOffset = [&]() { return static_cast<std::uint32_t>(headerOffset + out.size()); };
    auto newPage = [&]() {
        out.resize(out.size() + kPageSize);
        return out.size() - kPageSize;  // position in `out`
    };

    // Leaves.
    std::vector<LevelEntry> level;
    LeafBuilder builder(k, pad);
    std::uint32_t previous = kNoPage;
    auto emitLeaf = [&](bool more) {
        const std::uint32_t offset = nextOffset();
        const std::size_t at = newPage();
        NodeHeader h{kAttrLeaf, static_cast<std::uint16_t>(builder.size()), previous,
                     more ? offset + kPageSize : kNoPage};
        writeNodeHeader(out.data() + at, h);
        builder.write(out.data() + at);
        if (!builder.empty())
            level.push_back({builder.lastKey(), builder.lastRecno(), offset});
        else
            level.push_back({nullptr, 0, offset});
        previous = offset;
    };
    for (std::size_t i = 0; i < kept; ++i) {
        const std::uint8_t* key = sorted.data() + i * k;
        if (!builder.tryAdd(key, items[i].recno)) {
            emitLeaf(true);
            builder.reset();
            builder.tryAdd(key, items[i].recno);
        }
    }
    emitLeaf(false);

    // Interior levels.
    const std::size_t maxKeys = static_cast<std::size_t>(maxInteriorKeys(k));
    while (level.size() > 1) {
        std::vector<LevelEntry> up;
        previous = kNoPage;
        for (std::size_t from = 0; from < level.size(); from += maxKeys) {
            const std::size_t to = std::min(level.size(), from + maxKeys);
            const std::uint32_t offset = nextOffset();
            const std::size_t at = newPage();
            std::uint8_t* p = out.data() + at;
            NodeHeader h{0, static_cast<std::uint16_t>(to - from), previous,
                         to < level.size() ? offset + kPageSize : kNoPage};
            writeNodeHeader(p, h);
            std::uint8_t* e = p + kNodeHeaderSize;
            for (std::size_t i = from; i < to; ++i, e += k + 8) {
                std::memcpy(e, level[i].key, static_cast<std::size_t>(k));
                putBe32(e + k, level[i].recno);
                putBe32(e + k + 4, level[i].child);
            }
            up.push_back({level[to - 1].key, level[to - 1].recno, offset});
            previous = offset;
        }
        level = std::move(up);
    }
    const std::uint32_t root = level.front().child;
    std::uint8_t* rootPage = out.data() + (root - headerOffset);
    putLe16(rootPage, static_cast<std::uint16_t>(getLe16(rootPage) | kAttrRoot));

    if (headerOffset + out.size() > 0xFFFFFFFFull)
        return rt::fail("index file would exceed 4 GB");
    TagHeader header;
    header.root = root;
    header.keyLength = k;
    header.options = static_cast<std::uint8_t>(kOptCompact | kOptCompound | (spec.unique ? kOptUnique : 0) |
                                               (spec.forExpression.empty() ? 0 : kOptFor));
    header.descending = spec.descending;
    header.keyExpression = spec.keyExpression;
    header.forExpression = spec.forExpression;
    writeTagHeader(out.data(), header);

    if (auto s = file.writeAt(headerOffset, out.data(), out.size()); !s)
        return s.failure();
    fileEnd = headerOffset + out.size();
    modified = true;
    return static_cast<std::uint32_t>(headerOffset);
}

}  // namespace velm::xbase
