#pragma once
// One open compound index file (.cdx, FoxPro-style compact format with 512-byte pages):
// its tag directory, the tags' B+trees, a page cache, the index lock for shared use, and
// cursors that walk a tag in key order.
//
// Keys are raw bytes of the tag's key length, already encoded by the caller so that plain
// byte comparison gives the order (character keys padded with spaces, other types with
// their binary encodings). A key shorter than the key length is padded with the tag's pad
// byte (space for character keys, 0x00 otherwise).
//
// Shared use: every public operation takes the index lock itself (shared for reading,
// exclusive for writing) unless the caller already holds a guard (CdxReadLock /
// CdxWriteLock) covering it; guards nest. After a lock is granted the cached pages are
// dropped when another process changed the file. In exclusive use no locks are taken and
// the cache is kept; changed pages are written by flush() (and when the object ends).

#include "platform/runtime/os_file.h"
#include "platform/runtime/result.h"
#include "platform/xbase/cdx_format.h"
#include "platform/xbase/large_allocator.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velm::xbase {

// How the index file is shared with other handles and processes.
enum class CdxShare { Exclusive, Shared };

// Definition of a tag as the caller creates it.
struct CdxTagSpec {
    std::string name;           // up to 10 characters; stored upper case
    std::string keyExpression;  // stored as typed
    std::string forExpression;  // empty: no FOR condition
    int keyLength = 0;          // 1 .. cdx::kMaxKeyLength
    char keyType = 'C';         // 'C', 'N', 'D', 'L' (decides the pad byte)
    bool unique = false;
    bool descending = false;
};

// A tag as found in the file, in creation order (ascending tag-header offset).
struct CdxTagInfo {
    std::string name;  // upper case, without padding
    std::string keyExpression;
    std::string forExpression;  // empty: no FOR condition
    int keyLength = 0;
    char keyType = 'C';  // as given when the tag was created by this object; after
                         // open() always 'C' until the caller sets the type derived
                         // from the key expression with CdxIndex::setKeyType()
                         // (the file does not store it; it decides the pad byte)
    bool unique = false;
    bool descending = false;
    std::uint8_t options = 0;  // raw options byte of the tag header
    std::uint32_t headerOffset = 0;
    bool foreignCollation = false;  // keys use a collation this engine cannot build: such a
                                    // tag can be read but not changed
};

class CdxKeySorter;

// Keys for building a tag in one pass: a flat buffer of fixed-length keys and their record
// numbers, filled in any order (no allocation per key).
class CdxKeyBuffer {
public:
    CdxKeyBuffer(int keyLength, char keyType);

    void reserve(std::size_t count);
    // Adds a key (padded with the pad byte or cut to the key length) for `recno`.
    void add(std::string_view key, std::uint32_t recno);
    void clear();

    int keyLength() const { return keyLength_; }
    char keyType() const { return keyType_; }
    std::uint8_t padByte() const { return padByte_; }
    std::size_t size() const { return recnos_.size(); }
    bool empty() const { return recnos_.empty(); }
    std::string_view key(std::size_t i) const
    {
        return {reinterpret_cast<const char*>(keys_.data()) + i * keyLength_,
                static_cast<std::size_t>(keyLength_)};
    }
    std::uint32_t recno(std::size_t i) const { return recnos_[i]; }

private:
    friend class CdxIndex;
    int keyLength_;
    char keyType_;
    std::uint8_t padByte_;
    LargeVector<std::uint8_t> keys_;
    LargeVector<std::uint32_t> recnos_;
};

// Scope limits as key prefixes, in the tag's traversal order: for a descending tag `top`
// is the greater bound. An absent bound is open.
struct CdxScope {
    std::optional<std::string> top;
    std::optional<std::string> bottom;
    bool empty() const { return !top && !bottom; }
};

class CdxCursorOps;

class CdxIndex {
public:
    ~CdxIndex();
    CdxIndex(const CdxIndex&) = delete;
    CdxIndex& operator=(const CdxIndex&) = delete;

    // Creates (or truncates) `path` as an index with an empty tag directory.
    static rt::Result<std::unique_ptr<CdxIndex>> create(const std::filesystem::path& path, CdxShare share);
    // Creates an index for this handle alone on an unnamed scratch file in `folder` (gone
    // when the object ends, or the process), for orders kept apart from a table's files;
    // `shownAs` names it in messages.
    static rt::Result<std::unique_ptr<CdxIndex>> createScratch(const std::filesystem::path& folder,
                                                               const std::filesystem::path& shownAs);
    // Opens an existing index and validates its header, tag directory and tag headers.
    // A damaged file gives an error naming the fault (the caller then rebuilds it).
    static rt::Result<std::unique_ptr<CdxIndex>> open(const std::filesystem::path& path, CdxShare share,
                                                      bool readOnly = false);

