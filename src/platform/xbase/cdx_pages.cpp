// The page cache of an open index: pages read on demand and kept by page number, leaves
// held decoded while single inserts change them, page allocation and the free list, and
// the writer that puts changed pages back in an order that keeps the tree readable.

#include "platform/xbase/cdx_impl.h"

#include <algorithm>

namespace velm::xbase {

using namespace cdx;

// --- pages ----------------------------------------------------------------------------

CdxIndex::Impl::Page* CdxIndex::Impl::newPage()
{
    if (!sparePages.empty()) {
        Page* page = sparePages.back();
        sparePages.pop_back();
        page->checked = false;
        page->clearWriteNotes();
        return page;
    }
    while (chunkIndex < pageChunks.size() && chunkUsed == pageChunks[chunkIndex].size()) {
        ++chunkIndex;
        chunkUsed = 0;
    }
    if (chunkIndex == pageChunks.size())
        pageChunks.emplace_back(chunkPages(pageChunks.size()));
    Page* page = &pageChunks[chunkIndex][chunkUsed++];
    page->checked = false;
    page->clearWriteNotes();
    return page;
}

CdxIndex::Impl::Page& CdxIndex::Impl::cacheSlot(std::uint32_t offset)
{
    if (Page* held = cached(offset))
        return *held;
    Page* page = newPage();
    cache.insert(offset / kPageSize, page, kLeafUses);
    return *page;
}

void CdxIndex::Impl::markDirty(std::uint32_t offset, Page& p)
{
    if (!p.dirty) {
        p.dirty = true;
        ++dirtyCount;
        dirtyPages.push_back(offset);
    }
    modified = true;
}

std::unique_ptr<CdxIndex::Impl::DecodedLeaf> CdxIndex::Impl::newDecoded()
{
    if (spareDecoded.empty())
        return std::make_unique<DecodedLeaf>();
    auto leaf = std::move(spareDecoded.back());
    spareDecoded.pop_back();
    leaf->keys.clear();
    leaf->storedBytes = 0;
    leaf->maxRecno = 0;
    leaf->dirty = false;
    return leaf;
}

void CdxIndex::Impl::clearDecoded()
{
    for (std::uint32_t offset : decodedPages)
        if (Page* p = cached(offset))
            p->decoded.reset();
    decodedPages.clear();
    decodedCount = 0;
}

// Records that the page at `offset` was given a decoded form; the list drops offsets whose
// form has gone when it grows well beyond the forms there are.
void CdxIndex::Impl::noteDecoded(std::uint32_t offset)
{
    ++decodedCount;
    decodedPages.push_back(offset);
    if (decodedPages.size() > 2 * decodedCount + 1024) {
        std::sort(decodedPages.begin(), decodedPages.end());
        decodedPages.erase(std::unique(decodedPages.begin(), decodedPages.end()), decodedPages.end());
        decodedPages.erase(std::remove_if(decodedPages.begin(), decodedPages.end(),
                                          [&](std::uint32_t at) {
                                              const Page* p = cached(at);
                                              return !p || !p->decoded;
                                          }),
                           decodedPages.end());
    }
}

// Called when an operation starts (trimCache) or at a safe point of a long walk
// (trimDuringWalk); nothing refers to a cached page then. Lets clean pages go until no
// more than kCachePages of them are held. The clock passes over the held pages in the
// order of the table's slots; a page used since it last came by loses one of its uses and
// stays, one without uses goes. What a clean page holds is in the file, and it is read
// again when next needed. Pages that wait to be written or hold a decoded leaf stay,
// beside the clean pages kept (a page of both kinds counts twice, so that a few more
// clean ones may stay), and while a change that can be taken back is under way nothing
// goes.
void CdxIndex::Impl::letPagesGo()
{
    const std::size_t kept = kCachePages + dirtyCount + decodedCount;
    if (cache.size() <= kept || undo.active)
        return;
    std::size_t excess = cache.size() - kept;
    // Pages that can go are found within kBranchUses + 1 rounds of the clock: at least
    // kCachePages of the held pages are clean and hold no decoded leaf.
    const std::size_t limit = cache.slots() * (kBranchUses + 2);
    for (std::size_t step = 0; excess > 0 && step < limit; ++step) {
        clockHand &= cache.slots() - 1;
        auto& slot = cache.at(clockHand);
        if (slot.uses > 0) {
            --slot.uses;
            ++clockHand;
            continue;
        }
        Page* page = slot.page;
        if (!page || page->dirty || page->decoded) {
            ++clockHand;
            continue;
        }
        // The slot may take the entry of a later one: the clock looks at it again.
        cache.eraseAt(clockHand);
        page->checked = false;
        page->clearWriteNotes();
        sparePages.push_back(page);
        ++evictions;
        --excess;
    }
    cache.fit(kept);
}

void CdxIndex::Impl::clearCache()
{
    for (std::size_t c = 0; c < pageChunks.size() && c <= chunkIndex; ++c) {
        const std::size_t used = c < chunkIndex ? pageChunks[c].size() : chunkUsed;
        for (std::size_t i = 0; i < used; ++i) {
            pageChunks[c][i].dirty = false;
            pageChunks[c][i].checked = false;
            pageChunks[c][i].clearWriteNotes();
            pageChunks[c][i].decoded.reset();
        }
    }
    chunkIndex = 0;
    chunkUsed = 0;
    sparePages.clear();
    cache.clear();
    clockHand = 0;
    dirtyCount = 0;
    dirtyPages.clear();
    decodedPages.clear();
    decodedCount = 0;
    entriesOnDisk.clear();
    listedFreeHead.reset();
    tookListedPages = false;
}

rt::Result<CdxIndex::Impl::Page*> CdxIndex::Impl::currentPage(std::uint32_t offset)
{
    auto* slot = cache.slotOf(offset / kPageSize);
    if (!slot)
        return storedEntry(offset);
    Page* p = slot->page;
    slot->uses = usesOf(*p);
    if (p->decoded && p->decoded->dirty)
        if (auto s = encodeDecoded(offset, *p->decoded); !s)
            return s.failure();
    return p;
}

rt::Result<CdxIndex::Impl::Page*> CdxIndex::Impl::storedEntry(std::uint32_t offset)
{
    if (auto* slot = cache.slotOf(offset / kPageSize)) {
        slot->uses = usesOf(*slot->page);
        return slot->page;
    }
    if (readingSnapshot || snapshotBroken)
        if (auto s = leaveSnapshot(); !s)
            return s.failure();
    if (offset % kPageSize != 0 || std::uint64_t(offset) + kPageSize > fileEnd)
        return damaged("eine Seite liegt au\xDF" "erhalb der Datei");
    Page* fresh = newPage();
    if (auto read = file.readExact(offset, fresh->data.data(), kPageSize); !read) {
        sparePages.push_back(fresh);
        return rt::failAs(read.failure(),
                          "Index " + path.filename().string() + ": eine Seite kann nicht gelesen werden");
    }
    fresh->dirty = false;
    cache.insert(offset / kPageSize, fresh, usesOf(*fresh));
    return fresh;
}

rt::Result<const std::uint8_t*> CdxIndex::Impl::page(std::uint32_t offset)
{
    auto p = currentPage(offset);
    if (!p)
        return p.failure();
    return static_cast<const std::uint8_t*>((*p)->data.data());
}

rt::Result<const std::uint8_t*> CdxIndex::Impl::storedPage(std::uint32_t offset)
{
    auto p = storedEntry(offset);
    if (!p)
        return p.failure();
    return static_cast<const std::uint8_t*>((*p)->data.data());
}

rt::Result<const std::uint8_t*> CdxIndex::Impl::nodePage(std::uint32_t offset)
{
    if (offset < kFirstNodeOffset || offset % kPageSize != 0)
        return damaged("ein Verweis zeigt auf keine Seite");
    return page(offset);
}

rt::Status CdxIndex::Impl::readLeaf(const CdxTree& tree, std::uint32_t offset, LeafKeys& out,
                                    NodeHeader& header)
{
    if (offset < kFirstNodeOffset || offset % kPageSize != 0)
        return damaged("ein Verweis zeigt auf keine Seite");
    auto entry = currentPage(offset);
    if (!entry)
        return entry.failure();
    Page* page = *entry;
    const std::uint8_t* p = page->data.data();
    header = readNodeHeader(p);
    if (!header.isLeaf())
        return damaged("ein Blattverweis zeigt auf eine innere Seite");
    if (auto s = decodeLeaf(p, tree.keyLength, tree.pad, out); !s)
        return damaged(s.error());
    if (page->checked)
        return {};
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out.recnos[i] == 0) {
            out.clear();
            return damaged("ein Schl\xFCssel tr\xE4gt die Satznummer 0");
        }
        if (i > 0 &&
            comparePairs(out.key(i - 1), out.recnos[i - 1], out.key(i), out.recnos[i], tree.keyLength) >= 0) {
            out.clear();
            return damaged("Schl\xFCssel in falscher Reihenfolge");
        }
    }
    page->checked = true;
    return {};
}

