// Building a tag in one pass over its keys in index order: leaves are filled left to right,
// and each finished node hands its last key up to the node being filled one level above,
// so the tree grows bottom-up with one open node per level and nothing held per key. The
// pages go to the end of the file through a window of neighbouring pages written at once;
// the tag header is written last, and the tag becomes part of the index only when the
// caller enters it in the tag directory after that.

#include "platform/xbase/cdx_impl.h"
#include "platform/xbase/cdx_key_sorter.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace velm::xbase {

using namespace cdx;

namespace {

// Pages written at once.
constexpr std::size_t kWindowPages = 256;

// Places the pages of the new tag at the end of the file. Pages are numbered in the order
// they are started; a node is written when it is full, which for a node above the leaves
// is long after the pages started after it. Those later pages go out with the window they
// lie in, holding zeros where an unfinished node will go; the node is written on its own
// when it is finished.
class PageWriter {
public:
    PageWriter(rt::OsFile& file, std::uint64_t start) : file_(file), next_(start), windowStart_(start)
    {
        window_.resize(kWindowPages * kPageSize);
    }

    rt::Result<std::uint32_t> allocate()
    {
        if (next_ + kPageSize > 0xFFFFFFFFull)
            return rt::fail("die Indexdatei w\xFCrde gr\xF6\xDF" "er als 4 GB");
        if (next_ >= windowStart_ + window_.size()) {
            if (auto s = flush(); !s)
                return s.failure();
            windowStart_ = next_;
        }
        const auto offset = static_cast<std::uint32_t>(next_);
        std::memset(window_.data() + (offset - windowStart_), 0, kPageSize);
        next_ += kPageSize;
        return offset;
    }

    rt::Status put(std::uint32_t offset, const std::uint8_t* page)
    {
        if (offset >= windowStart_) {
            std::memcpy(window_.data() + (offset - windowStart_), page, kPageSize);
            return {};
        }
        return file_.writeAt(offset, page, kPageSize);
    }

    // Writes the pages of the window started so far.
    rt::Status flush()
    {
        if (next_ <= windowStart_)
            return {};
        return file_.writeAt(windowStart_, window_.data(), static_cast<std::size_t>(next_ - windowStart_));
    }

    std::uint64_t end() const { return next_; }

private:
    rt::OsFile& file_;
    std::uint64_t next_;
    std::uint64_t windowStart_;
    std::vector<std::uint8_t> window_;
};

// The leaf being filled, written straight into its page: entries from the front, the
// bytes of each key that the key before it does not share, and that are not trailing
// padding, from the back. Every leaf of the new tag takes the entry width of the tag's
// largest record number, so that an entry is final once written.
class LeafWriter {
public:
    LeafWriter(int keyLength, std::uint8_t pad, std::uint32_t maxRecno)
        : k_(keyLength), pad_(pad), widths_(leafWidths(keyLength, maxRecno)),
          last_(static_cast<std::size_t>(keyLength) + 16)
    {}

    int count() const { return count_; }
    std::uint32_t lastRecno() const { return lastRecno_; }

    // The key added last, with its padding.
    const std::uint8_t* lastKey()
    {
        std::memset(last_.data() + lastEnd_, pad_, static_cast<std::size_t>(k_ - lastEnd_));
        return last_.data();
    }

    void reset()
    {
        count_ = 0;
        dataStart_ = static_cast<int>(kPageSize);
    }

    // Adds the pair to the leaf in `page` when it fits (an empty leaf always takes it).
    // `key` holds the key without its trailing padding, `keyEnd` bytes, and may be read 15
    // bytes past them.
    bool tryAdd(std::uint8_t* page, const std::uint8_t* key, int keyEnd, std::uint32_t recno)
    {
        const int dup = count_ == 0 ? 0 : commonPrefix(key, last_.data(), std::min(keyEnd, lastEnd_));
        const int stored = keyEnd - dup;
        const int entry = kLeafHeaderSize + count_ * widths_.kb;
        if (count_ > 0 && entry + widths_.kb + stored > dataStart_)
            return false;
        dataStart_ -= stored;
        std::memcpy(page + dataStart_, key + dup, static_cast<std::size_t>(stored));
        const std::uint64_t v = std::uint64_t{recno} | (std::uint64_t(dup) << widths_.recBits) |
                                (std::uint64_t(k_ - keyEnd) << (widths_.recBits + widths_.dupBits));
        if (std::endian::native == std::endian::little && entry + 8 <= dataStart_)
            std::memcpy(page + entry, &v, 8);  // the bytes past the entry are written over or cleared later
        else
            for (int b = 0; b < widths_.kb; ++b)
                page[entry + b] = static_cast<std::uint8_t>(v >> (8 * b));
        for (int b = 0; b < keyEnd; b += 16)
            std::memcpy(last_.data() + b, key + b, 16);
        lastEnd_ = keyEnd;
        lastRecno_ = recno;
        ++count_;
        return true;
    }

