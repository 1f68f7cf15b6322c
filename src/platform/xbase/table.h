#pragma once
// An open dBase table: the DBF file with its FPT memo file and its CDX index files, one
// record buffer, the position (record number, BOF, EOF, found), the orders, scopes and the
// filter, and the record and file locks of this handle.
//
// Text crosses this interface as Windows-1252 bytes. An OEM table (code-page mark 850)
// stores code page 850; it is converted on every read and write. Index keys are built from
// the stored bytes (keys of an OEM table are in 850 byte order).
//
// Shared use follows the Visual FoxPro lock scheme with open-file-description locks, so
// two Table objects of one process exclude each other like two PCs. The offsets are
// defined in table_internal.h (namespace lockscheme), where the scheme is described.
// A record must be locked (or the file locked, or the table open exclusively) before it
// is changed; the lock re-reads the record. An append locks the new record.
//
// An append writes memo -> record -> index -> header count, so a process killed in the
// middle leaves at worst a record beyond the header's count. The next append writes over
// it (after taking out its keys); only takeInUncounted(), the start-up check's step,
// counts it. A change of a counted record writes memo -> index -> record: its key
// changes are worked out and checked first, and a failed index write or record write puts
// the index files back, so that the record and its keys reach the files together or not
// at all (the change is then dropped; table_keys.cpp). Opening never writes: records beyond the header's count stay invisible
// until the header counts them. A table whose files disagree in a way no writer leaves
// behind (the header counting records the file does not hold, an index that fails its
// check) is marked damaged: it opens read-only and damage() says why; repair() is the one
// operation that changes such a table, in exclusive use and after a backup.
//
// Every operation reports failures as rt::Status / rt::Result with a readable message;
// nothing throws.

#include "platform/runtime/result.h"
#include "platform/xbase/dbf_header.h"
#include "platform/xbase/expression.h"
#include "platform/xbase/field_value.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::rt {
class OsFile;
}

namespace velm::xbase {

class CdxIndex;
class CdxCursor;
class MemoFile;

struct OpenOptions {
    bool shared = true;
    bool readOnly = false;
    // Open the structural index (<table>.cdx) with the table. The "DBFNTX" driver opens
    // tables without an index.
    bool structuralIndex = true;
};

// What Pack does with the index files of the table.
enum class PackIndex {
    Rebuild,  // rebuild every open tag over the packed records
    Drop,     // close and erase the structural index (it is built again by its owner)
};

// A tag to create (OrdCreate).
struct OrderSpec {
    std::string tagName;  // up to 10 characters
    std::string keyExpression;
    std::string forExpression;  // empty: every record
    bool unique = false;
    bool descending = false;
    // Index file; empty = the structural index <table>.cdx (created when missing).
    std::filesystem::path indexFile;
};

struct OrderInfo {
    std::string name;
    std::string keyExpression;
    std::string forExpression;
    std::filesystem::path indexFile;
    bool unique = false;
    bool descending = false;
    ValueType keyType = ValueType::Character;
    int keyLength = 0;
};

// Whether creating a table waits until the new file is on the disk. Every create does by
// default; a table that is deleted and created empty at its next open anyway holds nothing
// worth the wait.
enum class CreateSync { Durable, Skip };

// When commit() waits for the disk.
enum class CommitSync {
    Now,  // every file this handle wrote is on the disk when commit() returns
    // Under this handle's file lock in shared use the changed record goes to the files (its
    // memo and keys with it; an appended record joins the append batch) and nothing waits
    // for the disk: a run of writes under the lock is synced once, by a commit with Now
    // before the lock is released. Without the file lock the same as Now.
    AtRelease,
};

class Table : public RecordSource {
public:
    // Creates an empty table (and its FPT when it has memo fields) whose text is stored in
    // `page`, marked as such: Windows-1252 (0x03), OEM 850 (0x02) or OEM 437 (0x01); `ansi`
    // true is Windows-1252, false 850. An existing file is replaced; a stale structural index
    // beside it is removed.
    static rt::Status create(const std::filesystem::path& path, const std::vector<FieldDef>& fields,
                             rt::CodePage page, CreateSync sync = CreateSync::Durable);
    static rt::Status create(const std::filesystem::path& path, const std::vector<FieldDef>& fields, bool ansi,
                             CreateSync sync = CreateSync::Durable)
    {
        return create(path, fields, ansi ? rt::CodePage::Windows1252 : rt::CodePage::Oem850, sync);
    }
    // Creates the table only when no file of that name exists, in one step with the test
    // (exclusive create), so that a table another station has just made is never replaced.
    // True when this call made it; false when a file of that name was there (left alone).
    static rt::Result<bool> createNew(const std::filesystem::path& path, const std::vector<FieldDef>& fields,
                                      rt::CodePage page, CreateSync sync = CreateSync::Durable);
    static rt::Result<bool> createNew(const std::filesystem::path& path, const std::vector<FieldDef>& fields,
                                      bool ansi, CreateSync sync = CreateSync::Durable)
    {
        return createNew(path, fields, ansi ? rt::CodePage::Windows1252 : rt::CodePage::Oem850, sync);
    }