rt::Error CdxIndex::Impl::damaged(const std::string& what) const
{
    return rt::fail(rt::ErrorKind::Damaged, "Index \"" + path.filename().string() + "\" ist besch\xE4" "digt: " + what);
}

rt::Result<std::uint8_t*> CdxIndex::Impl::mutablePage(std::uint32_t offset)
{
    auto p = page(offset);
    if (!p)
        return p.failure();
    Page& entry = *cached(offset);
    keepForUndo(offset, entry);
    forgetDecoded(entry);  // the caller changes the page itself
    markDirty(offset, entry);
    return entry.data.data();
}

rt::Result<std::uint8_t*> CdxIndex::Impl::mutableNode(std::uint32_t offset)
{
    if (offset < kFirstNodeOffset || offset % kPageSize != 0)
        return damaged("ein Verweis zeigt auf keine Seite");
    return mutablePage(offset);
}

std::uint8_t* CdxIndex::Impl::freshPage(std::uint32_t offset)
{
    if (undo.active && !undo.pages.contains(offset) && offset + std::uint64_t(kPageSize) <= undo.fileEnd) {
        // A page of the file that was not read yet: its bytes are kept from the file.
        if (storedPage(offset))
            keepForUndo(offset, *cached(offset));
        else
            undo.incomplete = true;
    }
    Page& slot = cacheSlot(offset);
    forgetDecoded(slot);
    slot.checked = false;
    slot.data.fill(0);
    markDirty(offset, slot);
    return slot.data.data();
}