    // Writes bytes 12..23 of the leaf and clears its free space.
    void finish(std::uint8_t* page) const
    {
        const int entriesEnd = kLeafHeaderSize + count_ * widths_.kb;
        writeLeafHeader(page, widths_, dataStart_ - entriesEnd);
        std::memset(page + entriesEnd, 0, static_cast<std::size_t>(dataStart_ - entriesEnd));
    }

private:
    int k_;
    std::uint8_t pad_;
    LeafWidths widths_;
    std::vector<std::uint8_t> last_;  // the key added last, with room for blocks copied past it
    int lastEnd_ = 0;                 // its bytes without trailing padding
    std::uint32_t lastRecno_ = 0;
    int count_ = 0;
    int dataStart_ = static_cast<int>(kPageSize);
};

// The tree of the new tag, fed its pairs in index order.
class TreeBuilder {
public:
    TreeBuilder(PageWriter& pages, int keyLength, std::uint8_t pad, std::uint32_t maxRecno)
        : pages_(pages), k_(keyLength), leaf_(keyLength, pad, maxRecno)
    {}

    rt::Status start()
    {
        auto offset = pages_.allocate();
        if (!offset)
            return offset.failure();
        leafLevel_.offset = *offset;
        return {};
    }

    // Adds the next pair: the key without its trailing padding (`keyEnd` bytes, readable
    // 15 bytes past them) and its record number.
    rt::Status add(const std::uint8_t* key, int keyEnd, std::uint32_t recno)
    {
        if (leaf_.tryAdd(leafLevel_.page.data(), key, keyEnd, recno))
            return {};
        auto next = pages_.allocate();
        if (!next)
            return next.failure();
        if (auto s = finishLeaf(*next, false); !s)
            return s;
        leafLevel_.offset = *next;
        leaf_.reset();
        leaf_.tryAdd(leafLevel_.page.data(), key, keyEnd, recno);
        return {};
    }

    // Finishes the last node of every level; returns the root's offset.
    rt::Result<std::uint32_t> finish()
    {
        const bool leafIsRoot = leafLevel_.finished == 0;
        if (auto s = finishLeaf(kNoPage, leafIsRoot); !s)
            return s.failure();
        if (leafIsRoot)
            return leafLevel_.left;
        for (std::size_t level = 0; level < interior_.size(); ++level) {
            const bool isRoot = interior_[level].finished == 0;
            if (auto s = finishInterior(level, kNoPage, isRoot); !s)
                return s.failure();
            if (isRoot)
                return interior_[level].left;
        }
        return rt::fail("der Indexbaum hat keine Wurzel");  // not reached: the top level has one node
    }

private:
    struct Level {
        std::uint32_t offset = kNoPage;  // the node being filled
        std::uint32_t left = kNoPage;    // the last node finished
        std::size_t finished = 0;        // nodes finished
        int count = 0;                   // entries in the node being filled (interior)
        std::array<std::uint8_t, kPageSize> page{};
    };

    rt::Status finishLeaf(std::uint32_t right, bool isRoot)
    {
        Level& level = leafLevel_;
        const auto attributes = static_cast<std::uint16_t>(kAttrLeaf | (isRoot ? kAttrRoot : 0));
        writeNodeHeader(level.page.data(),
                        NodeHeader{attributes, static_cast<std::uint16_t>(leaf_.count()), level.left, right});
        leaf_.finish(level.page.data());
        if (auto s = pages_.put(level.offset, level.page.data()); !s)
            return s;
        level.left = level.offset;
        ++level.finished;
        if (isRoot)
            return {};
        return addEntry(0, leaf_.lastKey(), leaf_.lastRecno(), level.offset);
    }

    // Enters a finished child in the node being filled at interior level `at`.
    rt::Status addEntry(std::size_t at, const std::uint8_t* key, std::uint32_t recno, std::uint32_t child)
    {
        if (at == interior_.size()) {
            if (interior_.size() + 1 >= static_cast<std::size_t>(kMaxTreeDepth))
                return rt::fail("der Indexbaum w\xFCrde zu tief");
            auto offset = pages_.allocate();
            if (!offset)
                return offset.failure();
            interior_.emplace_back();
            interior_.back().offset = *offset;
        }
        if (interior_[at].count == maxInteriorKeys(k_)) {
            auto next = pages_.allocate();
            if (!next)
                return next.failure();
            if (auto s = finishInterior(at, *next, false); !s)
                return s;
            interior_[at].offset = *next;
            interior_[at].count = 0;
        }
        Level& level = interior_[at];
        std::uint8_t* entry = level.page.data() + kNodeHeaderSize + level.count * (k_ + 8);
        std::memcpy(entry, key, static_cast<std::size_t>(k_));
        putBe32(entry + k_, recno);
        putBe32(entry + k_ + 4, child);
        ++level.count;
        return {};
    }

