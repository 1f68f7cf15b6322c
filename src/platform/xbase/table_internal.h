#pragma once
// Pieces shared by the table's source files: the lock offsets, the open index files and
// orders, and a record source over a record image that is not the current record (for
// the before-image of an update and for scanning many records at once).

#include "platform/runtime/os_file.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/large_allocator.h"
#include "platform/xbase/record_cache.h"
#include "platform/xbase/table.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace velm::xbase {

// The lock scheme of a table's DBF file. Byte-range locks are open-file-description
// locks at the Visual FoxPro offsets, beyond any data:
//   record n      1 byte at 0x7FFFFFFE - n, exclusive while the record is changed
//   header/append 1 byte at 0x7FFFFFFE, exclusive while a record is appended and counted
//   file lock     0x77FFFFFF, length 0x07FFFFFF (covers every record byte)
//   "in use"      1 byte at 0x7FFFFFFF: shared by every open handle, exclusive for an
//                 exclusive open
//   waiting       1 byte at 0x80000000, beyond every scheme's record and header bytes:
//                 shared by each handle of this program while it waits for the header lock
// Engines that emulate share modes with flock() never lock the "in use" byte, so beside
// it every handle also holds a whole-file flock(): shared while the table is open shared,
// exclusive for an exclusive open. Either lock refused means the table is in use, so
// neither side gets exclusive use while the other has the table open. Nothing of this
// lives in the file's bytes: the header's reserved bytes (12-13 and the others) are
// written 0 and never read as state.
namespace lockscheme {
constexpr std::uint64_t kHeader = 0x7FFFFFFE;     // header / append lock
constexpr std::uint64_t kFileStart = 0x77FFFFFF;  // file lock range
constexpr std::uint64_t kFileLength = 0x07FFFFFF;
constexpr std::uint64_t kInUse = 0x7FFFFFFF;  // shared per open handle
constexpr std::uint64_t kWaiting = 0x80000000;  // shared while a handle waits for the header lock
inline std::uint64_t record(std::uint32_t recno)
{
    return kHeader - recno;
}
constexpr std::uint32_t kMaxRecords = 0x07FFFFFE;  // records stay below the lock area
constexpr int kHeaderWaitMs = 10000;
// A handle appending record after record (each append writes the one before) keeps the
// header lock from one append to the next, for at most this many appends: then it lets
// the lock go, and when a station waits for it (the waiting byte), it waits until that
// station took it, for at most kGiveWayMs, before it takes it again. A station that polls
// would otherwise have to hit the moment between the two, which a busy machine may never
// give it.
constexpr unsigned kAppendsPerHeaderLock = 8;
constexpr int kGiveWayMs = 100;
}  // namespace lockscheme

// The damage of a header that counts more records than the file holds. The header's count
// is not shown: a damaged header may hold any number there; the whole records are counted
// from the file's length.
inline std::string recordCountDamage(std::uint32_t inFile)
{
    return "der Kopf z\xE4hlt mehr Datens\xE4tze, als die Datei enth\xE4lt (" + std::to_string(inFile) +
           (inFile == 1 ? " vollst\xE4ndigen)" : " vollst\xE4ndige)");
}

// The damage of a tag that holds fewer entries than the header counts records.
inline std::string keyCountDamage(std::uint64_t keys, std::uint32_t records)
{
    return std::to_string(keys) + (keys == 1 ? " Eintrag" : " Eintr\xE4ge") + " f\xFCr " + std::to_string(records) +
           (records == 1 ? " Datensatz" : " Datens\xE4tze") + ", " + std::to_string(records - keys) +
           (records - keys == 1 ? " fehlt" : " fehlen");
}

struct Table::OpenIndex {
    std::unique_ptr<CdxIndex> cdx;
    std::filesystem::path path;  // of a scratch index: the index file it stands in for
    bool structural = false;
    bool fromRecords = false;  // a scratch index built from the records (table_record_orders.cpp)
};