    // Opens a table and stands on its first record. The path is found without regard to
    // case. Fails when the file is missing (NotFound), damaged beyond reading (Damaged), or
    // in use elsewhere in a way that excludes this open (InUse). Opening never writes. It
    // reads the header, the index header, its tag directory and each tag's root page; a
    // header that counts records the file does not hold, or a structural index that fails
    // these checks or belongs to another table, marks the table damaged: it opens
    // read-only, without the untrusted orders, and damage() / openWarning() say why.
    static rt::Result<std::unique_ptr<Table>> open(const std::filesystem::path& path,
                                                   const OpenOptions& options = {});

    // Repairs a damaged table: opens it exclusively, copies the table, its memo and its
    // structural index to backups beside them (the first free "<file>.<n>.bak"), then sets
    // the header's count to the whole records the file holds and rebuilds the structural
    // index from the records (an index whose tags cannot be read is removed; its owner
    // builds it again). The file then ends after its last whole record with the end-of-file
    // mark: bytes of a partial last record stay only in the backup. Returns what was done,
    // for the user; `backups`, when given, gets the backups' names (the files as they were).
    static rt::Result<std::string> repair(const std::filesystem::path& path,
                                          std::vector<std::filesystem::path>* backups = nullptr);
    // The same repair on this handle, which must hold the table exclusively (a tool that
    // repairs a whole folder keeps each table held from its check to its repair). With
    // `lostIndexTags` a structural index that is missing or whose tags cannot be read is
    // built anew with these tags, in their order, right after the backup; without them its
    // owner builds it. A table that lacks only its index file (its header not naming one)
    // gets the tags built too, after the same backup.
    rt::Result<std::string> repairHere(const std::vector<OrderSpec>& lostIndexTags = {},
                                       std::vector<std::filesystem::path>* backups = nullptr);