rt::Result<std::uint32_t> CdxIndex::Impl::allocatePage()
{
    // A page freed since the last write is not handed out again before it is written: a
    // parent or neighbour in the file may still lead to its old content, so it could go
    // out neither before them nor after its new parent. Such pages lie on top of the list;
    // a page is taken from beneath them, or from the end of the file.
    const auto freedNow = [&](std::uint32_t offset) {
        const Page* p = offset != 0 && offset != kNoPage ? cached(offset) : nullptr;
        return p != nullptr && p->role == Role::Released;
    };
    std::uint32_t above = kNoPage;  // the page freed now that links to the one taken
    std::uint32_t offset = freeHead;
    for (std::uint64_t guard = 0; freedNow(offset); ++guard) {
        if (guard > pageLimit())
            return damaged("die Liste der freien Seiten bildet eine Schleife");
        above = offset;
        offset = getLe32(cached(above)->data.data());
    }
    if (offset != 0 && offset != kNoPage) {
        // A free page holds the next one in its first four bytes and zeros where a node
        // keeps its sibling links, which a node in use never has both zero. The page taken
        // gets such links at once, so that a list leading back to it cannot hand it out
        // again before the caller has written it.
        auto p = mutableNode(offset);
        if (!p)
            return damaged("die Liste der freien Seiten f\xFChrt zu einer ung\xFCltigen Seite");
        const std::uint32_t next = getLe32(*p);
        if (getLe32(*p + 4) != 0 || getLe32(*p + 8) != 0 || next == offset)
            return damaged("die Liste der freien Seiten f\xFChrt zu einer benutzten Seite");
        putLe32(*p + 4, kNoPage);
        putLe32(*p + 8, kNoPage);
        if (above == kNoPage)
            freeHead = next;
        else
            putLe32(cached(above)->data.data(), next);
        if (listedFreeHead == offset) {
            listedFreeHead = next;
            tookListedPages = true;
        }
        modified = true;
        cached(offset)->role = Role::Fresh;
        return offset;
    }
    if (fileEnd + kPageSize > 0xFFFFFFFFull)
        return rt::fail("die Indexdatei ist voll (4 GB)");
    const auto atEnd = static_cast<std::uint32_t>(fileEnd);
    fileEnd += kPageSize;
    freshPage(atEnd);
    cached(atEnd)->role = Role::Fresh;
    return atEnd;
}

