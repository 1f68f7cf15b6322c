// B+tree operations on one tag: descending to a key, inserting and deleting pairs with
// leaf and interior splits, sibling links and the free list, and counting entries.

#include "platform/xbase/cdx_impl.h"

namespace velm::xbase {

using namespace cdx;

namespace {

// Index of the first leaf entry that is not before the target.
std::size_t lowerBound(const LeafKeys& leaf, const CdxTarget& target)
{
    // Each round halves [lo, hi): entries before lo are known to be before the target, those from
    // hi on are not. With five entries of which three are before the target, mid goes 2, 4, 3 and
    // lo ends at 3. When every entry is before the target the result is leaf.size(), which callers
    // must test before they use it as an index.
    std::size_t lo = 0;
    std::size_t hi = leaf.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (target.before(leaf.key(mid), leaf.recnos[mid]))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Splits [0, n) into the fewest leaves that fit, balanced by bytes when two suffice.
// Gives the start index of every piece (`builder` is scratch space).
void leafPieces(const LeafKeys& leaf, int keyLength, std::uint8_t pad, LeafBuilder& builder,
                std::vector<std::size_t>& starts)
{
    // The keys are read in their given order and no piece is written here; storeLeaf builds the
    // pages later from the starts. The first start is 0 from the outset, so keys that fit in one
    // page give {0}, and piece i runs from starts[i] to starts[i + 1], or to the end for the last
    // one.
    const std::size_t n = leaf.size();
    builder.reset(keyLength, pad);
    starts.assign(1, 0);
    auto fits = [&](std::size_t from, std::size_t to) {
        builder.reset();
        for (std::size_t i = from; i < to; ++i)
            if (!builder.tryAdd(leaf.key(i), leaf.recnos[i]))
                return false;
        return true;
    };
    // Greedy fill, left to right: the fewest pieces.
    auto greedyFill = [&] {
        builder.reset();
        for (std::size_t i = 0; i < n; ++i) {
            if (!builder.tryAdd(leaf.key(i), leaf.recnos[i])) {
                // The key that did not fit opens the next piece, so it has to be added again to
                // the emptied builder; without that the following pieces would be measured one key
                // short.
                starts.push_back(i);
                builder.reset();
                builder.tryAdd(leaf.key(i), leaf.recnos[i]);
            }
        }
    };
    if (fits(0, n))
        return;
    // When the greedy fill gives two pieces, the split point nearest the middle is looked
    // for instead (a search that only small leaves afford).
    greedyFill();
    if (starts.size() > 2)
        return;
    // The greedy cut is dropped here, because it fills the left piece to the brim and leaves the
    // rest on the right. Candidates are tried outward from the middle: with n = 9 the cuts are 4,
    // 5, 3, 6, 2, 7, 1, 8, and at d = 5 both sides are out of range, which ends the search. The
    // first cut whose two halves both fit wins.
    starts.assign(1, 0);
    const std::size_t mid = n / 2;
    for (std::size_t d = 0; d < n; ++d) {
        bool tried = false;
        if (mid + d >= 1 && mid + d < n) {
            tried = true;
            if (fits(0, mid + d) && fits(mid + d, n)) {
                starts.push_back(mid + d);
                return;
            }
        }
        if (d > 0 && d < mid) {
            tried = true;
            if (fits(0, mid - d) && fits(mid - d, n)) {
                starts.push_back(mid - d);
                return;
            }
        }
        if (!tried)
            break;
    }
    greedyFill();
}

// Emptying the vectors keeps their capacity, which is why the member buffers in updateParents can
// be refilled level after level without new allocations. The key length must be set before
// appendEntry is called, since that takes it as the number of bytes to copy.
void clearEntries(InteriorEntries& entries, int keyLength)
{
    entries.keyLength = keyLength;
    entries.keys.clear();
    entries.recnos.clear();
    entries.children.clear();
}

// The three vectors grow together, so entry i of one belongs to entry i of the others. `key` must
// not point into entries.keys itself: the insert may move that buffer while it reads from it.
void appendEntry(InteriorEntries& entries, const std::uint8_t* key, std::uint32_t recno, std::uint32_t child)
{
    entries.keys.insert(entries.keys.end(), key, key + entries.keyLength);
    entries.recnos.push_back(recno);
    entries.children.push_back(child);
}

}  // namespace

// The root is looked up in the tag's header page for each descent. The value is returned as read;
// descend checks it in its loop like any child link before it loads the page.
rt::Result<std::uint32_t> CdxIndex::Impl::rootOf(const CdxTree& tree)
{
    auto p = page(tree.header);
    if (!p)
        return p.failure();
    return getLe32(*p + kHdrRoot);
}

// Returns the interior pages passed, topmost first, each with the index of the entry taken, and
// the leaf reached. The leaf is not searched, so a path says where a pair belongs, not that it is
// there. A path holds offsets and indexes only and is out of date once the tree above its leaf
// changes, so insertRun descends again for the next leaf.
rt::Result<CdxPath> CdxIndex::Impl::descend(const CdxTree& tree, const CdxTarget& target)
{
    auto root = rootOf(tree);
    if (!root)
        return root.failure();
    CdxPath path;
    std::uint32_t offset = *root;
    const int k = tree.keyLength;
    const int maxKeys = maxInteriorKeys(k);
    // The depth limit also ends a descent whose child links lead back up the tree.
    for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
        if (offset < kFirstNodeOffset || offset % kPageSize != 0)
            return damaged("ein Verweis zeigt auf keine Seite");
        // A leaf's page type is current even while its decoded form holds newer keys.
        auto p = storedPage(offset);
        if (!p)
            return p.failure();
        const NodeHeader h = readNodeHeader(*p);
        if (h.isLeaf()) {
            path.leaf = offset;
            return path;
        }
        // Both bounds matter before the search: a count above the maximum would read entries
        // beyond the page, and a count of 0 would make the clamped index below -1.
        if (h.count == 0 || h.count > maxKeys)
            return damaged("eine innere Seite hat eine ung\xFCltige Schl\xFCsselanzahl");
        int lo = 0;
        int hi = h.count;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (target.before(interiorEntry(*p, k, mid), interiorRecno(*p, k, mid)))
                lo = mid + 1;
            else
                hi = mid;
        }
        // The search finds the first entry not before the target, which is the child whose range
        // covers it. With entries 10, 20, 30 a target of 25 gives lo = 2. A target of 35 gives lo
        // = 3, which is brought back to 2: keys beyond the last entry go into the last child, and
        // so a new largest key finds its leaf.
        const int index = std::min(lo, h.count - 1);
        path.steps.push_back({offset, index});
        offset = interiorChild(*p, k, index);
    }
    return damaged("der Indexbaum ist tiefer als m\xF6glich (besch\xE4" "digte Verweise)");
}

