#pragma once
// Internals of CdxIndex shared by its source files: the page cache with the free list and
// the index lock, the tag list, and the B+tree operations on one tag.

#include "platform/runtime/os_file.h"
#include "platform/xbase/cdx_format.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/cdx_page_table.h"

#include <array>
#include <map>
#include <unordered_map>

namespace velm::xbase {

// The tree of one tag (or of the tag directory, whose header is at offset 0).
struct CdxTree {
    std::uint32_t header = 0;
    int keyLength = 0;
    std::uint8_t pad = 0x20;
    bool unique = false;
};

// What a search looks for: the first entry that is not "before" it.
struct CdxTarget {
    const std::uint8_t* key = nullptr;
    int length = 0;         // bytes of `key` compared (a prefix when < key length)
    bool useRecno = false;  // full key: ties are broken by record number
    std::uint32_t recno = 0;
    bool after = false;  // skip every entry whose first `length` bytes equal `key`

    bool before(const std::uint8_t* entryKey, std::uint32_t entryRecno) const
    {
        const int c = length > 0 ? std::memcmp(entryKey, key, static_cast<std::size_t>(length)) : 0;
        if (c != 0)
            return c < 0;
        if (after)
            return true;
        return useRecno && entryRecno < recno;
    }
};

// A position in a tree: an entry of a leaf (idx == count means after its last entry).
struct CdxLeafPos {
    std::uint32_t leaf = cdx::kNoPage;
    int index = 0;
};

// The interior nodes passed while descending, with the entry taken in each.
struct CdxPath {
    struct Step {
        std::uint32_t node;
        int index;
    };
    // At most kMaxTreeDepth steps (descend stops deeper trees as damaged); kept inline so
    // that a descent allocates nothing.
    struct Steps {
        std::array<Step, cdx::kMaxTreeDepth> items;
        std::size_t count = 0;
        void push_back(const Step& step) { items[count++] = step; }
        bool empty() const { return count == 0; }
        std::size_t size() const { return count; }
        const Step& operator[](std::size_t i) const { return items[i]; }
    } steps;
    std::uint32_t leaf = cdx::kNoPage;
};

struct CdxIndex::Impl {
    rt::OsFile file;
    std::filesystem::path path;
    CdxShare share = CdxShare::Exclusive;
    bool readOnly = false;