void CdxIndex::Impl::freePage(std::uint32_t offset)
{
    std::uint8_t* p = freshPage(offset);
    putLe32(p, freeHead == kNoPage ? 0 : freeHead);
    freeHead = offset;
    cached(offset)->role = Role::Released;
    entriesOnDisk.erase(offset);
}

// Writes a changed decoded leaf into its cached page (header count and entries).
rt::Status CdxIndex::Impl::encodeDecoded(std::uint32_t offset, DecodedLeaf& leaf)
{
    Page* page = cached(offset);
    if (!page)
        return rt::fail("ein gelesenes Blatt hat keine Seite");
    LeafBuilder& builder = decodedBuilder;
    builder.reset(leaf.keys.keyLength, leaf.pad);
    for (std::size_t i = 0; i < leaf.keys.size(); ++i)
        if (!builder.tryAdd(leaf.keys.key(i), leaf.keys.recnos[i]))
            return rt::fail("ein gelesenes Blatt passt nicht mehr in seine Seite");
    keepForUndo(offset, *page);
    std::uint8_t* p = page->data.data();
    NodeHeader h = readNodeHeader(p);
    h.count = static_cast<std::uint16_t>(leaf.keys.size());
    writeNodeHeader(p, h);
    builder.write(p);
    markDirty(offset, *page);
    leaf.dirty = false;
    return {};
}

rt::Status CdxIndex::Impl::encodeAllDecoded()
{
    for (std::uint32_t offset : decodedPages) {
        Page* p = cached(offset);
        if (p && p->decoded && p->decoded->dirty)
            if (auto s = encodeDecoded(offset, *p->decoded); !s)
                return s;
    }
    return {};
}

void CdxIndex::Impl::dropCache()
{
    clearCache();
    tagsValid = false;
    stateKnown = false;
    ++generation;
}

void CdxIndex::Impl::changed()
{
    ++generation;
}

// The turn of a changed page in writeDirty. A process killed between two page writes
// leaves the tree on disk as the pages written so far make it, so pages go out in an
// order in which every key that was there before stays findable, and walked once in
// either direction:
//  0. new pages: nothing on disk points to them yet;
//  1. leaves, left to right along each chain of changed links (linkRank);
//  2. interior nodes, the deepest level first: a node after the nodes below it;
//  3. roots;
//  4. nodes whose parent entry was raised (they took a new last key): after the parent,
//     top down, so that an entry on disk is never below the last key of its child. An
//     entry above it is a valid state: a seek for a key in between descends into that
//     child, runs off its end and goes on to the right sibling, which holds the next key;
//  5. pages let go: no written parent or link points to them any more;
//  6. the file header (free list head) last.
// A root that splits stays where it is and takes the new level (its keys move to new
// pages), so that it changes in one page write. Any other split cannot be made safe by
// any order: the split page, its old right neighbour and
// its parent all change, and a page write is the only step that is whole. Until the
// parent is written the keys moved to the new page are reachable only along the sibling
// links: our seek follows them past the end of a leaf, lastLeaf and leftNeighbour follow
// them too, so every key is still found and walked once; but the structural check reports
// the tag damaged, rightly: another engine's seek does not look beyond the leaf it
// descended to, and an insert into that state could put a key on the wrong side of the
// moved ones. The repair path rebuilds such a tag.
std::uint32_t CdxIndex::Impl::writeTurn(std::uint32_t offset)
{
    enum Group : std::uint32_t { New, Leaves, Interior, Roots, Grown, Released, Headers };
    const auto turn = [](Group group, std::uint32_t within) {
        return std::uint32_t(group) << 24 | std::min<std::uint32_t>(within, 0xFFFFFF);
    };
    const Page& p = *cached(offset);
    switch (p.role) {
    case Role::Fresh: return turn(New, 0);
    case Role::Released: return turn(Released, 0);
    case Role::Node: break;
    }
    if (offset < kFirstNodeOffset)
        return turn(Headers, 0);
    const NodeHeader header = readNodeHeader(p.data.data());
    if (header.attributes & kAttrRoot)
        return turn(Roots, 0);
    // Raised nodes go top down. A leaf that waits for its new right neighbour (linkRank)
    // goes right after it when that neighbour is a raised leaf.
    const auto topDown = [](std::uint32_t height) {
        return 2 * (std::uint32_t(kMaxTreeDepth) - std::min<std::uint32_t>(height, kMaxTreeDepth));
    };
    if (header.isLeaf() && p.lostRight && header.right != kNoPage)
        if (const Page* right = cached(header.right);
            right && right->dirty && right->role == Role::Node && right->grown)
            return turn(Grown, topDown(0) + 1);
    if (p.grown)
        return turn(Grown, topDown(p.height));
    if (header.isLeaf())
        return turn(Leaves, static_cast<std::uint32_t>(linkRank(offset)));
    return turn(Interior, p.height);
}

