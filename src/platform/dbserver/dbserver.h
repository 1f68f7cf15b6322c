#pragma once
// The database server: one open table in a work area of its own, with the operations the
// program calls by their names (GOTOP, SKIP, SEEK, RLOCK, COMMIT, ...). The table opens
// together with its compound index file (same name, extension CDX) when that exists; the
// index's tags are the orders 1, 2, ... in their creation order.
//
// A table that cannot be opened leaves the server closed with STATUS() holding the reason;
// every operation on a closed server answers false / end of file / blank values. A damaged
// table opens read-only and says so (isDamaged(), damage()).

#include "platform/dbserver/data_server.h"
#include "platform/dbserver/sourced_text.h"
#include "platform/dbserver/table_check.h"
#include "platform/dbserver/table_layout.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/copied_text.h"
#include "platform/runtime/result.h"
#include "platform/runtime/text_page.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::dbs {

// The reason of a write into a field the table does not have ("die Tabelle hat kein Feld
// "FELD12""), as the server's status says it.
std::string missingFieldText(std::string_view field);

struct OpenSpec {
    std::filesystem::path file;  // the table's data file (found without regard to case)
    bool shared = true;
    bool readOnly = false;
    std::string driver = "DBFCDX";
};

// The reason of a lock or write refused on a record marked deleted (kind Deleted): another
// station deleted the row while this one showed it.
inline constexpr std::string_view kRecordDeletedText =
    "Diesen Datensatz gibt es nicht mehr: er wurde inzwischen gel\xF6scht.";

// Concurrency modes. 0: the server takes no lock by itself; every writer locks and
// unlocks explicitly. 1 (the platform default): a field write locks the current record
// when it is not locked yet, and the lock is released when the record is committed.
inline constexpr int ccNone = 0;
inline constexpr int ccOptimistic = 1;

enum class ScopeSide { Top, Bottom };

// The alias of work area `area` (the run time's ALIAS(n)): empty when nothing is open there.
std::string areaAlias(int area);

class DbServer : public DataServer {
public:
    DbServer();
    explicit DbServer(const OpenSpec& spec);
    ~DbServer() override;

    // Opens (closing whatever was open first). Returns false and sets STATUS() on failure.
    bool open(const OpenSpec& spec);
    bool CLOSE();
    bool isOpen() const;
    // Empty while the last operation succeeded; the reason otherwise.
    const std::string& STATUS() const { return status_; }
    // What kind of failure STATUS() describes (for the program to decide on).
    rt::ErrorKind statusKind() const { return statusKind_; }
    // The last failure as an error to pass on or show: STATUS() behind the table's file
    // name ("RESULTS.DBF: ..."), with statusKind(). A write or lock that answered false
    // is reported through this.
    rt::Error failure() const;
    // How a record lock another station refuses names the record besides its table: the word
    // before its key ("Pr\xFC" "fung") and the fields that hold the key, read from the record
    // the lock was asked for where it is the current one. Without them the table alone is
    // named.
    void nameRecordsBy(std::string label, std::vector<std::string> fields);

    // The last failure as it stands in STATUS(), with its kind and system error, without the
    // file name in front.
    rt::Error statusError() const
    {
        return rt::Error{status_, statusKind_, statusSystemError_, statusHeld_};
    }
    const std::filesystem::path& filePath() const { return path_; }
    bool isShared() const;
    // Whether the open table is marked damaged (read-only until repaired), and why. Right
    // after such an open STATUS() holds the reason with the kind Damaged.
    bool isDamaged() const;
    std::string damage() const;
    // The one look for damage every check takes (table_check.h): what the open found, else
    // every tag's entries held against the records. What it finds marks this server's
    // table damaged (isDamaged(), damage()), and its orders come from the records from then
    // on. A read that fails sets STATUS() and fails.
    rt::Result<TableCheck> checkForDamage();
    // For a table whose index file is there but cannot be read at all (its tags unknown, so
    // the table opened without orders): `layout`'s tags as orders that come from the
    // records, so that seeks and orders answer until the repair. Nothing for any other table.
    bool takeOrdersFromRecords(const TableLayout& layout);
    // Counts the records a station killed while appending left beyond the table's count,
    // with their keys (xbase::Table::takeInUncounted): the start-up check's step, so that a
    // save cut by a crash shows at the next start; appends write over such records. The
    // numbers of the records taken in; Locked while another station appends.
    rt::Result<std::vector<std::uint32_t>> takeInUncounted();
    // How many whole records the file holds beyond the table's count; nothing is written.
    std::uint32_t recordsBeyondCount() const;
    // The alias of the server's work area: the file's base name, numbered when taken.
    std::string ALIAS() const;