    ~Table() override;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // ---- the table ---------------------------------------------------------------
    const std::filesystem::path& path() const;
    bool shared() const;
    bool readOnly() const;
    bool isAnsi() const;
    // Why the table was opened read-only; empty normally.
    const std::string& openWarning() const;
    // Whether the table or one of its tags cannot be trusted, and why (empty when sound).
    // A damaged table stays readable in record order and in its orders: those of an index
    // that cannot be trusted come from the records (serveOrdersFromRecords, the orders of
    // table_record_orders.cpp). It does not take changes until repaired.
    bool damaged() const;
    const std::string& damage() const;
    // Whether the damage is the table's own (its header counts records the file does not
    // hold), not only its index's.
    bool recordsDamaged() const;
    // Whether the table takes changes; the reason when not (damaged, or opened read-only).
    rt::Status requireWritable() const;
    // The full check: the header's count against the file, then checkOrders().
    rt::Status checkStructure();
    // The check of the orders against the records, for a look at every start: every tag of
    // every open index walked in full, each entry held against the key its record gives
    // (the tag's expression and FOR condition; deleted records keep their keys; one entry
    // per key value in a UNIQUE tag). A tag whose pages cannot be followed, or that lacks
    // entries, holds entries of no record or stale keys, is marked damaged with how many
    // entries differ; its index file is then not trusted by any handle of this process
    // until it is repaired or changes (index_distrust.h): the orders of that file come from
    // the records. Damaged when anything is.
    rt::Status checkOrders();
    // For a table whose structural index is there but cannot be read, or is missing, or a
    // table opened read-only without any index file (its tags unknown): the tags its owner
    // gives it as orders that come from the records, in their order. Nothing is done for
    // any other table.
    rt::Status serveOrdersFromRecords(const std::vector<OrderSpec>& tags);
    // Takes in the records a writer left beyond the header's count when it died before
    // counting them (appends never count them; see Table::append): from the count on, each
    // whole record not marked deleted and not blank gets its keys and is counted; the first
    // one that is not, or whose lock another user holds, ends the run, and what lies from
    // there on stays beyond the count for the next append to write over. In shared use it
    // runs under the header lock and the records' locks. The numbers of the records taken in.
    rt::Result<std::vector<std::uint32_t>> takeInUncounted();
    // How many whole records the file holds beyond the count this handle reads (those a
    // takeInUncounted() would look at); nothing is read or written.
    std::uint32_t recordsBeyondCount() const;
    const std::vector<FieldInfo>& fields() const;
    const DbfHeader& header() const;
    std::uint16_t headerLength() const;
    std::uint16_t recordLength() const;
    // Position (1-based) of a field, names compared without regard to case; 0 = none.
    int fieldPos(std::string_view name) const;
    // The table's file handle, for raw block reads of the free-text search. Call flush()
    // first: records appended in exclusive use may still be waiting in memory.
    const rt::OsFile& dbfFile() const;

    // Number of records including deleted ones (LastRec/RecCount). In shared use it is
    // re-read from the header, so records appended by others are counted.
    std::uint32_t lastRec();

    // ---- position ----------------------------------------------------------------
    std::uint32_t recNo() const override;
    bool bof() const;
    bool eof() const;
    bool found() const;

    // Moves honour the controlling order, its scope, the filter and (when the process
    // hides them) deleted records. Past the last record the table stands on the phantom
    // record LastRec()+1 with EOF; before the first it stands on the first with BOF.
    rt::Status goTop();
    rt::Status goBottom();
    rt::Status goTo(std::uint32_t recno);  // reaches deleted and filtered records too
    rt::Status skip(std::int64_t count = 1);

    // ---- fields (Windows-1252 text) ----------------------------------------------
    FieldValue fieldGet(int pos);  // 1-based; NIL for a bad position
    FieldValue fieldGet(std::string_view name);
    // A text goes in by the rule of the table's page (rt::firstLetterLacking): every letter the
    // page holds as that page's byte, also for a table whose mark names a page the program
    // does not convert but knows the letters of (852, 1250, ...); a text with a letter the
    // page lacks is refused naming the letter, the field and the table, unless the field
    // holds that text already (another program's letter, read back as it stands).
    rt::Status fieldPut(int pos, const FieldValue& value);
    rt::Status fieldPut(std::string_view name, const FieldValue& value);
    // Writes a value read from a field of another record or table (a copy, a rebuild): a
    // character the table's code page lacks is written as the stand-in the reading gave,
    // not refused, so that a copy of another program's text keeps its bytes.
    rt::Status fieldPutCopied(int pos, const FieldValue& value);
    // Gives the empty table the code-page mark `mark` (header byte 29) of the table whose text
    // it is to hold, and stores the text written into it from then on by the letters of the
    // page the mark names (rt::textInLettersOf): a scratch table then shows the letters of a
    // table marked with a page the program does not convert, and takes the program's own
    // texts beside them. Copies keep their bytes. Refused for a table that holds records.
    rt::Status takeCodePageMark(unsigned char mark);
    // Writes an N or F field's stored text as given: `stored` is the field's width of blanks,
    // sign, digits and the field's decimals, so that exact figures never pass through a
    // binary double. Anything else is refused and nothing is written.
    rt::Status fieldPutStored(int pos, std::string_view stored);
    // Writes a field's bytes as fieldBytes gives them, whatever they hold (a blank number, a
    // logical "?", a date no calendar has): a copy of a field of another table of the same
    // code page, type and width keeps what that table stores. `bytes` is the field's width (a
    // text field of a DOS table in program text, stored in the table's page). A memo field,
    // whose bytes point into another memo file, is refused and nothing is written.
    rt::Status fieldPutBytes(int pos, std::string_view bytes);
    // Whether the last fieldGet or fieldBytes took its value from the files: the error when
    // the record or a memo could not be read (a damaged memo block or pointer, a failed
    // read), for which the field read blank.
    rt::Status lastRead() const;