    // In exclusive use, leaves changed by single inserts are kept decoded and encoded
    // into their page only when the page is read, changed otherwise, or written out.
    struct DecodedLeaf {
        cdx::LeafKeys keys;
        std::uint8_t pad = 0x20;
        int storedBytes = 0;  // key bytes the leaf stores after compression
        std::uint32_t maxRecno = 0;
        bool dirty = false;  // newer than the page
    };
    // What a changed page is to the tree that is on disk, which decides when it is written
    // (writeDirty, writeTurn): pages nothing on disk points to yet go first, pages let go
    // after nothing points to them.
    enum class Role : std::uint8_t {
        Node,      // a node in use: its turn follows from its level and the notes below
        Fresh,     // allocated since the last write: unreachable until a parent is written
        Released,  // freed since the last write: parents on disk may still point to it
    };
    struct Page {
        std::array<std::uint8_t, cdx::kPageSize> data;
        bool dirty = false;
        bool checked = false;                  // a leaf whose keys were found in order since it was read
        Role role = Role::Node;                // since it became dirty
        std::unique_ptr<DecodedLeaf> decoded;  // newer form of this leaf, see above
        // What the tree code noted since the last write, for the order of writes:
        std::uint8_t height = 0;  // levels below the node (0 for a leaf)
        bool grown = false;       // its parent's entry for it was raised: write it after the parent
        bool split = false;       // keys moved from it to new pages: write it before the parent
        bool lostRight = false;   // its right neighbour was unlinked: write it after the new one
        void clearWriteNotes()
        {
            role = Role::Node;
            height = 0;
            grown = split = lostRight = false;
        }
    };
    // Cached pages by page number (offset / 512), found through a hash table whose size
    // follows the pages held. The pages live in chunks that are kept when the cache is
    // dropped.
    CdxPageTable<Page> cache;
    std::vector<LargeVector<Page>> pageChunks;  // sizes: see chunkPages
    std::size_t chunkIndex = 0;                 // the chunk new pages come from
    std::size_t chunkUsed = 0;                  // pages of it in use
    std::vector<Page*> sparePages;
    // The first chunks double from 64 pages (an index of a few pages costs a few pages) up
    // to half a megabyte, from the ordinary heap; the chunks after them fill one huge page
    // of 2 MB each (see LargeAllocator), which a large cache needs about one of: a search
    // over the cached pages then finds them in few entries of the address translation.
    static constexpr std::size_t kFirstChunkPages = 64;
    static constexpr std::size_t kHeapChunks = 4;
    static constexpr std::size_t kHugeChunkPages = (std::size_t{2} << 20) / sizeof(Page);
    static constexpr std::size_t chunkPages(std::size_t chunk)
    {
        return chunk < kHeapChunks ? kFirstChunkPages << chunk : kHugeChunkPages;
    }
    // Clean pages the cache keeps between operations (about 2.2 MB), so that its memory
    // stays the same however large the file grows. When an operation starts with more, the
    // clock (trimCache) lets them go one by one, those not used for the longest first; the
    // pages above the leaves are kept longer (kBranchUses), as every search passes them.
    // Pages that wait to be written or hold a decoded leaf stay until written, beside the
    // clean ones. A single operation may hold more: the pages it reads until its end, or
    // in a walk over a whole order until the walk's next trim (trimDuringWalk).
    static constexpr std::size_t kCachePages = 4096;
    static constexpr std::uint8_t kLeafUses = 1;
    // A page above the leaves outlasts 8 rounds of the clock (a walk over some thirty
    // thousand leaves): the seeks that follow find their way down cached.
    static constexpr std::uint8_t kBranchUses = 8;
    std::size_t clockHand = 0;  // the slot of `cache` the clock looks at next
    std::size_t evictions = 0;  // pages let go by the clock since the handle was opened
    Page* newPage();
    // Called when an operation starts: lets clean pages go when more are held than kept.
    void trimCache()
    {
        if (cache.size() > kCachePages + dirtyCount + decodedCount && !undo.active)
            letPagesGo();
    }
    // Called by a walk over a whole order (a key count, an ordinal, the structural check, a
    // cursor crossing to the next leaf) at a point where it holds no page: once it has read
    // kWalkPages clean pages beyond those kept, the clock lets the excess go, so that an
    // order larger than the cache does not fill memory for the length of one operation.
    // Nothing above the walk may hold a page either (callers keep decoded copies and page
    // numbers only); pages that wait to be written or hold a decoded leaf stay, and
    // nothing goes while a change that can be taken back is under way, as in trimCache.
    void trimDuringWalk()
    {
        if (cache.size() > kCachePages + kWalkPages + dirtyCount + decodedCount && !undo.active)
            letPagesGo();
    }
    // Pages a walk reads between two trims (about 128 KB): a trim clears a batch of them,
    // and the page table, sized for an eighth more than the pages kept, does not grow.
    static constexpr std::size_t kWalkPages = 256;
    void letPagesGo();
    // Rounds of the clock a page used now survives without being used again: leaves one,
    // other pages more.
    static std::uint8_t usesOf(const Page& page)
    {
        return (cdx::getLe16(page.data.data()) & cdx::kAttrLeaf) != 0 ? kLeafUses : kBranchUses;
    }
    std::vector<std::uint32_t> dirtyPages;    // offsets of pages marked dirty
    std::size_t dirtyCount = 0;               // pages that are dirty now
    std::vector<std::uint32_t> decodedPages;  // offsets of pages given a decoded form
    std::size_t decodedCount = 0;             // pages that have one now
    // Decoded forms given up, kept with their buffers for the next leaf.
    std::vector<std::unique_ptr<DecodedLeaf>> spareDecoded;
    static constexpr std::size_t kSpareDecoded = 64;
    std::vector<std::uint8_t> writeBuffer;  // neighbouring dirty pages written at once
    static constexpr std::size_t kMaxWriteRun = 128;
    std::uint32_t freeHead = 0;
    std::uint32_t counter = 0;  // as stored (big-endian value)
    bool stateKnown = false;    // freeHead/counter read since the last cache drop
    bool modified = false;      // pages changed since the last flush
    std::uint64_t fileEnd = 0;  // logical end (pages allocated here included)
    std::uint64_t generation = 1;