    // Positioning, in the current order, scope and with deleted records hidden when the
    // run time says so.
    bool GOTOP() override;
    bool GOBOTTOM() override;
    bool GOTO(std::uint32_t recordNumber) override;
    bool SKIP(long count = 1) override;
    bool eof() const override;
    bool bof() const override;
    std::uint32_t RECNO() const override;
    std::uint32_t LASTREC() const override;
    bool deleted() const;  // current record marked deleted

    // SEEK in the current order: a text shorter than the key finds the first key that begins
    // with it. Without a match the server stands at the end (or, with softSeek, on the next
    // greater key). `last` finds the last matching key instead of the first.
    bool SEEK(const FieldValue& key, bool softSeek = false, bool last = false);
    bool FOUND() const { return found_; }

    // Orders: 0 = record order; 1.. = tags in creation order; a name selects by tag name.
    bool SETORDER(int order);
    bool SETORDER(std::string_view tagName);
    int ORDERNUMBER() const;  // ORDERINFO(DBOI_NUMBER): the active order, 0 for none
    std::string ORDERNAME() const;
    std::string ORDERKEY() const;
    int ORDERCOUNT() const;
    // Adds the orders of another index file (looked up as findIndexFile does) behind those
    // open. A file already open, the production index included, adds nothing and counts as
    // attached. The controlling order stays. False with STATUS() set when the file is
    // missing or damaged.
    bool SETINDEX(const std::filesystem::path& indexFile);
    // Scope of the current order; an empty value clears that side.
    bool ORDERSCOPE(ScopeSide side, const std::optional<FieldValue>& value);
    void clearScope();
    // The scope bound as last set (ORDERINFO's scope top / bottom); NIL when that side is open.
    const FieldValue& scopeBound(ScopeSide side) const;

    // Relations: after every move of this server the child is positioned by seeking the
    // value of `keyExpression` (evaluated on this server's record) in the child's current
    // order. A selective relation also scopes the child to that key.
    bool SETRELATION(DbServer* child, std::string_view keyExpression);
    bool SETSELECTIVERELATION(DbServer* child, std::string_view keyExpression);
    void CLEARRELATION();