    bool deleted() const override;
    // Whether record `recno` is marked deleted: the current record as this handle holds it
    // (with its own pending deletion or recall), any other as the file holds it now.
    rt::Result<bool> recordDeleted(std::uint32_t recno) const;
    rt::Status deleteRecord();
    rt::Status recall();
    // Appends a blank record and stands on it; it is locked (in shared use), and by
    // default every other lock of this handle is released first (not the file lock).
    // In shared use without the file lock the record keeps its number under the header
    // lock taken here and reaches the files when it is left (commit, flush, unlock, a lock,
    // a move or seek, the next append, close): memo values, record, keys and count at once,
    // then the header lock goes (when the next append writes it, that append keeps the
    // lock, for at most a few appends in a row). Other users see the record whole or not
    // at all; their appends wait for the header lock meanwhile, so a record is committed
    // promptly. A failed write takes the append back whole (the handle then stands at EOF).
    // Under the file lock in shared use appends are batched like in exclusive use: the
    // records, their keys and the header count reach the files together when the batch is
    // settled (unlock, flush, commit, close, an index read of this handle, or every few
    // megabytes), records first, then keys, then the count; other users see the table as
    // it was before the batch until then.
    rt::Status append(bool releaseLocks = true);
    // Writes the changed record, index pages and header to disk (see CommitSync).
    rt::Status commit(CommitSync sync = CommitSync::Now);
    // Writes pending changes (without forcing them to disk).
    rt::Status flush();
    // Drops what this handle changed and has not written yet, after one of its writes failed:
    // the current record reads again as before its change; an appended record not yet
    // committed goes with the count (in shared use its header and record locks go with it).
    // Once the
    // write of appended records the header does not count yet failed (a commit or the
    // release of the file lock), those all go with their keys and the count, and records of
    // them the file already held beyond the count are cut off again. Nothing of it is
    // written later. An error when the files could not be put back (the memory state is
    // dropped all the same).
    rt::Status discardPending();

    // ---- locks -------------------------------------------------------------------
    // Locks record `recno` (0 = the current one) without waiting; `releaseOthers` first
    // drops this handle's other record locks (RLock) or keeps them (DbRLock with a list).
    [[nodiscard]] bool rlock(std::uint32_t recno = 0, bool releaseOthers = true);
    // Locks the whole file without waiting. The records this handle holds stay held while it
    // asks: granted, they are part of the file lock (narrowFileLockTo keeps one); refused,
    // they are held as before.
    [[nodiscard]] bool flock();
    // The lock of a reader that copies the table: a shared lock over the file lock's range,
    // in which every record lock, append and file lock of a writer falls. It may be taken on
    // a handle opened read-only, by several readers at once; while it is held no handle of
    // any station writes to the table (their locks are refused). False while a writer holds
    // a lock there. unlock(0) releases it.
    [[nodiscard]] bool lockOutWriters();
    // Releases the lock of `recno`, or every lock of this handle with 0; appends batched
    // under the file lock are written first (call flush() or commit() before to see
    // whether that succeeded).
    void unlock(std::uint32_t recno = 0);
    // Lets the file lock go but for the lock of record `recno`, which stays held throughout:
    // only the ranges either side of its lock byte are released (a lock range splits), so no
    // other station gets hold of the record in between. Appends batched under the file lock
    // are written first; when they cannot be, the file lock stays and the answer is false.
    // Without the file lock (or in exclusive use) the record is locked as rlock does.
    [[nodiscard]] bool narrowFileLockTo(std::uint32_t recno);
    bool isLocked(std::uint32_t recno) const;
    std::vector<std::uint32_t> lockList() const;
    bool fileLocked() const;
    // Whether another handle holds the whole table: its file lock, or a reader's lock that
    // keeps the writers out. A record lock refused while it is held was refused for the
    // table, not for the record. False when it cannot be told.
    bool heldWholeElsewhere() const;