    rt::Status finishInterior(std::size_t at, std::uint32_t right, bool isRoot)
    {
        Level& level = interior_[at];
        std::uint8_t* page = level.page.data();
        writeNodeHeader(page, NodeHeader{static_cast<std::uint16_t>(isRoot ? kAttrRoot : 0),
                                         static_cast<std::uint16_t>(level.count), level.left, right});
        const std::size_t used = kNodeHeaderSize + static_cast<std::size_t>(level.count) * (k_ + 8);
        std::memset(page + used, 0, kPageSize - used);
        if (auto s = pages_.put(level.offset, page); !s)
            return s;
        level.left = level.offset;
        ++level.finished;
        if (isRoot)
            return {};
        // The last entry of the node stands for it one level up. addEntry may add a level,
        // so nothing of `level` is used after the call.
        std::array<std::uint8_t, kMaxKeyLength + 8> last{};
        std::memcpy(last.data(), page + used - (k_ + 8), static_cast<std::size_t>(k_) + 4);
        return addEntry(at + 1, last.data(), getBe32(last.data() + k_), level.offset);
    }

    PageWriter& pages_;
    int k_;
    LeafWriter leaf_;
    Level leafLevel_;
    std::vector<Level> interior_;  // level 1 (above the leaves) first
};

// Feeds the tree the sorted pairs; a unique tag keeps the first pair (lowest record
// number) of each key.
class TagSink : public CdxKeySorter::Sink {
public:
    TagSink(TreeBuilder& tree, bool unique) : tree_(tree), unique_(unique) {}

    rt::Status take(const std::uint8_t* key, int keyEnd, std::uint32_t recno) override
    {
        if (unique_) {
            // Keys without their padding are alike exactly when the padded keys are.
            // An empty key (all padding) has no bytes to compare, and an empty previous
            // key has no buffer to compare them with.
            if (previousEnd_ == keyEnd && std::equal(key, key + keyEnd, previous_.begin()))
                return {};
            previous_.assign(key, key + keyEnd);
            previousEnd_ = keyEnd;
        }
        return tree_.add(key, keyEnd, recno);
    }

private:
    TreeBuilder& tree_;
    bool unique_;
    std::vector<std::uint8_t> previous_;
    int previousEnd_ = -1;  // no key yet
};

}  // namespace

rt::Result<std::uint32_t> CdxIndex::Impl::buildTag(const CdxTagSpec& spec, CdxKeySorter& keys)
{
    const int k = spec.keyLength;
    if (keys.keyLength() != k)
        return rt::fail("die Schl\xFCssel der Sortierung " + spec.name + " haben die falsche L\xE4nge");
    if (fileEnd % kPageSize != 0)
        return rt::fail("die Gr\xF6\xDF" "e der Indexdatei ist kein Vielfaches von 512");
    if (auto s = keys.finish(); !s)
        return s.failure();

    const std::uint64_t headerOffset = fileEnd;
    PageWriter pages(file, headerOffset + kTagHeaderSize);
    TreeBuilder tree(pages, k, keys.padByte(), keys.maxRecno());
    if (auto s = tree.start(); !s)
        return s.failure();
    TagSink sink(tree, spec.unique);
    if (auto s = keys.drain(sink); !s)
        return s.failure();
    auto root = tree.finish();
    if (!root)
        return root.failure();
    if (auto s = pages.flush(); !s)
        return s.failure();

    TagHeader header;
    header.root = *root;
    header.keyLength = k;
    header.options = static_cast<std::uint8_t>(kOptCompact | kOptCompound | (spec.unique ? kOptUnique : 0) |
                                               (spec.forExpression.empty() ? 0 : kOptFor));
    header.descending = spec.descending;
    header.keyExpression = spec.keyExpression;
    header.forExpression = spec.forExpression;
    std::array<std::uint8_t, kTagHeaderSize> headerBytes{};
    writeTagHeader(headerBytes.data(), header);
    if (auto s = file.writeAt(headerOffset, headerBytes.data(), headerBytes.size()); !s)
        return s.failure();
    fileEnd = pages.end();
    modified = true;
    return static_cast<std::uint32_t>(headerOffset);
}

}  // namespace velm::xbase