// Finds the first pair at or after the target. The leaf reached may hold nothing that late, as
// when its parent entry is higher than its last key, so the search goes on to the right sibling
// until an entry qualifies. On success `leaf` and `header` describe the leaf in the returned
// position. A target beyond the last key gives a default CdxLeafPos.
rt::Result<CdxLeafPos> CdxIndex::Impl::locate(const CdxTree& tree, const CdxTarget& target, LeafKeys& leaf,
                                              NodeHeader& header)
{
    auto path = descend(tree, target);
    if (!path)
        return path.failure();
    std::uint32_t offset = path->leaf;
    for (std::uint64_t guard = 0; guard <= pageLimit(); ++guard) {
        if (auto s = readLeaf(tree, offset, leaf, header); !s)
            return s.failure();
        const std::size_t index = lowerBound(leaf, target);
        if (index < leaf.size())
            return CdxLeafPos{offset, static_cast<int>(index)};
        if (header.right == kNoPage)
            return CdxLeafPos{};
        offset = header.right;
    }
    return damaged("die Verkettung der Bl\xE4tter bildet eine Schleife");
}

// The leaf is not looked into, so the position has index 0 even when the tree is a single empty
// leaf; whether an entry is there is for the caller to find out.
rt::Result<CdxLeafPos> CdxIndex::Impl::firstLeaf(const CdxTree& tree)
{
    const CdxTarget start{nullptr, 0, false, 0, false};
    auto path = descend(tree, start);
    if (!path)
        return path.failure();
    return CdxLeafPos{path->leaf, 0};
}

// The descent alone is not enough: after a split whose parent entry has not reached the file, the
// new last leaf hangs only on the sibling link, so the right links are followed to their end. The
// returned index is 0, not that of the last entry; the result names the leaf.
rt::Result<CdxLeafPos> CdxIndex::Impl::lastLeaf(const CdxTree& tree)
{
    const CdxTarget end{nullptr, 0, false, 0, true};
    auto path = descend(tree, end);
    if (!path)
        return path.failure();
    std::uint32_t offset = path->leaf;
    for (std::uint64_t guard = 0;; ++guard) {
        if (guard > pageLimit())
            return damaged("die Verkettung der Bl\xE4tter bildet eine Schleife");
        auto p = nodePage(offset);
        if (!p)
            return p.failure();
        const NodeHeader h = readNodeHeader(*p);
        if (!h.isLeaf())
            return damaged("ein Blattverweis zeigt auf eine innere Seite");
        if (h.right == kNoPage)
            return CdxLeafPos{offset, 0};
        offset = h.right;
    }
}

// Steps left by checking the link from the other side. Usually the page at `left` links straight
// back to `offset` and is returned at once. If A was split into A and N while B still has A as its
// left link, the walk goes from A to N, finds that N's right link is B, and returns N, so N's keys
// are not passed over.
rt::Result<std::uint32_t> CdxIndex::Impl::leftNeighbour(std::uint32_t offset, std::uint32_t left)
{
    std::uint32_t at = left;
    for (std::uint64_t guard = 0; guard <= pageLimit(); ++guard) {
        auto p = nodePage(at);
        if (!p)
            return p.failure();
        const std::uint32_t right = readNodeHeader(*p).right;
        if (right == offset)
            return at;
        // The chain ended without coming back to `offset`, so no page to its left can be named
        // with certainty.
        if (right == kNoPage)
            return damaged("der linke Verweis eines Blattes f\xFChrt zu einem Blatt, das nicht zur\xFC" "ck verweist");
        at = right;
    }
    return damaged("die Verkettung der Bl\xE4tter bildet eine Schleife");
}