    const std::filesystem::path& path() const;
    // The state of the index file now (which file, its size, its last change).
    rt::Result<rt::FileStamp> fileStamp() const;
    // The open file was renamed to `path` (see rt::OsFile::movedTo).
    void movedTo(const std::filesystem::path& path);
    bool exclusive() const;
    bool readOnly() const;
    // Shared use while this handle holds its table's file lock: no other station can change
    // the table or this index until the lock goes, so reads take no index lock and trust the
    // pages read since the first lock under it; writes still lock the index, so that readers
    // elsewhere never see a page half written.
    void setSoleWriter(bool sole);

    // Tags in creation order. Re-read when another process changed the file.
    rt::Result<std::vector<CdxTagInfo>> tags();
    // Tag number (0-based, creation order) of `name` (case-insensitive), or -1.
    rt::Result<int> findTag(std::string_view name);
    // Records the key type of a tag of a foreign file (derived by the caller from its key
    // expression); only affects this object (the type decides the pad byte).
    rt::Status setKeyType(int tag, char keyType);

    // Adds a tag built from `keys`, added in any order (for a unique tag the lowest record
    // number of each key is kept). Returns the new tag's number. A tag of the same name is
    // an error. The file must be used exclusively or under the write lock.
    rt::Result<int> addTag(const CdxTagSpec& spec, CdxKeySorter& keys);
    // The same from keys held in memory.
    rt::Result<int> addTag(const CdxTagSpec& spec, CdxKeyBuffer& keys);
    // Removes every tag, leaving an empty directory (the file is rewritten from scratch).
    rt::Status dropAllTags();
    // Removes one tag and frees its pages (exclusive use only: other processes might still
    // be reading it). Later tags keep their order; their numbers move down by one.
    rt::Status dropTag(int tag);

    // Inserts the pair; returns false when a unique tag already holds the key, or the pair
    // is already present (nothing changed).
    rt::Result<bool> insertKey(int tag, std::string_view key, std::uint32_t recno);
    // Inserts many pairs at once, given in ascending (key, recno) order with keys of the
    // full key length: each leaf they fall into is rewritten once. Pairs that insertKey
    // would refuse (already present; for a unique tag a key present or earlier in the run)
    // are skipped. Returns how many were inserted.
    using KeyPair = std::pair<std::string_view, std::uint32_t>;
    rt::Result<std::size_t> insertSorted(int tag, const std::vector<KeyPair>& pairs);
    // Deletes the pair (true). A pair that is not in the tag means that the index does not
    // match the table: a damaged-index error (nothing changed).
    rt::Result<bool> deleteKey(int tag, std::string_view key, std::uint32_t recno);

    // Whether the tag holds the pair (where deleteKey looks for it).
    rt::Result<bool> holdsKey(int tag, std::string_view key, std::uint32_t recno);

    // A group of key changes that reaches the file whole or not at all. beginUndoable()
    // writes what earlier changes left in memory, then keeps every page as it is before
    // the group changes it; keepUndoable() ends the group with its changes, rollBack() puts
    // the file (pages, length, free list, change counter) and the cache back as they were
    // at the begin. In shared use the write lock must be held from begin to end.
    rt::Status beginUndoable();
    void keepUndoable();
    rt::Status rollBack();

    // Number of keys in the tag, or within a scope.
    rt::Result<std::uint64_t> keyCount(int tag, const CdxScope& scope = {});

    // Full structural check of every tag: keys in order within and across leaves,
    // interior entries matching their children, sibling links, key counts, page bounds.
    // With a `recordCount` every record number must also lie in 1..recordCount (none at
    // all for 0 records).
    rt::Status check(std::optional<std::uint32_t> recordCount = std::nullopt);
    // Checks one tag the same way; `entry`, when given, is handed every entry of the tag in
    // index order (its key of the full key length, its record number) as the walk meets it.
    using EntryVisitor = std::function<void(const std::uint8_t* key, std::uint32_t recno)>;
    rt::Status checkTag(int tag, std::optional<std::uint32_t> recordCount = std::nullopt,
                        const EntryVisitor& entry = {});
    // The quick check at opening: the tag's root page is sound, its keys are in order and
    // (with a `recordCount`) its record numbers lie in 1..recordCount. A fault is
    // Damaged; a refused lock keeps its own kind.
    rt::Status checkRoot(int tag, std::optional<std::uint32_t> recordCount = std::nullopt);