    // Fields.
    int FCOUNT() const override;
    FieldInfo fieldInfo(int position) const override;
    FieldValue FIELDGET(int position) const override;
    using DataServer::FIELDGET;
    [[nodiscard]] bool FIELDPUT(int position, const FieldValue& value) override;
    using DataServer::FIELDPUT;
    // FIELDPUT of a value read from another record or table (a copy, a rebuild): a character
    // the table's code page lacks keeps the stand-in it was read as (Table::fieldPutCopied).
    [[nodiscard]] bool putCopiedField(int position, const FieldValue& value);
    // putCopiedField of a value read from the table and record `from` names: a letter this
    // table would hold as another one (another code page, or another page its mark names) is
    // refused before anything is written, in the words `purpose` gives
    // (rt::copiedCharacterRefusal in STATUS()).
    [[nodiscard]] bool putCopiedField(int position, const FieldValue& value, const TextSource& from,
                                      rt::CopiedFor purpose = rt::CopiedFor::TableCopy);
    // putCopiedField of a text read from a table, with the source it was read from.
    [[nodiscard]] bool putCopiedField(int position, const TableText& text,
                                      rt::CopiedFor purpose = rt::CopiedFor::TableCopy)
    {
        return putCopiedField(position, FieldValue(text.text()), text.source(), purpose);
    }
    // A text read from a table is no typed text: it goes back as a copy (putCopiedField).
    bool FIELDPUT(int position, const TableText& text) = delete;
    bool FIELDPUT(std::string_view name, const TableText& text) = delete;
    // Whether field `position` can take `text`, a typed text the field stores in another
    // form (scrambled): false, with FIELDPUT's refusal of a character the table's code page
    // lacks in STATUS(), when it cannot. `held` is the text the field holds now: written
    // back as it stands (another program's character), it is not refused. `readBy` is the
    // page the form read the text by (gui::editPage): this table's page holds every letter of
    // such a text as it stands (the dotless i typed into a field of a code-page-850 table, read
    // as its stand-in); read by another table's page, the text is a copy from there and is
    // refused, naming the field and the letter, where this table would hold another letter.
    [[nodiscard]] bool takesText(int position, std::string_view text, std::string_view held,
                                 rt::TextPage readBy = rt::CodePage::Windows1252);
    // A field's bytes in the current record as the file stores them (an N field's digits,
    // right-aligned), empty for a bad position; and the write of an N or F field's stored
    // text under the same locks as FIELDPUT. Exact figures use these (decimal_field.h).
    std::string storedField(int position) const;
    [[nodiscard]] bool putStoredField(int position, std::string_view stored);
    // A field's bytes as storedField gives them, written as they are whatever they hold: the
    // copy of a field of a table of the same code page, type and width (a rebuild) keeps what
    // that table stores. A memo field is refused (Table::fieldPutBytes).
    [[nodiscard]] bool putFieldBytes(int position, std::string_view bytes);
    // Whether the last FIELDGET or storedField took its value from the files: the reason
    // (kind Damaged for a damaged memo block or pointer) when the record or a memo could not
    // be read, for which the field read blank. What writes a table's data elsewhere checks
    // it, so that nothing unreadable passes on as empty.
    rt::Status lastRead() const;

    // Records. APPEND adds a blank record and makes it current, holding its lock;
    // with releaseLocks the server's other record locks are released first.
    [[nodiscard]] bool APPEND(bool releaseLocks = true) override;
    [[nodiscard]] bool DELETE() override;
    [[nodiscard]] bool RECALL();
    // Writes the current record to disk (a no-op when nothing changed). While this server
    // holds the table's file lock in shared use (FLOCK), the record, memo and index changes
    // are written without waiting for the disk (other stations see them once the lock is
    // released); the release syncs everything written under the lock once.
    [[nodiscard]] bool COMMIT();
    // Throws away what waits to be written after a refused write: the current record's
    // field writes and deletion mark (it reads again as the file holds it), and the records
    // appended since the table last counted them (exclusive use or the file lock), which
    // go with their keys, the record count as before; the server then stands at the end.
    // A later UNLOCK, move or CLOSE writes nothing of it. The record lock a field write
    // took by itself is released; locks the program took stay. STATUS() keeps the refusal
    // that led here; false with STATUS() saying why when records the file already held
    // could not be taken out again.
    [[nodiscard]] bool discardPending();