// Inserts into the decoded form of the leaf, decoding it first if need be, and leaves the page
// bytes behind until encodeDecoded brings them up to date. Returns false when the pair, or for a
// unique tag the key, is already there. `path` must come from a descent for this same target,
// because storeLeaf uses its steps when the leaf cannot simply take the key.
rt::Result<bool> CdxIndex::Impl::insertDecoded(const CdxTree& tree, const CdxPath& path,
                                               const CdxTarget& target, const std::uint8_t* key,
                                               std::uint32_t recno)
{
    const int k = tree.keyLength;
    Page* page = cached(path.leaf);
    if (!page || !page->decoded) {
        // Changed forms have to be encoded into their pages before clearDecoded drops them, or
        // their inserts would be lost.
        if (decodedCount >= kMaxDecodedLeaves) {
            if (auto s = encodeAllDecoded(); !s)
                return s.failure();
            clearDecoded();
        }
        auto fresh = newDecoded();
        DecodedLeaf& leaf = *fresh;
        leaf.pad = tree.pad;
        NodeHeader header;
        if (auto s = readLeaf(tree, path.leaf, leaf.keys, header); !s)
            return s.failure();
        // The page may not have been in the cache before readLeaf loaded it, so the pointer is
        // looked up again.
        page = cached(path.leaf);
        // Room for the inserts to come without growing the buffers each time.
        const std::size_t room = leaf.keys.size() * 2 + 16;
        leaf.keys.keys.reserve(room * static_cast<std::size_t>(k) + 16);
        leaf.keys.recnos.reserve(room);
        // A key's stored size depends on the key before it, and the first has none. The sum and
        // the largest record number are kept with the form so that the next insert can test the
        // space without building the page anew.
        for (std::size_t i = 0; i < leaf.keys.size(); ++i) {
            leaf.storedBytes +=
                storedKeyBytes(i == 0 ? nullptr : leaf.keys.key(i - 1), leaf.keys.key(i), k, tree.pad);
            leaf.maxRecno = std::max(leaf.maxRecno, leaf.keys.recnos[i]);
        }
        page->decoded = std::move(fresh);
        noteDecoded(path.leaf);
    }
    DecodedLeaf& leaf = *page->decoded;
    const std::size_t n = leaf.keys.size();
    const std::size_t index = lowerBound(leaf.keys, target);
    // For a unique tag the target carries no record number to compare, so the position found is
    // that of the first entry with this key, whatever record it belongs to.
    if (index < n && std::memcmp(leaf.keys.key(index), key, static_cast<std::size_t>(k)) == 0 &&
        (tree.unique || leaf.keys.recnos[index] == recno))
        return false;

    // A new last key changes the parents' entries, and a full leaf splits: both are left to
    // storeLeaf, which rewrites the page from these keys.
    bool simple = index < n || path.steps.empty();
    int stored = 0;
    const std::uint32_t maxRecno = std::max(leaf.maxRecno, recno);
    if (simple) {
        const std::uint8_t* previous = index == 0 ? nullptr : leaf.keys.key(index - 1);
        stored = storedKeyBytes(previous, key, k, tree.pad);
        if (index < n) {
            const std::uint8_t* next = leaf.keys.key(index);
            // The key that follows gets a new predecessor, so its stored size changes too. If the
            // new key takes 3 bytes, and the next one took 4 after its old predecessor but takes 2
            // after the new one, the leaf grows by 3 + 2 - 4 = 1 byte.
            stored += storedKeyBytes(key, next, k, tree.pad) - storedKeyBytes(previous, next, k, tree.pad);
        }
        // The widths are taken for the largest record number after the insert and counted for all
        // n + 1 entries, so one large record number can fill a leaf that has room for the key
        // bytes themselves.
        const auto kb = static_cast<std::size_t>(leafWidths(k, maxRecno).kb);
        simple = kb * (n + 1) + static_cast<std::size_t>(leaf.storedBytes + stored) <=
                 static_cast<std::size_t>(kLeafSpace);
    }
    if (simple) {
        leaf.keys.insert(index, key, recno);
        leaf.storedBytes += stored;
        leaf.maxRecno = maxRecno;
        leaf.dirty = true;
        modified = true;
        return true;
    }
    auto p = storedPage(path.leaf);
    if (!p)
        return p.failure();
    const NodeHeader header = readNodeHeader(*p);  // links and type are current
    // The swap has to come before forgetDecoded, which drops the form that `leaf` refers to. The
    // form in turn has to be gone before storeLeaf asks for the page: a changed form still
    // attached would be encoded first, now with the old contents of scratchLeaf.
    std::swap(scratchLeaf, leaf.keys);
    forgetDecoded(*page);
    scratchLeaf.insert(index, key, recno);
    if (auto s = storeLeaf(tree, path, header, scratchLeaf, index == n); !s)
        return s.failure();
    return true;
}