    // ---- runs of reads in shared use ---------------------------------------------
    // While a ReadBatch lives, the table keeps the read lock of its controlling order's
    // index file, so a run of moves and seeks (a grid painting its rows, DbEval, a copy
    // loop) checks the index change counter and the header count once, not at every step.
    // A change, an append, a record or file lock set the lock aside (no index lock is held
    // while waiting for another lock), and so does a writer of another handle waiting for
    // the index (looked at every kBatchSpan steps); the next read takes it again and sees
    // their changes. Inside a batch the index cannot change under the reader, so the run
    // sees one state of it. Batches nest. In exclusive use they cost nothing. Writing this
    // table through another handle of this process inside a batch needs suspendReadBatch()
    // first (the other handle would wait for this one's lock).
    class ReadBatch {
    public:
        explicit ReadBatch(Table& table) : table_(table) { table_.beginReadBatch(); }
        ~ReadBatch() { table_.endReadBatch(); }
        ReadBatch(const ReadBatch&) = delete;
        ReadBatch& operator=(const ReadBatch&) = delete;

    private:
        Table& table_;
    };
    void beginReadBatch();
    void endReadBatch();
    // Lets the batch's index lock go until the next read. Call it before running code that
    // may write to this table through another handle (another work area of the same file,
    // in this process): that handle would wait for the lock this one holds.
    void suspendReadBatch() { dropBatchLock(); }
    bool inReadBatch() const;
    static constexpr unsigned kBatchSpan = 256;

    // ---- orders ------------------------------------------------------------------
    int orderCount() const;
    int order() const;  // 0 = record order
    // Order number of a tag name (without regard to case), 0 when none.
    int orderNumber(std::string_view name) const;
    std::optional<OrderInfo> orderInfo(int order) const;
    rt::Status setOrder(int order);
    rt::Status setOrder(std::string_view tagName);

    // Creates a tag over the records (one at a time; FOR and deleted records as usual:
    // every record that satisfies FOR is indexed). Needs exclusive use or the file lock.
    // The new tag becomes the controlling order.
    rt::Status orderCreate(const OrderSpec& spec);
    // Opens another index file and adds its tags as further orders.
    rt::Status orderListAdd(const std::filesystem::path& indexFile);
    // Rebuilds every open index from the records (needs exclusive use).
    rt::Status reindex();

    // Seeks in the controlling order. A text key shorter than the key finds the first key
    // that begins with it; numbers, dates and logicals are encoded like the tag's keys.
    // `soft`: when not found stand on the next greater key (EOF when none). `last`: the
    // last matching key. Sets found(). Without a controlling order it is an error.
    rt::Result<bool> seek(const FieldValue& key, bool soft = false, bool last = false);

    // Scope of the controlling order (in its traversal order); NIL clears a bound. A text
    // bound is a prefix. The scope stays with the order.
    rt::Status setScope(const FieldValue& top, const FieldValue& bottom);
    void clearScope();
    // The scope of the controlling order as given to setScope() (NIL = open bound).
    std::pair<FieldValue, FieldValue> scope() const;
    // Number of keys in the controlling order (within its scope when set); in record order
    // the record count. Deleted records and the filter are not looked at.
    rt::Result<std::uint64_t> keyCount();
    // 1-based position of the current record in the controlling order (within its scope);
    // in record order the record number; 0 at EOF.
    rt::Result<std::uint64_t> keyPosition();

    // ---- filter ------------------------------------------------------------------
    // Records for which the condition is false are skipped by every move but goTo().
    rt::Status setFilter(std::string_view condition);
    void setFilter(std::function<bool()> condition);
    void clearFilter();
    bool hasFilter() const;

    // ---- maintenance (exclusive use) ---------------------------------------------
    rt::Status pack(PackIndex index = PackIndex::Rebuild);
    rt::Status zap();
    // Closes and erases the structural index and clears the header's mark of it, so that the
    // table is one without an index (its owner builds the tags again). For a copy of a table
    // that leaves its index behind; a table whose index file is missing may take this too.
    rt::Status dropStructuralIndex();

