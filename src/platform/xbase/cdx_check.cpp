// Structural check of the trees in an index file: key order within and across leaves,
// every subtree within the range its parent's entries give it, one depth for all leaves,
// sibling links on every level, no page used twice, a sound free list.
//
// An interior entry holds the last pair of its child's subtree; an entry above that pair
// is accepted as sound when the child's keys still lie above the entry before it. Our
// writer leaves such an entry only on disk, between writing a raised parent entry and the
// child's new last key (see writeTurn). Any engine descends by the first entry not below
// the key it looks for, so it reaches the one child whose range holds that key; a key
// between the child's last pair and the entry is not in the tag, and the leaf search ends
// past the child's last entry: our seek goes on to the right sibling, and an engine that
// stops there instead reports "not found" just as rightly (only a soft seek would land at
// the end rather than on the next key). An engine inserting into that range appends to
// the child and keeps the tree ordered whether or not it writes the exact entry.

#include "platform/xbase/cdx_impl.h"

#include <array>
#include <functional>

namespace velm::xbase {

using namespace cdx;

rt::Status CdxIndex::Impl::checkTree(const CdxTree& tree, std::optional<std::uint32_t> recordCount,
                                     std::vector<bool>& seen, std::uint64_t* keys,
                                     const CdxIndex::EntryVisitor* entry)
{
    const int k = tree.keyLength;
    const int maxKeys = maxInteriorKeys(k);
    auto root = rootOf(tree);
    if (!root)
        return root.failure();

    // Each level's nodes are met left to right, so its sibling links are checked on the
    // way: a node's left link leads to the node met before it on its level, that node's
    // right link to it, and the last node's right link nowhere. The first fault of each
    // level is reported once the walk found nothing worse, the upper levels first. With
    // every level's links sound, the chain of leaves is the tree's leaves in order, so
    // a count along it gives the keys counted here.
    struct LevelLinks {
        std::uint32_t last = kNoPage;  // the node met last on the level
        std::uint32_t lastRight = kNoPage;
        std::uint32_t fault = kNoPage;  // the first node with a wrong link
        bool met = false;
        void note(std::uint32_t node)
        {
            if (fault == kNoPage)
                fault = node;
        }
    };
    std::array<LevelLinks, kMaxTreeDepth> levels;
    int leafDepth = -1;
    std::vector<std::uint8_t> previousKey(static_cast<std::size_t>(k));
    std::uint32_t previousRecno = 0;
    bool hasPrevious = false;
    std::uint64_t total = 0;
    LeafKeys leaf;
    InteriorEntries entries;

    // A subtree's pairs lie above (lowKey, lowRecno) (the entry before it in its parent, if
    // any) and at or below (highKey, highRecno) (its own entry, if any).
    struct Range {
        const std::uint8_t* lowKey = nullptr;
        std::uint32_t lowRecno = 0;
        const std::uint8_t* highKey = nullptr;
        std::uint32_t highRecno = 0;
        bool above(const std::uint8_t* key, std::uint32_t recno, int k) const
        {
            return lowKey == nullptr || comparePairs(key, recno, lowKey, lowRecno, k) > 0;
        }
        bool within(const std::uint8_t* key, std::uint32_t recno, int k) const
        {
            return highKey == nullptr || comparePairs(key, recno, highKey, highRecno, k) <= 0;
        }
    };
    std::function<rt::Status(std::uint32_t, int, const Range&)> walk = [&](std::uint32_t offset, int depth,
                                                                           const Range& range) -> rt::Status {
        if (depth >= kMaxTreeDepth)
            return rt::fail("Baum zu tief");
        trimDuringWalk();  // the nodes above hold their entries as copies
        auto p = nodePage(offset);
        if (!p)
            return p.failure();
        const std::size_t slot = offset / kPageSize;
        if (slot >= seen.size() || seen[slot])
            return rt::fail("Seite doppelt benutzt");
        seen[slot] = true;
        const NodeHeader h = readNodeHeader(*p);
        if (h.isRoot() != (depth == 0))
            return rt::fail("falsche Wurzelmarke");
        LevelLinks& level = levels[static_cast<std::size_t>(depth)];
        if (level.met && level.lastRight != offset)
            level.note(level.last);
        if (h.left != (level.met ? level.last : kNoPage))
            level.note(offset);
        level.met = true;
        level.last = offset;
        level.lastRight = h.right;

        if (h.isLeaf()) {
            if (leafDepth < 0)
                leafDepth = depth;
            if (leafDepth != depth)
                return rt::fail("Bl\xE4tter in verschiedener Tiefe");
            if (auto s = decodeLeaf(*p, k, tree.pad, leaf); !s)
                return rt::fail(s.error());
            if (leaf.size() == 0 && depth != 0)
                return rt::fail("leeres Blatt");
            for (std::size_t i = 0; i < leaf.size(); ++i) {
                const std::uint32_t r = leaf.recnos[i];
                if (recordCount && (r == 0 || r > *recordCount))
                    return rt::fail("eine Satznummer au\xDF" "erhalb der Tabelle");
                if (hasPrevious) {
                    const int c = comparePairs(previousKey.data(), previousRecno, leaf.key(i), r, k);
                    if (c >= 0)
                        return rt::fail("Schl\xFCssel in falscher Reihenfolge");
                    if (tree.unique && std::memcmp(previousKey.data(), leaf.key(i), k) == 0)
                        return rt::fail("doppelter Schl\xFCssel in einer eindeutigen Sortierung");
                }
                std::memcpy(previousKey.data(), leaf.key(i), static_cast<std::size_t>(k));
                previousRecno = r;
                hasPrevious = true;
                if (entry)
                    (*entry)(leaf.key(i), r);
            }
            if (leaf.size() > 0 && !range.within(leaf.key(leaf.size() - 1), leaf.recnos.back(), k))
                return rt::fail("der Eintrag der Elternseite liegt unter dem letzten Schl\xFCssel seines Blattes");
            if (leaf.size() > 0 && !range.above(leaf.key(0), leaf.recnos[0], k))
                return rt::fail("ein Schl\xFCssel liegt nicht \xFC" "ber dem Eintrag der Elternseite vor seinem Blatt");
            total += leaf.size();
            return {};
        }

        if (h.count == 0 || h.count > maxKeys)
            return rt::fail("ung\xFCltige Schl\xFCsselanzahl");
        InteriorEntries own;
        readInterior(*p, k, h.count, own);
        for (std::size_t i = 1; i < own.size(); ++i)
            if (comparePairs(own.key(i - 1), own.recnos[i - 1], own.key(i), own.recnos[i], k) >= 0)
                return rt::fail("innere Schl\xFCssel in falscher Reihenfolge");
        if (!range.within(own.key(own.size() - 1), own.recnos.back(), k))
            return rt::fail("der Eintrag der Elternseite liegt unter dem letzten Schl\xFCssel ihres Kindes");
        if (!range.above(own.key(0), own.recnos[0], k))
            return rt::fail("ein Eintrag liegt nicht \xFC" "ber dem Eintrag der Elternseite vor seinem Knoten");
        for (std::size_t i = 0; i < own.size(); ++i) {
            const Range child{i > 0 ? own.key(i - 1) : range.lowKey,
                              i > 0 ? own.recnos[i - 1] : range.lowRecno, own.key(i), own.recnos[i]};
            if (auto s = walk(own.children[i], depth + 1, child); !s)
                return s;
        }
        return {};
    };
    if (auto s = walk(*root, 0, Range{}); !s)
        return s;

    for (LevelLinks& level : levels) {
        if (level.met && level.lastRight != kNoPage)
            level.note(level.last);
        if (level.fault != kNoPage)
            return rt::fail("zerrissene Verkettung der Nachbarseiten");
    }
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
            return rt::fail("Freiliste: " + p.error());
        const std::size_t slot = offset / kPageSize;
        if (slot >= seen.size() || seen[slot])
            return rt::fail("die Freiliste erreicht eine benutzte Seite");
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
        return rt::fail("Verzeichnis der Sortierungen: " + s.error());
    for (const CdxTagInfo& tag : m.tagList) {
        for (std::uint32_t half : {0u, 1u}) {
            const std::size_t slot = tag.headerOffset / kPageSize + half;
            if (slot >= seen.size() || seen[slot])
                return rt::fail("Sortierung " + tag.name + ": Kopfseite doppelt benutzt");
            seen[slot] = true;
        }
        const CdxTree tree{tag.headerOffset, tag.keyLength, padByteFor(tag.keyType), tag.unique};
        if (auto s = m.checkTree(tree, recordCount, seen, nullptr); !s)
            return rt::fail("Sortierung " + tag.name + ": " + s.error());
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
    const auto damaged = [](const std::string& what) {
        return rt::fail(rt::ErrorKind::Damaged, "Wurzelseite: " + what);
    };
    auto root = m.rootOf(*tree);
    if (!root)
        return rt::fail(rt::ErrorKind::Damaged, "Wurzelseite: " + root.error());
    auto p = m.nodePage(*root);
    if (!p)
        return damaged(p.error());
    const NodeHeader h = readNodeHeader(*p);
    if (!h.isRoot())
        return damaged("nicht als Wurzel markiert");
    const int k = tree->keyLength;
    if (h.isLeaf()) {
        LeafKeys leaf;
        if (auto s = decodeLeaf(*p, k, tree->pad, leaf); !s)
            return damaged(s.error());
        for (std::size_t i = 0; i < leaf.size(); ++i) {
            if (recordCount && (leaf.recnos[i] == 0 || leaf.recnos[i] > *recordCount))
                return damaged("eine Satznummer au\xDF" "erhalb der Tabelle");
            if (i > 0 &&
                comparePairs(leaf.key(i - 1), leaf.recnos[i - 1], leaf.key(i), leaf.recnos[i], k) >= 0)
                return damaged("Schl\xFCssel in falscher Reihenfolge");
        }
        return {};
    }
    if (h.count == 0 || h.count > maxInteriorKeys(k))
        return damaged("ung\xFCltige Schl\xFCsselanzahl");
    InteriorEntries entries;
    readInterior(*p, k, h.count, entries);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (recordCount && entries.recnos[i] > *recordCount)
            return damaged("eine Satznummer au\xDF" "erhalb der Tabelle");
        if (i > 0 && comparePairs(entries.key(i - 1), entries.recnos[i - 1], entries.key(i),
                                  entries.recnos[i], k) >= 0)
            return damaged("Schl\xFCssel in falscher Reihenfolge");
    }
    return {};
}

rt::Status CdxIndex::checkTag(int tag, std::optional<std::uint32_t> recordCount, const EntryVisitor& entry)
{
    CdxOperation op(*impl_, false);
    if (!op.status())
        return op.status();
    auto tree = impl_->tree(tag);
    if (!tree)
        return tree.failure();
    std::vector<bool> seen(static_cast<std::size_t>(impl_->fileEnd / kPageSize), false);
    return impl_->checkTree(*tree, recordCount, seen, nullptr, entry ? &entry : nullptr);
}

}  // namespace velm::xbase