// Large leaves of an index opened exclusively go through their decoded form, so that a series of
// inserts does not pack and unpack the page each time. Other leaves are decoded into scratchLeaf,
// changed and stored at once. Both ways return false and change nothing when the pair, or the key
// of a unique tag, is present.
rt::Result<bool> CdxIndex::Impl::insert(const CdxTree& tree, const std::uint8_t* key, std::uint32_t recno)
{
    const CdxTarget target{key, tree.keyLength, !tree.unique, recno, false};
    auto path = descend(tree, target);
    if (!path)
        return path.failure();
    if (share == CdxShare::Exclusive) {
        if (const Page* page = cached(path->leaf); page && page->decoded)
            return insertDecoded(tree, *path, target, key, recno);
        auto p = storedPage(path->leaf);
        if (!p)
            return p.failure();
        if (readNodeHeader(*p).count >= kMinDecodedKeys)
            return insertDecoded(tree, *path, target, key, recno);
    }
    NodeHeader header;
    LeafKeys& leaf = scratchLeaf;
    if (auto s = readLeaf(tree, path->leaf, leaf, header); !s)
        return s.failure();
    const std::size_t index = lowerBound(leaf, target);
    if (index < leaf.size() &&
        std::memcmp(leaf.key(index), key, static_cast<std::size_t>(tree.keyLength)) == 0 &&
        (tree.unique || leaf.recnos[index] == recno))
        return false;
    // This is settled before the insert, which makes the leaf one entry longer. A key placed
    // behind the previous last one raises the entry for this leaf in its parent.
    const bool last = index == leaf.size();
    leaf.insert(index, key, recno);
    if (auto s = storeLeaf(tree, *path, header, leaf, last); !s)
        return s.failure();
    return true;
}

// Takes the run leaf by leaf: the leaf the first pair falls into takes every following
// pair up to its last entry (all of them for the rightmost leaf); the merged keys are
// stored at once, split into as many leaves as they need.
rt::Result<std::size_t> CdxIndex::Impl::insertRun(const CdxTree& tree,
                                                  const std::vector<CdxIndex::KeyPair>& pairs)
{
    // The pairs must come sorted by key, and by record number within a key unless the tag is
    // unique, because they are merged with the leaves in one forward pass. The result counts the
    // pairs added, without those already present or repeated in the run.
    const int k = tree.keyLength;
    const auto keyOf = [&](std::size_t j) {
        return reinterpret_cast<const std::uint8_t*>(pairs[j].first.data());
    };
    // Order of pair j against (key, recno); a unique tag orders by key alone.
    const auto compare = [&](std::size_t j, const std::uint8_t* key, std::uint32_t recno) {
        const int c = std::memcmp(keyOf(j), key, static_cast<std::size_t>(k));
        if (c != 0 || tree.unique)
            return c;
        return pairs[j].second < recno ? -1 : (pairs[j].second > recno ? 1 : 0);
    };
    std::size_t inserted = 0;
    std::size_t i = 0;
    while (i < pairs.size()) {
        const CdxTarget target{keyOf(i), k, !tree.unique, pairs[i].second, false};
        auto path = descend(tree, target);
        if (!path)
            return path.failure();
        NodeHeader header;
        LeafKeys& leaf = runLeaf;
        // Reading the page brings a decoded form into it first.
        if (auto s = readLeaf(tree, path->leaf, leaf, header); !s)
            return s.failure();
        // The page has the current keys at this point, so nothing is lost with the form; kept, it
        // would hold the old keys once storeLeaf has rewritten the page.
        forgetDecoded(*cached(path->leaf));
        const std::size_t n = leaf.size();
        // Without a right sibling there is no other leaf for larger keys, so the rest of the run
        // goes here. An empty leaf has no last key to serve as a bound, and boundKey stays null;
        // within() does not look at it when `open` is set.
        const bool open = header.right == kNoPage || n == 0;
        // The leaf takes the pairs up to its parent entry, which a writer killed before
        // writing the leaf may have left above its last key (see writeTurn).
        const std::uint8_t* boundKey = n > 0 ? leaf.key(n - 1) : nullptr;
        std::uint32_t boundRecno = n > 0 ? leaf.recnos[n - 1] : 0;
        if (!open && !path->steps.empty()) {
            const auto [node, index] = path->steps[path->steps.size() - 1];
            auto p = nodePage(node);
            if (!p)
                return p.failure();
            const std::uint8_t* entry = interiorEntry(*p, k, index);
            const std::uint32_t entryRecno = interiorRecno(*p, k, index);
            // Say the leaf ends at 40, its parent entry says 50 and the run has 45. The descent
            // leads 45 to this leaf; with 40 as the bound the leaf would take nothing and the tree
            // would be reported as damaged. The higher of the two bounds lets it in.
            if (comparePairs(entry, entryRecno, boundKey, boundRecno, k) > 0) {
                runBound.assign(entry, entry + k);
                boundKey = runBound.data();
                boundRecno = entryRecno;
            }
        }
        LeafKeys& merged = runMerged;
        merged.keyLength = k;
        merged.keys.clear();
        merged.recnos.clear();
        std::size_t a = 0;
        std::size_t j = i;
        const auto within = [&](std::size_t at) {
            return at < pairs.size() && (open || compare(at, boundKey, boundRecno) <= 0);
        };
        const auto takePair = [&](std::size_t at) {
            // A repeat of the pair just taken (of its key, for a unique tag) is skipped.
            if (merged.size() > 0 && compare(at, merged.key(merged.size() - 1), merged.recnos.back()) == 0)
                return;
            merged.keys.insert(merged.keys.end(), keyOf(at), keyOf(at) + k);
            merged.recnos.push_back(pairs[at].second);
        };
        // Leaf keys 10, 30 and pairs 20, 30, 35 in the last leaf: 10 is copied, 20 is taken, the
        // pair 30 is skipped as present, the leaf's 30 is copied, and 35 follows once the leaf is
        // used up. The result is 10, 20, 30, 35, two more than before. On a match `a` stays where
        // it is, so further repeats of that pair are skipped too.
        while (a < n || within(j)) {
            if (a < n && within(j)) {
                const int c = compare(j, leaf.key(a), leaf.recnos[a]);
                if (c == 0) {
                    ++j;  // present already
                    continue;
                }
                if (c < 0) {
                    takePair(j++);
                    continue;
                }
            }
            if (a < n) {
                merged.keys.insert(merged.keys.end(), leaf.key(a), leaf.key(a) + k);
                merged.recnos.push_back(leaf.recnos[a]);
                ++a;
            } else {
                takePair(j++);
            }
        }
        // The leaf found for a pair takes it (a sound tree leads every pair to the leaf it
        // belongs in, or to the last one): a leaf that takes none has been reached through
        // interior keys that do not match it.
        if (j == i)
            return damaged("ein innerer Schl\xFCssel f\xFChrt an seinem Blatt vorbei");
        // j is beyond i here, so each round uses up at least one pair and the outer loop ends. If
        // the merged keys are no more than the old ones, the pairs were all repeats and the page
        // is not touched.
        i = j;
        if (merged.size() == n)
            continue;
        inserted += merged.size() - n;
        const bool lastChanged =
            n == 0 || merged.recnos.back() != leaf.recnos[n - 1] ||
            std::memcmp(merged.key(merged.size() - 1), leaf.key(n - 1), static_cast<std::size_t>(k)) != 0;
        if (auto s = storeLeaf(tree, *path, header, merged, lastChanged); !s)
            return s.failure();
    }
    return inserted;
}