struct Table::Order {
    OpenIndex* index = nullptr;
    int tag = 0;
    OrderInfo info;
    std::optional<Expression> key;
    std::optional<Expression> condition;  // FOR
    CdxScope scope;
    FieldValue scopeTop, scopeBottom;  // as the caller gave them
    std::string damage;                // why the tag cannot be trusted; empty when sound
    // The tag's index file cannot be trusted: the order comes from the records, built into
    // a scratch index (`index` then points to it) from the table file in the state `builtFrom`.
    bool fromRecords = false;
    std::optional<rt::FileStamp> builtFrom;
};

// The state of one open table handle.
struct Table::Impl {
    rt::OsFile dbf;
    std::unique_ptr<MemoFile> memo;
    DbfHeader header;
    bool shared = true;
    bool readOnly = false;
    bool oem = false;
    bool copying = false;  // fieldPutCopied runs: stand-ins are written, not refused
    rt::CodePage codePage = rt::CodePage::Windows1252;
    // The mark names a code page the program does not convert (852, 866, 1250, ...): its
    // text is read as codePage all the same, and a text other than ASCII is not written.
    bool unconvertedPage = false;
    // The table took the mark of the table its text comes from (takeCodePageMark): text
    // written into it is stored by the letters of the marked page, not refused.
    bool lettersOfMark = false;
    std::string warning;
    std::string damage;
    bool recordsDamaged = false;     // the damage is the table's own, not only its index's
    bool structuralMissing = false;  // the header flags a structural index that is not there
    // The structural index cannot be read, or the header names one that is missing: the
    // table's tags are not known (its owner may give them, serveOrdersFromRecords).
    bool indexLost = false;
    std::string alias;
    mutable std::optional<rt::Error> readError;  // why the last field read got no value

    // record count as known to this handle
    std::uint32_t count = 0;

    // current record
    std::uint32_t recno = 0;
    bool bof = false, eof = true, found = false;
    mutable std::string record;      // stored bytes
    mutable std::string recordAnsi;  // Windows-1252 image of an OEM record (for expressions)
    mutable bool loaded = false;
    mutable bool ansiValid = false;
    // Blocks of records read ahead while walking (walking), see readRecord().
    mutable RecordCache readAhead;
    bool walking = false;
    std::string before;  // image before this handle's changes (index update)
    bool dirty = false;
    bool newRecord = false;  // appended in exclusive use, keys not yet inserted
    std::vector<std::pair<int, std::string>> pendingMemos;  // field index, stored text

    // exclusive use: appended records not yet written (records tailStart ...)
    // Mapped apart from the heap, so that its megabytes go back to the system when the
    // batch is written instead of staying with the heap.
    std::basic_string<char, std::char_traits<char>, LargeAllocator<char>> tail;
    std::uint32_t tailStart = 0;
    bool headerDirty = false;
    // Shared use without the file lock: the appended record waits in tail (tailStart is its
    // number) under the header lock until writeAppended() writes it whole and counts it.
    bool appendPending = false;
    // Shared use on a local file system, after a few appends: the header's first bytes
    // mapped, so that the count goes in without a system call (writeHeaderCount).
    rt::OsMapping headerView;
    unsigned sharedAppends = 0;

    // locks
    std::set<std::uint32_t> locks;
    bool fileLocked = false;
    bool writersLockedOut = false;  // the shared lock of lockOutWriters()
    bool headerLocked = false;
    unsigned appendsUnderHeaderLock = 0;  // appends since the header lock was last taken

    // orders
    std::vector<std::unique_ptr<OpenIndex>> indexes;
    std::vector<std::unique_ptr<OpenIndex>> recordIndexes;  // scratch indexes of orders from the records
    std::vector<std::unique_ptr<Order>> orders;
    int order = 0;
    std::unique_ptr<CdxCursor> cursor;
    bool cursorValid = false;  // the cursor stands on the current record
    enum class Between { No, Ahead, Behind };
    Between between = Between::No;  // the current record is not in the order (see sync)

    // read batch: depth, the index whose read lock is held, steps since it was taken
    int readBatchDepth = 0;
    CdxIndex* batchIndex = nullptr;
    unsigned batchSteps = 0;
    bool batchYielding = false;  // a writer waits: operations lock one by one

