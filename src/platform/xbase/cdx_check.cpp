// Structural check of the trees in an index file: key order within and across leaves,
// interior entries equal to the last pair of their child, one depth for all leaves,
// sibling links on every level, no page used twice, a sound free list.

#include "platform/xbase/cdx_impl.h"

#include <functional>

namespace velm::xbase {

using namespace cdx;

namespace {

std::string at(std::uint32_t offset)
{
    return " (page at " + std::to_string(offset) + ")";
}

}  // namespace

rt::Status CdxIndex::Impl::checkTree(const CdxTree& tree, std::optional<std::uint32_t> recordCount,
                                     std::vector<bool>& seen, std::uint64_t* keys)
{
    const int k = tree.keyLength;
    const int maxKeys = maxInteriorKeys(k);
    auto root = rootOf(tree);
    if (!root)
        return root.failure();

    std::vector<std::vector<std::uint32_t>> levels;
    int leafDepth = -1;
    std::vector<std::uint8_t> previousKey(static_cast<std::size_t>(k));
    std::uint32_t previousRecno = 0;
    bool hasPrevious = false;
    std::uint64_t total = 0;
    LeafKeys leaf;
    InteriorEntries entries;

    std::function<rt::Status(std::uint32_t, int, const std::uint8_t*, std::uint32_t)> walk =
        [&](std::uint32_t offset, int depth, const std::uint8_t* lastKey,
            std::uint32_t lastRecno) -> rt::Status {
        if (depth >= kMaxTreeDepth)
            return rt::fail("tree too deep" + at(offset));
        auto p = nodePage(offset);
        if (!p)
            return p.failure();
        const std::size_t slot = offset / kPageSize;
        if (slot >= seen.size() || seen[slot])
            return rt::fail("page used twice" + at(offset));
        seen[slot] = true;
        const NodeHeader h = readNodeHeader(*p);
        if (h.isRoot() != (depth == 0))
            return rt::fail("wrong root flag" + at(offset));
        if (levels.size() <= static_cast<std::size_t>(depth))
            levels.resize(depth + 1);
        levels[depth].push_back(offset);

        if (h.isLeaf()) {
            if (leafDepth < 0)
                leafDepth = depth;
            if (leafDepth != depth)
                return rt::fail("leaves at different depths" + at(offset));
            if (auto s = decodeLeaf(*p, k, tree.pad, leaf); !s)
                return rt::fail(s.error() + at(offset));
            if (leaf.size() == 0 && depth != 0)
                return rt::fail("empty leaf" + at(offset));
            for (std::size_t i = 0; i < leaf.size(); ++i) {
                const std::uint32_t r = leaf.recnos[i];
                if (recordCount && (r == 0 || r > *recordCount))
                    return rt::fail("record number " + std::to_string(r) + " out of range" + at(offset));
                if (hasPrevious) {
                    const int c = comparePairs(previousKey.data(), previousRecno, leaf.key(i), r, k);
                    if (c >= 0)
                        return rt::fail("keys out of order" + at(offset));
                    if (tree.unique && std::memcmp(previousKey.data(), leaf.key(i), k) == 0)
                        return rt::fail("duplicate key in a unique tag" + at(offset));
                }
                std::memcpy(previousKey.data(), leaf.key(i), static_cast<std::size_t>(k));
                previousRecno = r;
                hasPrevious = true;
            }
            if (lastKey != nullptr && leaf.size() > 0 &&
                comparePairs(lastKey, lastRecno, leaf.key(leaf.size() - 1), leaf.recnos.back(), k) != 0)
                return rt::fail("parent entry does not match the last key of its leaf" + at(offset));
            total += leaf.size();
            return {};
        }

        if (h.count == 0 || h.count > maxKeys)
            return rt::fail("invalid key count" + at(offset));
        InteriorEntries own;
        readInterior(*p, k, h.count, own);
        for (std::size_t i = 1; i < own.size(); ++i)
            if (comparePairs(own.key(i - 1), own.recnos[i - 1], own.key(i), own.recnos[i], k) >= 0)
                return rt::fail("interior keys out of order" + at(offset));
        if (lastKey != nullptr &&
            comparePairs(lastKey, lastRecno, own.key(own.size() - 1), own.recnos.back(), k) != 0)
            return rt::fail("parent entry does not match the last key of its child" + at(offset));
        for (std::size_t i = 0; i < own.size(); ++i)
            if (auto s = walk(own.children[i], depth + 1, own.key(i), own.recnos[i]); !s)
                return s;
        return {};
    };
    if (auto s = walk(*root, 0, nullptr, 0); !s)
        return s;

    for (const auto& nodes : levels) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            auto p = nodePage(nodes[i]);
            if (!p)
                return p.failure();
            const NodeHeader h = readNodeHeader(*p);
            const std::uint32_t left = i > 0 ? nodes[i - 1] : kNoPage;
            const std::uint32_t right = i + 1 < nodes.size() ? nodes[i + 1] : kNoPage;
            if (h.left != left || h.right != right)
                return rt::fail("broken sibling links" + at(nodes[i]));
        }
    }
    auto counted = count(tree);
    if (!counted)
        return counted.failure();
    if (*counted != total)
        return rt::fail("key count along the leaves differs from the tree");
    if (keys != nullptr)
        *keys = total;
    return {};
}