    int lockDepth = 0;
    bool lockExclusive = false;
    bool lockByteHeld = false;   // the outermost lock took the byte in the file
    bool soleWriter = false;     // see CdxIndex::setSoleWriter
    bool soleStateRead = false;  // the header state was read while sole writer
    // Shared use on a local file system: the file's first page mapped, so that the free
    // list and change counter can be compared without a system call (snapshotCurrent).
    // Mapped once the handle has taken the lock kSessionsBeforeMapping times (to read or
    // to write): a mapping costs about as much as that many locked reads on a virtual
    // machine (its first touch and its unmapping each flush page tables), which a handle
    // opened for a look or two would pay for nothing.
    rt::OsMapping headerView;
    int lockedSessions = 0;
    static constexpr int kSessionsBeforeMapping = 24;
    bool readingSnapshot = false;  // the outermost read runs on the cached pages, unlocked
    bool snapshotBroken = false;   // it needed a page after the index had changed: redo it

    static constexpr std::size_t kMaxDecodedLeaves = 32768;
    // Leaves with fewer keys (long keys) split too soon for their decoded form to pay off.
    static constexpr int kMinDecodedKeys = 16;

    // Scratch space for changing a leaf, kept to avoid allocations per key.
    cdx::LeafKeys scratchLeaf;
    cdx::LeafBuilder scratchBuilder{1, 0x20};
    cdx::LeafBuilder decodedBuilder{1, 0x20};  // encodeDecoded only: may run inside a page read

    bool tagsValid = false;
    std::vector<CdxTagInfo> tagList;
    std::map<std::uint32_t, char> keyTypes;  // by tag-header offset

    // --- pages (cdx_pages.cpp) ---
    Page* cached(std::uint32_t offset) const { return cache.find(offset / cdx::kPageSize); }
    Page& cacheSlot(std::uint32_t offset);
    void markDirty(std::uint32_t offset, Page& page);
    void forgetDecoded(Page& page)
    {
        if (page.decoded) {
            if (spareDecoded.size() < kSpareDecoded)
                spareDecoded.push_back(std::move(page.decoded));
            page.decoded.reset();
            --decodedCount;
        }
    }
    std::unique_ptr<DecodedLeaf> newDecoded();
    void noteDecoded(std::uint32_t offset);
    void clearDecoded();
    void clearCache();
    rt::Result<const std::uint8_t*> page(std::uint32_t offset);
    rt::Result<Page*> currentPage(std::uint32_t offset);  // page(), as its cache entry
    rt::Result<Page*> storedEntry(std::uint32_t offset);  // storedPage(), as its cache entry
    // The cached page as it is, even when a decoded leaf holds newer entries for it (its
    // node header's attributes, links and page type are current, its count is not).
    rt::Result<const std::uint8_t*> storedPage(std::uint32_t offset);
    rt::Result<const std::uint8_t*> nodePage(std::uint32_t offset);
    // Decodes the leaf at `offset` of `tree` into `out` (and its node header). The first
    // time a page is decoded after it was read from the file its keys are checked: pairs
    // in ascending order, no record number 0. Fails with a damaged-index error otherwise.
    rt::Status readLeaf(const CdxTree& tree, std::uint32_t offset, cdx::LeafKeys& out,
                        cdx::NodeHeader& header);
    // The error for a fault found in the file: kind Damaged, naming the index file.
    rt::Error damaged(const std::string& what) const;
    rt::Result<std::uint8_t*> mutablePage(std::uint32_t offset);
    rt::Result<std::uint8_t*> mutableNode(std::uint32_t offset);
    std::uint8_t* freshPage(std::uint32_t offset);
    rt::Result<std::uint32_t> allocatePage();
    void freePage(std::uint32_t offset);
    void dropCache();
    rt::Status encodeDecoded(std::uint32_t offset, DecodedLeaf& leaf);
    rt::Status encodeAllDecoded();
    rt::Status writeDirty();
    std::uint32_t writeTurn(std::uint32_t offset);
    std::vector<std::uint64_t> writeOrder;  // writeDirty: turn << 32 | offset
    // The parent entry (key and big-endian recno) each child had on disk when a change of
    // the session first replaced it, to tell a raised entry from a lowered one.
    std::unordered_map<std::uint32_t, std::vector<std::uint8_t>> entriesOnDisk;
    void noteEntryChange(std::uint32_t child, const std::uint8_t* oldKey, std::uint32_t oldRecno,
                         const std::uint8_t* newKey, std::uint32_t newRecno, int keyLength);
    std::unordered_map<std::uint32_t, int> linkRanks;  // writeDirty: see linkRank
    // The free list as the file has it: its first page that no change since the last write
    // took (unset: not known), and whether a change took pages from it (see writeDirty).
    std::optional<std::uint32_t> listedFreeHead;
    bool tookListedPages = false;
    int linkRank(std::uint32_t offset);
    rt::Status writeState(bool bumpCounter);