// The place of a changed leaf among the changed leaves linked to it. It goes after the
// changed leaf its left link leads to through new pages: that leaf split, and this one's
// left link moved to one of the new pages, whose left link leads back to the split leaf;
// written first, it would lead a backward walk into the old leaf, which still holds the
// keys the new pages took over. And, when the page on its right was unlinked, it goes
// after its new right neighbour: until that one's left link skips the unlinked page, a
// backward walk enters the unlinked page from there and must find it still linked from
// this leaf (leftNeighbour). A page can wait for the leaf on its left or for the one on
// its right, never for both in one chain, so the ranks are well defined; damaged links
// that loop give rank 0.
int CdxIndex::Impl::linkRank(std::uint32_t start)
{
    using Before = std::array<std::uint32_t, 2>;
    const auto predecessors = [&](std::uint32_t offset, Before& out) {
        int n = 0;
        const Page& p = *cached(offset);
        const NodeHeader h = readNodeHeader(p.data.data());
        bool throughNew = false;
        std::uint32_t left = h.left;
        for (std::uint64_t hops = 0; left != kNoPage && hops <= pageLimit(); ++hops) {
            const Page* q = cached(left);
            if (!q || !q->dirty)
                break;
            if (q->role == Role::Fresh) {
                throughNew = true;
                left = readNodeHeader(q->data.data()).left;
                continue;
            }
            if (throughNew && q->role == Role::Node)
                out[n++] = left;
            break;
        }
        if (p.lostRight && h.right != kNoPage)
            if (const Page* q = cached(h.right); q && q->dirty && q->role == Role::Node)
                out[n++] = h.right;
        return n;
    };
    if (const auto known = linkRanks.find(start); known != linkRanks.end())
        return std::max(known->second, 0);
    constexpr int kPending = -1;
    std::vector<std::pair<std::uint32_t, bool>> stack{{start, false}};
    while (!stack.empty()) {
        const auto [offset, expanded] = stack.back();
        Before before{};
        const int n = predecessors(offset, before);
        if (!expanded) {
            if (linkRanks.contains(offset)) {  // ranked meanwhile, or a loop
                stack.pop_back();
                continue;
            }
            stack.back().second = true;
            linkRanks[offset] = kPending;
            for (int i = 0; i < n; ++i)
                if (!linkRanks.contains(before[i]))
                    stack.push_back({before[i], false});
            continue;
        }
        int rank = 0;
        for (int i = 0; i < n; ++i)
            if (const auto it = linkRanks.find(before[i]); it != linkRanks.end() && it->second != kPending)
                rank = std::max(rank, it->second + 1);
        linkRanks[offset] = rank;
        stack.pop_back();
    }
    return std::max(linkRanks[start], 0);
}