    // Locks. RLOCK without a number locks the current record; false when another user
    // holds it. A record marked deleted is not locked: false with the kind Deleted
    // (recordDeleted()), so that nothing is written into a row another station deleted
    // while this one showed it; only a record this server deleted itself under the lock it
    // still holds counts as there. Field writes and DELETE refuse such a record the same
    // way (under the file lock and in exclusive use too); RECALL and RLOCKTORECALL are the
    // way to take a deleted record back. UNLOCK with 0 releases every lock this server holds, the file lock too;
    // UNLOCK of one record keeps the others. Pending changes are written first (as COMMIT
    // does); releasing the file lock (UNLOCK with 0, or CLOSE) also syncs what was written
    // under it, and a failed sync makes it answer false with STATUS() saying why.
    [[nodiscard]] bool RLOCK(std::uint32_t recordNumber = 0);
    // RLOCK for a record marked deleted, to RECALL it: the lock is taken as RLOCK takes it,
    // deleted or not.
    [[nodiscard]] bool RLOCKTORECALL(std::uint32_t recordNumber = 0);
    // Whether the last refusal was a lock or write on a record marked deleted.
    bool recordDeleted() const { return statusKind_ == rt::ErrorKind::Deleted && !status_.empty(); }
    [[nodiscard]] bool UNLOCK(std::uint32_t recordNumber = 0);
    // Locks the whole table (shared use); false when another user holds any lock in it.
    // A run of writes under it waits for the disk once, at the release. The records this
    // server holds stay held while it asks and when it is refused, so that a save that waits
    // for the table keeps its row (UNLOCKTABLEKEEPRECORD keeps it past the file lock).
    [[nodiscard]] bool FLOCK();
    // Ends the file lock this server holds but keeps the lock of record `recordNumber` (0:
    // the current one) without a moment between in which another user could take it: what
    // was written under the file lock is written and synced first, as UNLOCK does. False,
    // with STATUS() saying why, when that write failed (the file lock then stays).
    [[nodiscard]] bool UNLOCKTABLEKEEPRECORD(std::uint32_t recordNumber = 0);
    // The lock of a reader that copies the table (xbase::Table::lockOutWriters): it may be
    // taken on a table opened read-only, by several readers at once, and keeps every writer
    // of any station out while it is held; false, with STATUS() saying so, while a writer
    // holds a lock in the table. UNLOCK with 0 releases it.
    [[nodiscard]] bool lockOutWriters();
    bool isLocked(std::uint32_t recordNumber) const;
    // Whether this server holds the whole table: its file lock, or the table is open exclusively.
    bool fileLocked() const;

    // Copies the records the server shows (current order, scope, filter, deleted records
    // hidden) for which `condition` holds (empty: all) into a new table `target` of the
    // same structure, created in the run time's current ANSI mode.
    [[nodiscard]] bool COPYDB(const std::filesystem::path& target, std::string_view condition = {});

    // Raw reads for the free-text search, which tests whole stored records rather than
    // fields: the images (deletion flag + fields, as Windows-1252 text) of up to `count`
    // records from `first` on, read from the table file in one block into `images`.
    // Changes and appends of this server that still wait in memory are written first, so
    // the search sees what the server shows. The block ends at the last whole record of
    // the file (empty past its end); an error when the server is closed or the read fails.
    rt::Status readRecordImages(std::uint32_t first, std::uint32_t count, std::string& images);
    // The length of one stored record; 0 while the server is closed.
    std::size_t recordLength() const;
    // The code page the table stores its text in (its header's mark); Windows-1252 while
    // the server is closed.
    rt::CodePage codePage() const;
    // The code page the table's text is shown, printed and sent in: codePage(), or the page
    // its mark names where the program reads it by another (852, 1250). What shows a text of
    // this table (gui::toQt, rt::HeldText, reports, files) passes this, not codePage().
    rt::TextPage textPage() const;
    // The table's code-page mark (header byte 29).
    unsigned char codePageMark() const;
    // The empty table (a print's scratch table) takes the code-page mark of the table whose
    // text it is filled with, when that mark names a page the program does not convert (852,
    // 1250): it then shows the letters that table holds, its copies of them keep their bytes,
    // and the program's own texts written into it are stored by the letters of that page
    // (xbase::Table::takeCodePageMark). Any other mark leaves the table as it is.
    [[nodiscard]] bool takeCodePageMark(unsigned char mark);