// Compares the record number even for a unique tag, since the caller means one particular pair.
// Unlike locate it does not go on to the right sibling: erase hands `path` to storeLeaf, and its
// steps lead to this leaf and no other. If the pair is absent the result is leaf.size(), with
// path, leaf and header filled in all the same.
rt::Result<std::size_t> CdxIndex::Impl::findPair(const CdxTree& tree, const std::uint8_t* key,
                                                  std::uint32_t recno, CdxPath& path, LeafKeys& leaf,
                                                  NodeHeader& header)
{
    const CdxTarget target{key, tree.keyLength, true, recno, false};
    auto found = descend(tree, target);
    if (!found)
        return found.failure();
    path = *found;
    if (auto s = readLeaf(tree, path.leaf, leaf, header); !s)
        return s.failure();
    const std::size_t index = lowerBound(leaf, target);
    if (index >= leaf.size() || leaf.recnos[index] != recno ||
        std::memcmp(leaf.key(index), key, static_cast<std::size_t>(tree.keyLength)) != 0)
        return leaf.size();
    return index;
}

// Overwrites scratchLeaf, so a caller must not be holding keys in it.
rt::Result<bool> CdxIndex::Impl::holds(const CdxTree& tree, const std::uint8_t* key, std::uint32_t recno)
{
    CdxPath path;
    NodeHeader header;
    auto index = findPair(tree, key, recno, path, scratchLeaf, header);
    if (!index)
        return index.failure();
    return *index < scratchLeaf.size();
}

// A missing pair is an error here, not a false result. Removing the last of 10, 20, 30 makes 20
// the last key, and the parent entry has to follow. Leaves that become small are not merged with
// their neighbours; storeLeaf gives a page back only when its last key is gone.
rt::Result<bool> CdxIndex::Impl::erase(const CdxTree& tree, const std::uint8_t* key, std::uint32_t recno)
{
    CdxPath path;
    NodeHeader header;
    LeafKeys& leaf = scratchLeaf;
    auto found = findPair(tree, key, recno, path, leaf, header);
    if (!found)
        return found.failure();
    const std::size_t index = *found;
    if (index == leaf.size())
        return damaged("der zu l\xF6schende Schl\xFCssel des Datensatzes " + std::to_string(recno) + " fehlt");
    const bool last = index + 1 == leaf.size();
    leaf.erase(index);
    if (auto s = storeLeaf(tree, path, header, leaf, last); !s)
        return s.failure();
    return true;
}

// Joins the two neighbours of a page about to be freed: with A, B, C in a row, taking out B sets
// A's right link (byte 8) to C and C's left link (byte 4) to A. The heights are noted for
// writeTurn, and lostRight makes a leaf A go out after C. `header` must hold the links the page
// had before it was cleared.
rt::Status CdxIndex::Impl::unlink(const NodeHeader& header, std::uint8_t height)
{
    if (header.left != kNoPage) {
        auto p = mutableNode(header.left);
        if (!p)
            return p.failure();
        putLe32(*p + 8, header.right);
        cached(header.left)->height = height;
        cached(header.left)->lostRight = true;
    }
    if (header.right != kNoPage) {
        auto p = mutableNode(header.right);
        if (!p)
            return p.failure();
        putLe32(*p + 4, header.left);
        cached(header.right)->height = height;
    }
    return {};
}