    // Writes changed pages and the file header. In exclusive use changes stay in memory
    // until this is called (or the object ends). In shared use an operation that holds the
    // outermost lock writes when it ends; under a CdxWriteLock held by the caller, call
    // flush() before the guard ends to see write errors (the guard's own flush cannot
    // report them). `durable` also syncs the file to disk.
    rt::Status flush(bool durable = false);

    // Changes whenever cached pages may have changed (own writes, or another process's
    // writes seen after re-locking). Cursors use it to know when to re-position.
    std::uint64_t generation() const;

    // Low-level locking used by the guards (counted; nested requests are cheap).
    rt::Status acquire(bool exclusive);
    void release();
    // Whether a writer of another handle waits for the index lock (shared use; one system
    // call). A reader that holds the read lock over many steps asks now and then.
    bool writerWaiting() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    explicit CdxIndex(std::unique_ptr<Impl> impl);
    static rt::Result<std::unique_ptr<CdxIndex>> withEmptyDirectory(rt::OsFile file,
                                                                    const std::filesystem::path& path,
                                                                    CdxShare share);
    std::unique_ptr<Impl> impl_;
};

// RAII guards for the index lock (no-ops in exclusive use). Check ok() before relying on
// the lock: acquiring can fail when another process holds it too long.
class CdxReadLock {
public:
    explicit CdxReadLock(CdxIndex& index);
    ~CdxReadLock();
    CdxReadLock(const CdxReadLock&) = delete;
    CdxReadLock& operator=(const CdxReadLock&) = delete;
    bool ok() const { return status_.ok(); }
    const rt::Status& status() const { return status_; }

private:
    CdxIndex& index_;
    rt::Status status_;
};

class CdxWriteLock {
public:
    explicit CdxWriteLock(CdxIndex& index);
    ~CdxWriteLock();  // writes changed pages and the counter, then unlocks
    CdxWriteLock(const CdxWriteLock&) = delete;
    CdxWriteLock& operator=(const CdxWriteLock&) = delete;
    bool ok() const { return status_.ok(); }
    const rt::Status& status() const { return status_; }

private:
    CdxIndex& index_;
    rt::Status status_;
};

// A position in one tag. Walks in the tag's order (reversed for descending tags) and
// honours an optional scope. After another process (or another cursor) changed the index
// it re-positions itself on its (key, recno) before moving.
class CdxCursor {
public:
    CdxCursor(CdxIndex& index, int tag);
    ~CdxCursor();
    CdxCursor(CdxCursor&&) noexcept;
    CdxCursor& operator=(CdxCursor&&) = delete;

    int tag() const { return tag_; }
    void setScope(CdxScope scope);
    const CdxScope& scope() const { return scope_; }

    rt::Status first();
    rt::Status last();
    rt::Status next();
    rt::Status prev();
    // Moves by `count` entries (negative: backwards).
    rt::Status skip(std::int64_t count);

    enum class SeekMode {
        Exact,  // only an entry whose key starts with the searched bytes; else EOF
        Soft,   // else the next entry in traversal order (EOF when none)
    };
    // Seeks `key` (shorter than the key length: a prefix, compared over its length).
    // `last` finds the last matching entry in traversal order instead of the first.
    // Returns whether a matching entry was found.
    rt::Result<bool> seek(std::string_view key, SeekMode mode = SeekMode::Exact, bool last = false);
    // Positions on the pair (key, recno), or the first pair after it in key order
    // (ascending). Returns whether the exact pair exists.
    rt::Result<bool> seekPair(std::string_view key, std::uint32_t recno);

    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // Current key (full length; valid until the cursor moves) and record number; empty / 0
    // at EOF.
    std::string_view key() const;
    std::uint32_t recno() const;

    // 1-based ordinal of the current entry in traversal order, counted in the whole tag or
    // within the cursor's scope; 0 at EOF.
    rt::Result<std::uint64_t> position(bool withinScope = false);

    struct State;

private:
    friend class CdxCursorOps;
    rt::Result<bool> prepare(CdxCursorOps& ops);
    rt::Status moveToEnd(bool logicalFirst);
    rt::Status step(CdxCursorOps& ops, bool forward, bool stay);
    rt::Status stepOnce(bool forward);  // next() or prev()
    template <class Op>
    auto cursorRead(Op op) -> decltype(op());

    CdxIndex* index_;
    int tag_;
    CdxScope scope_;
    bool eof_ = true;
    bool bof_ = false;
    std::unique_ptr<State> state_;
    // Where the cursor stood before a read on cached pages, for a read that is redone.
    struct Saved {
        std::string key;
        std::uint32_t recno = 0;
        bool positioned = false;
        bool eof = true;
        bool bof = false;
    } saved_;
};

}  // namespace velm::xbase