    // --- a change that reaches the file whole or not at all (cdx_undo.cpp) ---
    // While active, every page of the file is kept as it was before its first change, so
    // that rollBack() can put the file and the cache back as they were at begin.
    struct Undo {
        bool active = false;
        std::uint64_t fileSize = 0;
        std::uint64_t fileEnd = 0;
        std::uint32_t freeHead = 0;
        std::uint32_t counter = 0;
        std::unordered_map<std::uint32_t, std::array<std::uint8_t, cdx::kPageSize>> pages;
        std::vector<std::uint32_t> written;  // pages the file may hold changed
        bool stateWritten = false;            // the free-list head or counter in the file changed
        bool incomplete = false;              // a page could not be read to be kept
    } undo;
    // Called before the page at `offset` changes: keeps its bytes the first time.
    void keepForUndo(std::uint32_t offset, const Page& page)
    {
        if (undo.active && offset + std::uint64_t(cdx::kPageSize) <= undo.fileEnd)
            undo.pages.try_emplace(offset, page.data);
    }
    rt::Status refreshState();
    void changed();  // own change: cursors must re-position
    std::uint64_t pageLimit() const { return fileEnd / cdx::kPageSize + 1; }

    // --- lock (cdx_lock.cpp) ---
    // `snapshot`: a read that may run on the cached pages without the lock when nothing
    // changed (see acquire); its caller redoes it when snapshotBroken is set.
    rt::Status acquire(bool exclusive, bool snapshot = false);
    void release();
    rt::Status lockByte(bool exclusive);
    // The free-list head and change counter as the file holds them now.
    rt::Status readState(std::uint32_t& head, std::uint32_t& count) const;
    bool snapshotCurrent() const;
    // A snapshot read needs a page it has not cached: takes the lock and goes on under it
    // when nothing changed, else marks the read broken and fails.
    rt::Status leaveSnapshot();
    void mapHeader();
    rt::Status writable() const;

    // --- tags (cdx_index.cpp) ---
    rt::Status loadTags();
    rt::Result<CdxTree> tree(int tag);
    rt::Result<CdxTree> changeableTree(int tag);  // refuses tags we cannot maintain
    static CdxTree directory() { return {0, cdx::kTagNameLength, 0x20, true}; }
    rt::Result<std::vector<std::pair<std::string, std::uint32_t>>> readDirectory();

    // --- tree operations (cdx_tree.cpp) ---
    rt::Result<std::uint32_t> rootOf(const CdxTree& tree);
    rt::Result<CdxPath> descend(const CdxTree& tree, const CdxTarget& target);
    // First entry not before the target (may be past the last entry: leaf = kNoPage).
    // `leaf` and `header` receive the decoded leaf of the position.
    rt::Result<CdxLeafPos> locate(const CdxTree& tree, const CdxTarget& target, cdx::LeafKeys& leaf,
                                  cdx::NodeHeader& header);
    rt::Result<CdxLeafPos> firstLeaf(const CdxTree& tree);
    // The last leaf: where the descent ends, or further right when a split written before
    // its parent left new leaves behind it.
    rt::Result<CdxLeafPos> lastLeaf(const CdxTree& tree);
    // The leaf whose right link leads to the leaf at `offset`, starting from its left link
    // `left`: that leaf itself, or a new leaf further right when a split was written
    // before the right neighbour's left link (see writeTurn).
    rt::Result<std::uint32_t> leftNeighbour(std::uint32_t offset, std::uint32_t left);
    rt::Result<bool> insert(const CdxTree& tree, const std::uint8_t* key, std::uint32_t recno);
    rt::Result<std::size_t> insertRun(const CdxTree& tree, const std::vector<CdxIndex::KeyPair>& pairs);
    // Removes the pair (true); a missing pair is a damaged-index error.
    rt::Result<bool> erase(const CdxTree& tree, const std::uint8_t* key, std::uint32_t recno);
    // Whether the tree holds the pair where erase() looks for it.
    rt::Result<bool> holds(const CdxTree& tree, const std::uint8_t* key, std::uint32_t recno);
    // The leaf the pair belongs in (its path, keys and header) and the pair's entry there;
    // the leaf's size when the pair is not there.
    rt::Result<std::size_t> findPair(const CdxTree& tree, const std::uint8_t* key, std::uint32_t recno,
                                     CdxPath& path, cdx::LeafKeys& leaf, cdx::NodeHeader& header);
    // Number of entries before the position (0-based ordinal), and in the whole tree.
    rt::Result<std::uint64_t> ordinal(const CdxTree& tree, CdxLeafPos pos);
    rt::Result<std::uint64_t> count(const CdxTree& tree);
    rt::Status checkTree(const CdxTree& tree, std::optional<std::uint32_t> recordCount,
                         std::vector<bool>& seen, std::uint64_t* keys,
                         const CdxIndex::EntryVisitor* entry = nullptr);
    rt::Status checkFreeList(std::vector<bool>& seen);
    // Every node page of a tree (fails on a damaged tree).
    rt::Status collectPages(const CdxTree& tree, std::vector<std::uint32_t>& pages);