// Decides whether a child's entry is now higher than the one in the file, which makes the child
// wait for its parent when pages are written.
void CdxIndex::Impl::noteEntryChange(std::uint32_t child, const std::uint8_t* oldKey, std::uint32_t oldRecno,
                                     const std::uint8_t* newKey, std::uint32_t newRecno, int keyLength)
{
    Page* page = cached(child);
    // A new page goes out before any parent, a split one before its parent.
    if (!page || page->role != Role::Node || page->split)
        return;
    const auto k = static_cast<std::size_t>(keyLength);
    // The old entry is recorded only on the first change since the last write; later calls compare
    // with that one and not with the entry just replaced. If the file has 30, a rise to 40 sets
    // `grown`, and a fall to 25 before the write clears it again. The record number follows the
    // key bytes in the buffer.
    auto [onDisk, first] = entriesOnDisk.try_emplace(child);
    if (first) {
        onDisk->second.assign(oldKey, oldKey + k);
        onDisk->second.resize(k + 4);
        putBe32(onDisk->second.data() + k, oldRecno);
    }
    page->grown = comparePairs(newKey, newRecno, onDisk->second.data(), getBe32(onDisk->second.data() + k),
                               keyLength) > 0;
}

// Writes the complete new contents of a leaf and carries the effect upwards. `leaf` must be in
// order, `header` is the page's header from before the change, and `path` must lead to it.
// `lastChanged` says that the last key differs from before; if it were wrongly false, the parent
// would keep an outdated entry.
rt::Status CdxIndex::Impl::storeLeaf(const CdxTree& tree, const CdxPath& path, const NodeHeader& header,
                                     const LeafKeys& leaf, bool lastChanged)
{
    const int k = tree.keyLength;
    const bool isRoot = path.steps.empty();
    if (leaf.size() == 0) {
        if (isRoot) {
            std::uint8_t* p = freshPage(path.leaf);
            writeNodeHeader(p, NodeHeader{kAttrRoot | kAttrLeaf, 0, kNoPage, kNoPage});
            LeafBuilder(k, tree.pad).write(p);
            return {};
        }
        // The neighbours are joined before the page goes to the free list. The empty replacement
        // then tells updateParents to remove this leaf's entry instead of changing it. A root leaf
        // stays in place as an empty page, since the tag header points to it.
        if (auto s = unlink(header, 0); !s)
            return s;
        freePage(path.leaf);
        clearEntries(parentReplacement, k);
        return updateParents(tree, path, lastChanged);
    }

    // Usually everything fits in the page: one pass, written by the same builder.
    LeafBuilder& whole = scratchBuilder;
    whole.reset(k, tree.pad);
    bool fits = true;
    for (std::size_t i = 0; i < leaf.size() && fits; ++i)
        fits = whole.tryAdd(leaf.key(i), leaf.recnos[i]);
    if (fits) {
        NodeHeader h = header;
        h.attributes = static_cast<std::uint16_t>(header.attributes | kAttrLeaf);
        h.count = static_cast<std::uint16_t>(leaf.size());
        auto p = mutableNode(path.leaf);
        if (!p)
            return p.failure();
        writeNodeHeader(*p, h);
        whole.write(*p);
        // A parent entry records the last key of its child, so a change further left in the leaf
        // ends here, without reading any parent.
        if (!lastChanged || isRoot)
            return {};
        clearEntries(parentReplacement, k);
        appendEntry(parentReplacement, leaf.key(leaf.size() - 1), leaf.recnos.back(), path.leaf);
        return updateParents(tree, path, true);
    }

    std::vector<std::size_t>& starts = pieceStarts;
    leafPieces(leaf, k, tree.pad, splitBuilder, starts);
    std::vector<std::uint32_t>& offsets = pieceOffsets;
    // A root that splits moves all its keys to new pages and stays where it is as the
    // interior root above them (updateParents), so that the split is one page write.
    const bool rootMoves = isRoot && starts.size() > 1;
    // For a split in two, an ordinary leaf keeps its page for the first piece and gets one new
    // page; a root leaf gets two. The pages are allocated before the first piece is written,
    // because a piece's right link needs the offset of the next one.
    offsets.assign(rootMoves ? 0 : 1, path.leaf);
    while (offsets.size() < starts.size()) {
        auto offset = allocatePage();
        if (!offset)
            return offset.failure();
        offsets.push_back(*offset);
    }
    // The old right neighbour has to point back to the last piece, whose right link leads to it.
    if (starts.size() > 1 && header.right != kNoPage) {
        auto p = mutableNode(header.right);
        if (!p)
            return p.failure();
        putLe32(*p + 4, offsets.back());
    }
    LeafBuilder& builder = splitBuilder;
    builder.reset(k, tree.pad);
    InteriorEntries& replacement = parentReplacement;
    clearEntries(replacement, k);
    for (std::size_t piece = 0; piece < starts.size(); ++piece) {
        const std::size_t from = starts[piece];
        const std::size_t to = piece + 1 < starts.size() ? starts[piece + 1] : leaf.size();
        builder.reset();
        for (std::size_t i = from; i < to; ++i)
            builder.tryAdd(leaf.key(i), leaf.recnos[i]);
        // The pieces are chained among themselves, and the outer ends take over the links of the
        // old leaf. The old page can be cleared for the first piece because its keys and header
        // were copied out before.
        NodeHeader h = header;
        h.attributes = static_cast<std::uint16_t>(header.attributes & ~kAttrRoot);
        if (isRoot && starts.size() == 1)
            h.attributes |= kAttrRoot;
        h.attributes |= kAttrLeaf;
        h.count = static_cast<std::uint16_t>(to - from);
        h.left = piece == 0 ? header.left : offsets[piece - 1];
        h.right = piece + 1 < offsets.size() ? offsets[piece + 1] : header.right;
        std::uint8_t* p = freshPage(offsets[piece]);
        writeNodeHeader(p, h);
        builder.write(p);
        appendEntry(replacement, leaf.key(to - 1), leaf.recnos[to - 1], offsets[piece]);
    }
    // The page lost its upper keys to the new ones, so it must go out before its parent; a `grown`
    // set by an earlier change would put it after. `split` also keeps noteEntryChange from setting
    // that mark again before the write.
    if (starts.size() > 1 && !rootMoves) {
        Page& old = *cached(path.leaf);
        old.split = true;
        old.grown = false;
    }
    if (starts.size() == 1 && (!lastChanged || isRoot))
        return {};
    return updateParents(tree, path, true);
}