    // append batch under the file lock in shared use: records wait in tail, their keys
    // here (per order, in order of orders), the count in count
    bool appendBatch = false;
    struct PendingKeys {
        std::vector<unsigned char> keys;
        std::vector<std::uint32_t> recnos;
    };
    std::vector<PendingKeys> pendingKeys;
    std::size_t pendingRecords = 0;
    // Appends the header does not count yet (exclusive use, or an append batch under the
    // file lock): the count before the first of them, and whether the header then still had
    // to be written. discardPending() takes the count back to this, once a
    // write of them failed (uncountedFailed).
    std::optional<std::uint32_t> uncountedBase;
    bool uncountedHeaderDirty = false;
    bool uncountedFailed = false;

    std::function<bool()> filter;
    std::unique_ptr<Expression> filterExpression;
    std::function<void()> moveListener;
    std::function<const RecordSource*(std::string_view)> aliasResolver;
};

// The header (append) lock of a table, taken for one append and released when the guard
// goes out of scope. A refused lock leaves the guard empty with the reason in error().
class Table::AppendHeaderLock {
public:
    explicit AppendHeaderLock(Table& table) : table_(table), held_(table.lockHeader()) {}
    ~AppendHeaderLock()
    {
        if (held_)
            table_.unlockHeader();
    }
    AppendHeaderLock(const AppendHeaderLock&) = delete;
    AppendHeaderLock& operator=(const AppendHeaderLock&) = delete;

    explicit operator bool() const { return held_; }
    rt::Status error() const { return refusal(table_); }
    static rt::Status refusal(const Table& table)
    {
        return rt::fail(rt::ErrorKind::Locked,
                        "Tabelle \"" + table.impl_->dbf.path().filename().string() +
                            "\": Ein anderer Arbeitsplatz schreibt gerade neue Datens\xE4tze in diese Tabelle, "
                            "es wurde nichts angeh\xE4ngt. Bitte versuchen Sie es in einem Moment noch einmal.");
    }

private:
    Table& table_;
    bool held_;
};

// A record source over a given stored record image of a table. The text fields of an OEM
// table are converted to Windows-1252 as an expression reads them, each once per record.
class ImageSource : public RecordSource {
public:
    explicit ImageSource(const Table& table) : table_(table) {}

    // `stored` must stay valid while the source is used.
    void set(std::string_view stored, std::uint32_t recno);

    int fieldCount() const override { return table_.fieldCount(); }
    SourceField field(int index) const override { return table_.field(index); }
    std::string_view fieldBytes(int index) const override;
    bool deleted() const override { return !image_.empty() && image_[0] == '*'; }
    std::uint32_t recNo() const override { return recno_; }
    const RecordSource* resolveAlias(std::string_view alias) const override
    {
        return table_.resolveAlias(alias);
    }

private:
    const Table& table_;
    std::string_view image_;
    // OEM tables: the text fields read so far, in Windows-1252, each at its place in the record.
    mutable std::string converted_;
    mutable std::vector<char> fieldConverted_;  // per field: converted_ holds it for this record
    std::uint32_t recno_ = 0;
};

// The memo or index file beside a table: same name, the extension in the case of the
// table's own extension ("PEOPLE.DBF" -> "PEOPLE.FPT", "people.dbf" -> "people.fpt"), so
// that engines that look for files with case get them.
std::filesystem::path companionPath(const std::filesystem::path& table, std::string_view extension);

// An order's key for the record the source stands on, in the stored code page (`page`
// when `oem`), and whether the record passes the order's FOR condition.
void evaluateOrderKey(const Table::Order& order, const RecordSource& source, bool oem, rt::CodePage page,
                      unsigned char* out);
bool evaluateOrderCondition(const Table::Order& order, const RecordSource& source);

// Writes the header's mark that the table has a structural index (byte 28) when it changes.
rt::Status markStructuralIndex(rt::OsFile& file, DbfHeader& header, bool present);

// The CDX key type letter of an expression's result type.
char cdxKeyType(ValueType type);
ValueType valueTypeOfKey(char cdxType);

}  // namespace velm::xbase