    int CONCURRENCYCONTROL() const { return concurrency_; }
    void CONCURRENCYCONTROL(int mode) { concurrency_ = mode; }

    struct Impl;

protected:
    // For subclasses whose own steps before the open failed (creating the table).
    void setStatus(std::string message, rt::ErrorKind kind = rt::ErrorKind::Other)
    {
        fail(std::move(message), kind);
    }
    void setStatus(const rt::Error& error) { fail(error); }
    // For subclasses whose own steps before the open failed: the server stays closed, and
    // every operation on it answers with this reason; with `file`, failure() names that
    // table as it names one whose open failed.
    void refuseOpen(const rt::Error& error, const std::filesystem::path& file = {})
    {
        if (!file.empty())
            path_ = file;
        fail(error);
        openFailure_ = error;
    }
    void beginReadRun() override;
    void endReadRun() override;
    void refuseMissingField(std::string_view name) override;

private:
    void fail(std::string message, rt::ErrorKind kind = rt::ErrorKind::Other);
    void fail(const rt::Error& error);
    void succeed()
    {
        status_.clear();
        statusKind_ = rt::ErrorKind::Other;
        statusSystemError_ = 0;
        statusHeld_.reset();
    }
    bool check(const rt::Status& status);
    // The answer of an operation on a closed server: why the open failed, when it did.
    void failNotOpen();
    // False, with the reason, for a lock on a table opened read-only.
    bool refuseReadOnlyLock();
    // The reason of a record lock another station refused: its lock of record `record`, or of
    // the whole table (a save of many rows, a backup), with the table named, and the record
    // by its key where it is the current one (nameRecordsBy).
    void failRecordLocked(std::uint32_t record);
    // The record's key as nameRecordsBy says it ("Pr\xFC" "fung 003"), with the key's texts as
    // the table holds them; empty where the current record is not `record` or has no key.
    std::string recordName(std::uint32_t record, rt::HeldTexts& held) const;
    // ... and of a file lock refused.
    void failTableLocked();
    void afterMove(Notice notice);
    bool autoLockForWrite();
    // The lock of `recordNumber` (0: the current record), refused on a record marked deleted
    // unless `deletedToo`.
    bool lockRecord(std::uint32_t recordNumber, bool deletedToo);
    // Whether record `record` is marked deleted by anyone but this server under the lock it
    // holds; the refusal (kind Deleted, or why the record could not be read) is set then.
    bool refuseDeleted(std::uint32_t record);
    // refuseDeleted for a write of the current record; a lock the write took by itself goes.
    bool writeRefusedAsDeleted();
    // One write of the current record's field at `position`: the position checked, the record
    // locked for it and not deleted meanwhile; `write(table)` puts the value (its Status).
    template <class Write>
    bool putField(int position, Write write);

    std::unique_ptr<Impl> impl_;
    std::filesystem::path path_;
    std::string status_;
    rt::ErrorKind statusKind_ = rt::ErrorKind::Other;
    int statusSystemError_ = 0;  // errno behind STATUS(), 0 when none
    std::shared_ptr<const rt::HeldTexts> statusHeld_;  // the texts of tables STATUS() quotes
    std::string recordLabel_;                // nameRecordsBy
    std::vector<std::string> recordFields_;  // nameRecordsBy
    std::optional<rt::Error> openFailure_;  // why the last open failed
    int concurrency_ = ccOptimistic;
    bool found_ = false;
    // Scope bounds as set, per order (the table keeps a scope with its order).
    struct Scope {
        FieldValue top;
        FieldValue bottom;
    };
    std::map<int, Scope> scopes_;
    struct Relation {
        DbServer* child = nullptr;
        std::string keyExpression;
        bool selective = false;
    };
    std::vector<Relation> relations_;
};

}  // namespace velm::dbs