    // ---- hooks for the work-area layer -------------------------------------------
    // Called after every move (relations position their children here).
    void setMoveListener(std::function<void()> listener);
    // Finds the record source of another work area for ALIAS->FIELD in expressions.
    void setAliasResolver(std::function<const RecordSource*(std::string_view)> resolver);
    void setAlias(std::string alias);
    const std::string& alias() const;

    // ---- expressions: the table as a record source -------------------------------
    int fieldCount() const override;
    SourceField field(int index) const override;
    std::string_view fieldBytes(int index) const override;
    const RecordSource* resolveAlias(std::string_view alias) const override;

    // Compiles an expression over this table's fields (for DbEval, copy conditions...).
    rt::Result<Expression> compile(std::string_view text) const;

    // The raw stored image of the current record (deletion flag + fields, table code page).
    std::string_view storedRecord() const;

    struct Order;  // an open tag with its compiled expressions (table_index.cpp)

private:
    struct OpenIndex;  // an open index file, or a scratch index of orders from the records
    Table();
    rt::Status openFiles(const std::filesystem::path& path, const OpenOptions& options);
    rt::Status takeUseLocks();
    void readRecordCount();
    rt::Status openStructuralIndex();
    rt::Status checkRoots(OpenIndex& index);
    rt::Status requireStructuralIndex() const;
    void markDamaged(const std::string& reason);
    // Marks a tag that cannot be trusted (`reason`) and with it its index file (distrust);
    // the line that names it.
    std::string markOrderDamaged(Order& order, const std::string& reason);
    // The same for tags of one index with the same fault, named on one line.
    std::string markOrdersDamaged(const std::vector<Order*>& orders, const std::string& reason);

    // orders from the records (table_record_orders.cpp)
    void distrust(OpenIndex& index, const std::string& line);
    rt::Status applyNotedDistrust(OpenIndex& index);
    rt::Status readyOrderFromRecords(Order& order, bool whenChanged);
    rt::Status readyCurrentOrder(bool whenChanged);
    rt::Status repairFiles(std::string& report, const std::vector<OrderSpec>& lostIndexTags,
                           std::vector<std::filesystem::path>* backups);
    rt::Result<bool> endAfterWholeRecords(std::uint32_t records);
    rt::Result<std::string> buildLostIndex(const std::vector<OrderSpec>& tags);
    rt::Status openIndexFile(const std::filesystem::path& path, bool structural, bool create);
    rt::Status rebuildIndexes();
    void closeIndexes();

    // record I/O (table.cpp)
    rt::Status readRecordAt(std::uint32_t recno, char* out) const;
    rt::Status writeRecordAt(std::uint32_t recno, const char* data);
    rt::Status loadRecord() const;
    rt::Status readRecord(std::uint32_t recno, char* out) const;
    void dropSharedReads() const;
    void rereadAhead(std::uint32_t recno);
    void setBlank() const;
    rt::Status flushRecord();
    rt::Status writePendingMemos();
    rt::Status writeHeaderCount();
    void mapHeaderForAppends();
    rt::Status flushTail();
    std::uint32_t fileRecordCount() const;
    rt::Status refreshCount();
    rt::Status requireLockedForWrite() const;
    rt::Status requireExclusive(const char* what) const;
    void beginChange();
    // The bytes field `pos` stores for the program text `text` by the rule of the table's page
    // (fieldPut, fieldPutCopied, a scratch table's marked page), converted for the file; the
    // refusal of a changed text with a letter the page lacks (a stand-in of the conversion,
    // which other programs read as another character, or another letter of a marked page).
    rt::Result<std::string> storedText(int pos, std::string_view text);
    std::string_view ansiImage(const std::string& stored, std::string& scratch) const;

    // navigation (table_nav.cpp)
    void position(std::uint32_t recno);
    void positionEof();
    bool visible();
    rt::Status positionOnKey();
    rt::Status skipNatural(std::int64_t count);
    rt::Status skipOrdered(std::int64_t count);
    rt::Status afterMove();
    rt::Status beforeIndexRead(bool refresh = true);
    rt::Status moveToTop(bool refreshCount);  // goTop(), without re-reading a fresh count