// Puts parentReplacement (the entries for the node changed below) into the parents, level
// by level up the path. The entry buffers are members, reused from call to call.
rt::Status CdxIndex::Impl::updateParents(const CdxTree& tree, const CdxPath& path, bool lastChanged)
{
    const int k = tree.keyLength;
    const std::size_t maxKeys = static_cast<std::size_t>(maxInteriorKeys(k));
    InteriorEntries& replacement = parentReplacement;
    InteriorEntries& entries = parentEntries;
    InteriorEntries& merged = parentMerged;
    InteriorEntries& up = parentUp;
    std::vector<std::uint32_t>& offsets = pieceOffsets;
    for (std::size_t level = path.steps.size(); level-- > 0;) {
        // With a single replacement entry and an unchanged last key, the entry in this parent is
        // still right, and so are those further up. An empty replacement or one with several
        // entries has to be worked in whatever the last key.
        if (!lastChanged && replacement.size() == 1)
            return {};
        const auto [node, index] = path.steps[level];
        auto p = nodePage(node);
        if (!p)
            return p.failure();
        const NodeHeader header = readNodeHeader(*p);
        readInterior(*p, k, header.count, entries);
        if (index >= static_cast<int>(entries.size()))
            return damaged("eine innere Seite wurde w\xE4hrend einer \xC4nderung ge\xE4ndert");
        // From here on the flag speaks for this node: its own last key can change only if the
        // entry replaced is its last. Replacing entry 1 of 3 therefore ends the climb at the next
        // level, unless this node splits or becomes empty.
        lastChanged = index + 1 == static_cast<int>(entries.size());
        // Counted from the leaves, which have height 0: with three steps in the path, level 2 has
        // height 1 and the root height 3. writeTurn needs it to put lower nodes before higher
        // ones.
        const auto height = static_cast<std::uint8_t>(path.steps.size() - level);
        if (replacement.size() == 1)
            noteEntryChange(replacement.children[0], entries.key(static_cast<std::size_t>(index)),
                            entries.recnos[static_cast<std::size_t>(index)], replacement.key(0),
                            replacement.recnos[0], k);
        // Replace entry `index` by the replacement entries.
        clearEntries(merged, k);
        // With entries A, B, C and index 1, a leaf split into B1 and B2 gives A, B1, B2, C, and a
        // leaf that was freed gives A, C.
        for (int i = 0; i < index; ++i)
            appendEntry(merged, entries.key(i), entries.recnos[i], entries.children[i]);
        for (std::size_t i = 0; i < replacement.size(); ++i)
            appendEntry(merged, replacement.key(i), replacement.recnos[i], replacement.children[i]);
        for (std::size_t i = static_cast<std::size_t>(index) + 1; i < entries.size(); ++i)
            appendEntry(merged, entries.key(i), entries.recnos[i], entries.children[i]);
        const bool isRoot = level == 0;
        const std::size_t n = merged.size();

        // The last child is gone, so the node goes as well and the empty replacement removes its
        // entry one level up. If this reaches the root, its page is rewritten as an empty leaf,
        // and the tag header needs no change.
        if (n == 0) {
            if (isRoot) {  // the whole tree became empty: the root turns into an empty leaf
                std::uint8_t* q = freshPage(node);
                writeNodeHeader(q, NodeHeader{kAttrRoot | kAttrLeaf, 0, kNoPage, kNoPage});
                LeafBuilder(k, tree.pad).write(q);
                return {};
            }
            if (auto s = unlink(header, height); !s)
                return s;
            freePage(node);
            clearEntries(replacement, k);
            continue;
        }

        // Rounded up, then shared out evenly: 25 entries with room for 12 make 3 nodes, which get
        // entries 0 to 7, 8 to 15 and 16 to 24. The products in the bounds below leave no gap and
        // no overlap.
        const std::size_t pieces = (n + maxKeys - 1) / maxKeys;
        // A splitting root moves to new pages like a root leaf (storeLeaf).
        const bool rootMoves = isRoot && pieces > 1;
        offsets.assign(rootMoves ? 0 : 1, node);
        while (offsets.size() < pieces) {
            auto offset = allocatePage();
            if (!offset)
                return offset.failure();
            offsets.push_back(*offset);
        }
        if (pieces > 1 && header.right != kNoPage) {
            auto q = mutableNode(header.right);
            if (!q)
                return q.failure();
            putLe32(*q + 4, offsets.back());
            cached(header.right)->height = height;
        }
        clearEntries(up, k);
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            const std::size_t from = n * piece / pieces;
            const std::size_t to = n * (piece + 1) / pieces;
            NodeHeader h = header;
            h.attributes = static_cast<std::uint16_t>(header.attributes & ~(kAttrRoot | kAttrLeaf));
            if (isRoot && pieces == 1)
                h.attributes |= kAttrRoot;
            h.count = static_cast<std::uint16_t>(to - from);
            h.left = piece == 0 ? header.left : offsets[piece - 1];
            h.right = piece + 1 < offsets.size() ? offsets[piece + 1] : header.right;
            std::uint8_t* q = freshPage(offsets[piece]);
            writeNodeHeader(q, h);
            writeInteriorEntries(q, merged, from, to);
            appendEntry(up, merged.key(to - 1), merged.recnos[to - 1], offsets[piece]);
            cached(offsets[piece])->height = height;
        }
        if (pieces > 1 && !rootMoves) {
            cached(node)->split = true;
            cached(node)->grown = false;
        }
        if (pieces > 1)
            lastChanged = true;
        // The entries for the nodes just written become the replacement for the level above, and
        // the old buffer is reused for the next round.
        std::swap(replacement, up);
    }

    // Above the old root, whose entries or keys have moved to new pages: grow new levels
    // while more than one node remains, and put the last one, the new root, where the old
    // root was. The tag header keeps its root pointer, and a writer killed before that
    // one page write leaves the old tree as it was; the new pages are not reachable yet.
    const std::uint32_t oldRoot = path.steps.empty() ? path.leaf : path.steps[0].node;
    // A split root leaf arrives here with two or more entries and no steps in its path. If they
    // fit in one node, that node is written over the old root's page, which is cleared only now
    // that its former keys are on other pages. Otherwise another level of new pages is built and
    // the loop goes round again. No height is noted: writeTurn places new pages and roots without
    // it.
    while (replacement.size() > 1) {
        const std::size_t n = replacement.size();
        const std::size_t pieces = (n + maxKeys - 1) / maxKeys;
        offsets.clear();
        if (pieces == 1)
            offsets.push_back(oldRoot);
        while (offsets.size() < pieces) {
            auto offset = allocatePage();
            if (!offset)
                return offset.failure();
            offsets.push_back(*offset);
        }
        clearEntries(up, k);
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            const std::size_t from = n * piece / pieces;
            const std::size_t to = n * (piece + 1) / pieces;
            NodeHeader h;
            h.attributes = pieces == 1 ? kAttrRoot : 0;
            h.count = static_cast<std::uint16_t>(to - from);
            h.left = piece == 0 ? kNoPage : offsets[piece - 1];
            h.right = piece + 1 < pieces ? offsets[piece + 1] : kNoPage;
            std::uint8_t* q = freshPage(offsets[piece]);
            writeNodeHeader(q, h);
            writeInteriorEntries(q, replacement, from, to);
            appendEntry(up, replacement.key(to - 1), replacement.recnos[to - 1], offsets[piece]);
        }
        if (pieces == 1)
            return {};
        std::swap(replacement, up);
    }
    return {};
}