    // Bulk build (cdx_build.cpp): writes header and tree at the end of the file and
    // returns the new tag-header offset.
    rt::Result<std::uint32_t> buildTag(const CdxTagSpec& spec, CdxKeySorter& keys);

private:
    // Exclusive use: adds the pair to the leaf's decoded form, which is encoded later, or
    // rewrites the leaf at once when the pair splits it or becomes its last entry.
    rt::Result<bool> insertDecoded(const CdxTree& tree, const CdxPath& path, const CdxTarget& target,
                                   const std::uint8_t* key, std::uint32_t recno);
    rt::Status storeLeaf(const CdxTree& tree, const CdxPath& path, const cdx::NodeHeader& header,
                         const cdx::LeafKeys& leaf, bool lastChanged);
    rt::Status updateParents(const CdxTree& tree, const CdxPath& path, bool lastChanged);
    // Scratch space of storeLeaf and updateParents, kept to avoid allocations per split.
    cdx::InteriorEntries parentReplacement, parentEntries, parentMerged, parentUp;
    cdx::LeafBuilder splitBuilder{1, 0x20};
    cdx::LeafKeys runLeaf, runMerged;    // insertRun: a leaf and the leaf with the run merged in
    std::vector<std::uint8_t> runBound;  // insertRun: a parent entry above its leaf's last key
    std::vector<std::size_t> pieceStarts;
    std::vector<std::uint32_t> pieceOffsets;
    // Takes a node out of its level's sibling links (`height`: its level, for the write order).
    rt::Status unlink(const cdx::NodeHeader& header, std::uint8_t height);
};

// Holds the index lock for one operation (nested inside any guard the caller holds).
class CdxOperation {
public:
    CdxOperation(CdxIndex::Impl& impl, bool exclusive, bool snapshot = false) : impl_(impl)
    {
        status_ = impl_.acquire(exclusive, snapshot);
    }
    ~CdxOperation()
    {
        if (status_.ok())
            impl_.release();
    }
    CdxOperation(const CdxOperation&) = delete;
    CdxOperation& operator=(const CdxOperation&) = delete;
    const rt::Status& status() const { return status_; }

private:
    CdxIndex::Impl& impl_;
    rt::Status status_;
};

// Runs the read `op` under the index read lock. The outermost read of a shared handle may
// run on the cached pages without taking the lock (CdxIndex::Impl::acquire); `keep` is
// then called first, and when the read met the index changed before it was done (it
// needed a page it had not cached) `undo` puts back what `keep` kept and the read runs
// again, this time under the lock. A nested read runs inside its caller's.
template <class Op, class Keep, class Undo>
auto indexRead(CdxIndex::Impl& impl, Op op, Keep keep, Undo undo) -> decltype(op())
{
    const bool outermost = impl.lockDepth == 0;
    for (bool snapshot = outermost;; snapshot = false) {
        CdxOperation lock(impl, false, snapshot);
        if (!lock.status())
            return lock.status().failure();
        if (outermost && impl.readingSnapshot)
            keep();
        auto result = op();
        if (!outermost || !impl.snapshotBroken)
            return result;
        undo();
    }
}

template <class Op>
auto indexRead(CdxIndex::Impl& impl, Op op) -> decltype(op())
{
    return indexRead(
        impl, op, [] {}, [] {});
}

}  // namespace velm::xbase