    // key maintenance (table_keys.cpp)
    // Writes the current record, changed from `before`, together with its keys (all or nothing).
    rt::Status writeChange(std::uint32_t recno);
    // Writes the record appended in shared use with its keys and counts it (all or nothing);
    // `releaseLocks`: then lets every lock of this handle go, the header lock with them.
    // `keepHeader`: the header lock stays (for the next append of this handle, which
    // follows at once); the record locks go or stay as `releaseLocks` says.
    rt::Status writeAppended(bool releaseLocks = false, bool keepHeader = false);
    rt::Status insertAllKeys(std::uint32_t recno, const std::string& image);
    class IndexGroup;  // index files changed as one undoable group (table_keys.cpp)
    rt::Status insertKeys(IndexGroup& group, std::uint32_t recno, const std::string& image);
    rt::Status removeAllKeys(std::uint32_t recno, const std::string& image);
    // Calls `visit` with every order whose FOR record `recno` (stored image) passes and the
    // record's key in it; stops at the first failure.
    rt::Status forEachKey(std::uint32_t recno, const std::string& image,
                          const std::function<rt::Status(Order&, std::string_view)>& visit);

    // orders (table_index.cpp)
    rt::Result<std::unique_ptr<Order>> compileOrder(const OrderSpec& spec) const;
    rt::Status buildOrder(Order& order, std::uint32_t recordCount);
    rt::Result<std::string> seekKeyBytes(const Order& order, const FieldValue& value) const;
    rt::Status syncCursorToRecord();
    rt::Result<std::uint64_t> uncountedKeys(Order& order, const CdxCursor* upTo);
    Order* currentOrder();

    // batches (table_batch.cpp)
    void holdBatchLock();
    void dropBatchLock();
    rt::Status beginAppendBatch();
    rt::Status settleAppends();
    rt::Status endAppendBatch();
    bool appendBatchDue() const;
    void noteUncountedBase();
    void queueKeys(std::uint32_t recno, const std::string& image);
    void startPendingKeys();
    rt::Status applyPendingKeys();
    rt::Result<std::uint32_t> storedRecordCount() const;
    rt::Result<std::uint32_t> headerCountBeforeAppend(std::uint32_t inFile) const;
    rt::Status dropUncounted(std::uint32_t inHeader, std::uint32_t inFile);

    // discarding (table_discard.cpp)
    rt::Status uncountedWriteFailed(rt::Status failure);
    void dropPendingAppend();
    // Forgets the appended record `recno` that did not reach the files whole: the count
    // goes back to what the header holds (at most recno - 1), the record's lock and the
    // header lock go, and the handle stands at EOF.
    void forgetAppended(std::uint32_t recno);
    rt::Status dropAppendsFrom(std::uint32_t first);

    // locks (table_locks.cpp)
    bool lockHeader();
    void unlockHeader();
    // After a run of appends let the header lock go: waits (briefly) until a station that
    // waits for the lock has taken it.
    void giveWayToWaitingAppender();
    void releaseAllLocks();
    void releaseWritersLock();
    // Tells the open indexes whether this handle holds the file lock (see CdxIndex::setSoleWriter).
    void setIndexesSoleWriter(bool sole);

    // memo (table.cpp)
    rt::Result<std::string> readMemo(const FieldInfo& field) const;

    class AppendHeaderLock;  // the header lock of one append (table_internal.h)
    struct Impl;             // the handle's state (table_internal.h)
    std::unique_ptr<Impl> impl_;
};

// The backup names of a table's files: "<file>.<n>.bak" with the first n free for all of
// them, as the repair keeps its backups.
rt::Result<std::vector<std::filesystem::path>> backupNames(const std::vector<std::filesystem::path>& files);
// Copies each file to its backup name (backupNames), each copy synced to the medium, read
// back and compared before the caller changes anything: the backups the repair keeps.
// Returns the copies' names.
rt::Result<std::vector<std::filesystem::path>> backUpFiles(const std::vector<std::filesystem::path>& files);

}  // namespace velm::xbase