rt::Status CdxIndex::Impl::collectPages(const CdxTree& tree, std::vector<std::uint32_t>& pages)
{
    std::vector<bool> seen(static_cast<std::size_t>(fileEnd / kPageSize), false);
    if (auto s = checkTree(tree, std::nullopt, seen, nullptr); !s)
        return s;
    for (std::size_t slot = 0; slot < seen.size(); ++slot)
        if (seen[slot])
            pages.push_back(static_cast<std::uint32_t>(slot * kPageSize));
    return {};
}

rt::Status CdxIndex::Impl::checkFreeList(std::vector<bool>& seen)
{
    std::uint32_t offset = freeHead;
    while (offset != 0 && offset != kNoPage) {
        auto p = nodePage(offset);
        if (!p)
            return rt::fail("free list: " + p.error());
        const std::size_t slot = offset / kPageSize;
        if (slot >= seen.size() || seen[slot])
            return rt::fail("free list reaches a used page" + at(offset));
        seen[slot] = true;
        offset = getLe32(*p);
    }
    return {};
}

rt::Status CdxIndex::check(std::optional<std::uint32_t> recordCount)
{
    CdxOperation op(*impl_, false);
    if (!op.status())
        return op.status();
    Impl& m = *impl_;
    if (auto s = m.loadTags(); !s)
        return s;
    std::vector<bool> seen(static_cast<std::size_t>(m.fileEnd / kPageSize), false);
    seen[0] = seen[1] = true;
    if (auto s = m.checkTree(Impl::directory(), std::nullopt, seen, nullptr); !s)
        return rt::fail("tag directory: " + s.error());
    for (const CdxTagInfo& tag : m.tagList) {
        for (std::uint32_t half : {0u, 1u}) {
            const std::size_t slot = tag.headerOffset / kPageSize + half;
            if (slot >= seen.size() || seen[slot])
                return rt::fail("tag " + tag.name + ": header page used twice");
            seen[slot] = true;
        }
        const CdxTree tree{tag.headerOffset, tag.keyLength, padByteFor(tag.keyType), tag.unique};
        if (auto s = m.checkTree(tree, recordCount, seen, nullptr); !s)
            return rt::fail("tag " + tag.name + ": " + s.error());
    }
    return m.checkFreeList(seen);
}

// The root page alone: marked as root, a sound node, its keys in ascending order, its
// record numbers within 1..recordCount (when given).
rt::Status CdxIndex::checkRoot(int tag, std::optional<std::uint32_t> recordCount)
{
    CdxOperation op(*impl_, false);
    if (!op.status())
        return op.status();
    Impl& m = *impl_;
    auto tree = m.tree(tag);
    if (!tree)
        return tree.failure();
    const auto damaged = [](const std::string& what, std::uint32_t offset) {
        return rt::fail(rt::ErrorKind::Damaged, "root: " + what + at(offset));
    };
    auto root = m.rootOf(*tree);
    if (!root)
        return rt::fail(rt::ErrorKind::Damaged, "root: " + root.error());
    auto p = m.nodePage(*root);
    if (!p)
        return damaged(p.error(), *root);
    const NodeHeader h = readNodeHeader(*p);
    if (!h.isRoot())
        return damaged("not marked as root", *root);
    const int k = tree->keyLength;
    if (h.isLeaf()) {
        LeafKeys leaf;
        if (auto s = decodeLeaf(*p, k, tree->pad, leaf); !s)
            return damaged(s.error(), *root);
        for (std::size_t i = 0; i < leaf.size(); ++i) {
            if (recordCount && (leaf.recnos[i] == 0 || leaf.recnos[i] > *recordCount))
                return damaged("record number " + std::to_string(leaf.recnos[i]) + " out of range", *root);
            if (i > 0 &&
                comparePairs(leaf.key(i - 1), leaf.recnos[i - 1], leaf.key(i), leaf.recnos[i], k) >= 0)
                return damaged("keys out of order", *root);
        }
        return {};
    }
    if (h.count == 0 || h.count > maxInteriorKeys(k))
        return damaged("invalid key count", *root);
    InteriorEntries entries;
    readInterior(*p, k, h.count, entries);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (recordCount && entries.recnos[i] > *recordCount)
            return damaged("record number " + std::to_string(entries.recnos[i]) + " out of range", *root);
        if (i > 0 && comparePairs(entries.key(i - 1), entries.recnos[i - 1], entries.key(i),
                                  entries.recnos[i], k) >= 0)
            return damaged("keys out of order", *root);
    }
    return {};
}

rt::Status CdxIndex::checkTag(int tag, std::optional<std::uint32_t> recordCount)
{
    CdxOperation op(*impl_, false);
    if (!op.status())
        return op.status();
    auto tree = impl_->tree(tag);
    if (!tree)
        return tree.failure();
    std::vector<bool> seen(static_cast<std::size_t>(impl_->fileEnd / kPageSize), false);
    return impl_->checkTree(*tree, recordCount, seen, nullptr);
}

}  // namespace velm::xbase