rt::Status CdxIndex::Impl::writeDirty()
{
    if (auto s = encodeAllDecoded(); !s)
        return s;
    std::sort(dirtyPages.begin(), dirtyPages.end());
    dirtyPages.erase(std::unique(dirtyPages.begin(), dirtyPages.end()), dirtyPages.end());
    dirtyPages.erase(std::remove_if(dirtyPages.begin(), dirtyPages.end(),
                                    [&](std::uint32_t offset) {
                                        const Page* p = cached(offset);
                                        return !p || !p->dirty;
                                    }),
                     dirtyPages.end());
    writeOrder.clear();
    linkRanks.clear();
    for (const std::uint32_t offset : dirtyPages)
        writeOrder.push_back((std::uint64_t(writeTurn(offset)) << 32) | offset);
    std::sort(writeOrder.begin(), writeOrder.end());
    // Pages taken from the free list are overwritten first (turn 0): before that, the list
    // in the file must start past them, or a writer killed meanwhile would leave a list
    // that leads through pages in use. Until the header is written at the end they belong
    // to neither the list nor a tree, which loses nothing.
    if (tookListedPages && listedFreeHead) {
        undo.stateWritten = undo.stateWritten || undo.active;
        std::uint8_t head[4];
        putLe32(head, *listedFreeHead);
        if (auto s = file.writeAt(kHdrFreeHead, head, sizeof head); !s)
            return s;
        if (Page* header = cached(0))
            std::memcpy(header->data.data() + kHdrFreeHead, head, sizeof head);
        tookListedPages = false;
    }
    const auto offsetAt = [&](std::size_t i) { return static_cast<std::uint32_t>(writeOrder[i]); };
    const auto turnAt = [&](std::size_t i) { return writeOrder[i] >> 32; };
    for (std::size_t i = 0; i < writeOrder.size();) {
        const std::uint32_t offset = offsetAt(i);
        // Neighbouring dirty pages of the same turn go out in one write.
        std::size_t run = 1;
        while (i + run < writeOrder.size() && offsetAt(i + run) == offset + run * kPageSize &&
               turnAt(i + run) == turnAt(i) && run < kMaxWriteRun)
            ++run;
        if (offset == 0) {
            Page& header = *cached(0);
            putLe32(header.data.data() + kHdrFreeHead, freeHead);
            putBe32(header.data.data() + kHdrCounter, counter);
        }
        if (undo.active)
            for (std::size_t j = 0; j < run; ++j)
                undo.written.push_back(offsetAt(i + j));
        rt::Status written;
        if (run == 1) {
            written = file.writeAt(offset, cached(offset)->data.data(), kPageSize);
        } else {
            writeBuffer.resize(run * kPageSize);
            for (std::size_t j = 0; j < run; ++j)
                std::memcpy(writeBuffer.data() + j * kPageSize, cached(offsetAt(i + j))->data.data(),
                            kPageSize);
            written = file.writeAt(offset, writeBuffer.data(), writeBuffer.size());
        }
        // A failure leaves the pages not written dirty (and in the list) for the next try.
        if (!written) {
            dirtyPages.erase(std::remove_if(dirtyPages.begin(), dirtyPages.end(),
                                            [&](std::uint32_t at) { return !cached(at)->dirty; }),
                             dirtyPages.end());
            return written;
        }
        for (std::size_t j = 0; j < run; ++j) {
            Page& page = *cached(offsetAt(i + j));
            page.dirty = false;
            --dirtyCount;
            page.clearWriteNotes();
        }
        i += run;
    }
    dirtyPages.clear();
    entriesOnDisk.clear();
    return {};
}

rt::Status CdxIndex::Impl::writeState(bool bumpCounter)
{
    if (bumpCounter)
        ++counter;
    std::uint8_t bytes[8];
    putLe32(bytes, freeHead);
    putBe32(bytes + 4, counter);
    if (Page* header = cached(0))
        std::memcpy(header->data.data() + 4, bytes, 8);
    undo.stateWritten = undo.stateWritten || undo.active;
    // Through the mapped first page where there is one: the pages written before are in
    // the file already, and the counter after them is a store, not a system call.
    auto written = headerView.writable() ? file.writeMapped(headerView, kHdrFreeHead, bytes, sizeof bytes)
                                         : file.writeAt(kHdrFreeHead, bytes, sizeof bytes);
    if (!written)
        return written;
    listedFreeHead = freeHead;
    tookListedPages = false;
    return {};
}

// Reads the free head and change counter and drops the cache when another writer
// changed them since we last looked.
rt::Status CdxIndex::Impl::refreshState()
{
    std::uint32_t head = 0;
    std::uint32_t count = 0;
    if (auto read = readState(head, count); !read)
        return read;
    if (!stateKnown || head != freeHead || count != counter) {
        dropCache();
        freeHead = head;
        listedFreeHead = head;
        counter = count;
        stateKnown = true;
        const auto size = file.size();
        if (!size)
            return size.failure();
        fileEnd = (*size + kPageSize - 1) / kPageSize * kPageSize;
    }
    return {};
}

}  // namespace velm::xbase