// Gives the number of entries before a position; with leaves of 5, 7 and 6 entries, index 2 in the
// third gives 2 + 7 + 5 = 14. A position without a leaf is past the end, so the whole count is
// returned. The pages are read through nodePage, which first encodes a changed decoded leaf; the
// count in the stored bytes could be too low.
rt::Result<std::uint64_t> CdxIndex::Impl::ordinal(const CdxTree& tree, CdxLeafPos pos)
{
    if (pos.leaf == kNoPage)
        return count(tree);
    std::uint64_t before = static_cast<std::uint64_t>(pos.index);
    auto p = nodePage(pos.leaf);
    if (!p)
        return p.failure();
    std::uint32_t at = pos.leaf;
    std::uint32_t offset = readNodeHeader(*p).left;
    for (std::uint64_t guard = 0; offset != kNoPage; ++guard) {
        if (guard > pageLimit())
            return damaged("die Verkettung der Bl\xE4tter bildet eine Schleife");
        // Cached pages may be let go here, so only offsets are carried across this call; p and q
        // are not used after it.
        trimDuringWalk();
        auto neighbour = leftNeighbour(at, offset);
        if (!neighbour)
            return neighbour.failure();
        at = *neighbour;
        auto q = nodePage(at);
        if (!q)
            return q.failure();
        const NodeHeader h = readNodeHeader(*q);
        before += h.count;
        offset = h.left;
    }
    return before;
}

// Adds up the header counts from the leftmost leaf to the right without unpacking keys, so the
// cost grows with the number of leaves. An empty tree is one leaf with count 0 and gives 0. As in
// ordinal, no page pointer outlives a round.
rt::Result<std::uint64_t> CdxIndex::Impl::count(const CdxTree& tree)
{
    auto first = firstLeaf(tree);
    if (!first)
        return first.failure();
    std::uint64_t total = 0;
    std::uint32_t offset = first->leaf;
    for (std::uint64_t guard = 0; offset != kNoPage; ++guard) {
        if (guard > pageLimit())
            return damaged("die Verkettung der Bl\xE4tter bildet eine Schleife");
        trimDuringWalk();
        auto q = nodePage(offset);
        if (!q)
            return q.failure();
        const NodeHeader h = readNodeHeader(*q);
        if (!h.isLeaf())
            return damaged("ein Blattverweis zeigt auf eine innere Seite");
        total += h.count;
        offset = h.right;
    }
    return total;
}

}  // namespace velm::xbase
