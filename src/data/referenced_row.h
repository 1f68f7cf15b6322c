#pragma once
// A save that stores the key of another table's row (a judge's person number in an exam, a
// club's key in a participant, an exam's badge type, the event's regional federation) looks
// that row up at the save: another station may have deleted it while the dialog showed it,
// and the record would then point at a deleted row. Only a key the save changes is looked
// up; one the record keeps as stored stays as it is.

#include "data/lock_retry.h"
#include "platform/dbserver/sourced_text.h"
#include "platform/runtime/result.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::dbs {
class DbServer;
}

namespace velm::data {

enum class Referenced {
    There,    // a row that is not deleted carries the key
    Deleted,  // only rows marked deleted carry it
    Missing,  // no row carries it
};

// Where `key` stands in `field` of the records of `table` (blanks at both ends ignored on
// both sides), deleted records included; the server is left on its first record. An error,
// naming the table, when it cannot be read.
rt::Result<Referenced> lookUpReference(dbs::DbServer& table, std::string_view field, std::string_view key);

// Whether the save refuses the key: its row is deleted, or no row carries it although the
// dialog took it from that table (a deletion the table's pack has taken out since). A key
// that never stood in the table (a judge the federation's file named) is no such row.
constexpr bool referenceGone(Referenced found, bool takenFromTable)
{
    return found == Referenced::Deleted || (found == Referenced::Missing && takenFromTable);
}

// What a save finds of the row it stores the key of, looked again under that row's lock.
enum class ReferenceFound {
    There,       // a row that is not deleted carries the key; its lock is held
    KeyChanged,  // no row carries the key any more, and the row it was taken from carries another now
    Deleted,     // only rows marked deleted carry the key, or the row it was taken from is gone
    Missing,     // no row carries the key, and it was not taken from a row of the table
    Locked,      // the row is being edited at another station (its key may change any moment), or the
                 // key moved on from row to row while its lock was waited for
    Unreadable,  // the table cannot be read (failure() says why)
};

// The fields a referenced row is found by: its key, and its name, which a save copies with
// the key and reads from the key's row under its lock.
struct ReferenceFields {
    std::string_view key;   // "VSCHL", "PNR"
    // "VNAME", "NAME"; empty: rows of one key stand side by side (a payer's payments), and a
    // record taken is the row, whatever it holds: no other row of its key stands for it.
    std::string_view name;
    // Whether a stored key stands for the key looked for (a competition number stored "05",
    // "5 " or " 5"); none: the same text, blanks at both ends ignored.
    bool (*sameKey)(std::string_view stored, std::string_view key) = nullptr;
    // Only rows whose `scopeField` holds `scope` (blanks at both ends ignored) are looked at:
    // the event's own competitions in a table of every event's.
    std::string_view scopeField{};
    std::string_view scope{};
};

// The row a save stores the key of. The key is judged by the key: the row that carries it
// (the record it was taken at while that carries it, else the first row not deleted that
// does) is the row, whatever its name; a namesake under another key is never the row. Only
// when no row carries the key any more does the record taken tell what became of the row: it
// carries another key now (the row's new key), or it is deleted or gone.
struct ReferenceTaken {
    std::string_view key;
    std::uint32_t record = 0;  // 0: the key was not taken from a row of the table
    // Whether the record still holds the row taken. `kept`: the form kept the table open from
    // the take on, so no pack (which needs the table to itself) renumbered its records, and the
    // record holds the row whatever it carries now. Otherwise the row's name as taken (with
    // `ReferenceFields::name`): a record holding another name and another key is another row
    // now, and the key counts as deleted; an empty name takes the record as the row.
    std::string_view name{};
    bool kept = false;
};

// The row whose key a save writes, found under its record lock and held until the object
// goes: no station changes its key or deletes it while the saving record is written. The row
// is read again under its lock; when the key left it while the lock was waited for, the key is
// looked for again, and the row that carries it now is the one locked. A table that takes no
// locks (opened for reading) is only read. Blanks at both ends of keys and names are ignored
// on both sides. A lock the server held before (a dialog keeps its record locked) stays its
// holder's.
class ReferenceHold {
public:
    ReferenceHold(dbs::DbServer& table, ReferenceFields fields, ReferenceTaken taken, const LockWait& wait = {},
                  std::chrono::milliseconds patience = std::chrono::seconds(3));
    ~ReferenceHold();
    ReferenceHold(const ReferenceHold&) = delete;
    ReferenceHold& operator=(const ReferenceHold&) = delete;

    ReferenceFound found() const { return found_; }
    // The key the row taken carries now (KeyChanged).
    const std::string& keyNow() const { return keyNow_; }
    // The row's name as its table holds it, read under the row's lock (There, with
    // `ReferenceFields::name`): the name a save copies with the key.
    const std::optional<dbs::SourcedText>& name() const { return name_; }
    // Why the table could not be read (Unreadable).
    const rt::Error& failure() const { return failure_; }
    // Whether the save stores the key: its row is there, or the key never stood in the table
    // as far as this station saw (a club or judge the federation's file named), which the
    // record keeps as it names it.
    bool stores() const { return found_ == ReferenceFound::There || found_ == ReferenceFound::Missing; }

private:
    struct Scan {
        std::uint32_t live = 0;  // the row not deleted that carries the key
        bool deleted = false;    // a row marked deleted carries it, or the row taken is gone
        std::optional<std::string> keyNow;  // the key the row taken carries instead
    };
    enum class Lock { Held, KeyLeft, Refused, Unreadable };
    bool scan(Scan& seen);
    bool lookAtTaken(Scan& seen);
    Lock lockRow(std::uint32_t record, const LockWait& wait, std::chrono::milliseconds patience);
    bool readFails();
    void classify(const Scan& seen);
    bool inScope() const;
    bool carriesKey() const;
    bool stillTheRowTaken() const;

    dbs::DbServer& table_;
    ReferenceFields fields_;
    std::string scope_;  // fields_.scope, kept: the caller's text may go before the hold
    std::string key_;
    std::string takenName_;
    std::uint32_t at_ = 0;  // the record the row was taken at; 0: found by its key alone
    bool kept_ = false;
    std::uint32_t held_ = 0;
    ReferenceFound found_ = ReferenceFound::Missing;
    std::string keyNow_;
    std::optional<dbs::SourcedText> name_;
    rt::Error failure_;
};

// A row a form took its key from: the record it stood at, its name there, and whether the form
// kept the table open since (ReferenceTaken::kept).
struct RowTaken {
    std::uint32_t record = 0;
    std::string name;
    bool kept = false;

    ReferenceTaken taken(std::string_view key) const
    {
        return {.key = key, .record = record, .name = name, .kept = kept};
    }
};
// Rows by their keys, blanks at both ends trimmed.
using TakenRows = std::map<std::string, RowTaken, std::less<>>;

// Adds to `rows` the rows not deleted that carry those of `keys` (trimmed) in `fields.key`
// now that `rows` lacks, the first of each key: a form filled with keys of this table's rows
// (the event's clubs, its judges) tells at its save what became of a row whose key no row
// carries any more (another key, or deleted). `table` is a server the form keeps open until its
// last save, so that no pack renumbers the records taken (RowTaken::kept). A key no row
// carries gets none; a table that cannot be read adds none, and its keys are looked for by
// themselves at the save. The server is left on its first record.
void addTakenRows(TakenRows& rows, dbs::DbServer& table, ReferenceFields fields,
                  const std::vector<std::string>& keys);

// The archive a dialog chooses a row from, as its refusals name it (Windows-1252).
struct ArchiveNames {
    std::string_view row;      // "Verein", "Richter"
    std::string_view archive;  // "Vereinsarchiv"
    std::string_view opener;   // what opens it from the dialog, quoted
    std::string_view key;      // "dem Schlüssel", "der Personennummer"
};

// The refusal of a row of the event's own list whose archive row is only a deleted one
// (deleted there at some time, maybe long ago): what is true, and the way on, another row or
// the row taken into the archive again under its key.
std::string deletedFromArchiveText(const ArchiveNames& names, std::string_view name, std::string_view key);

}  // namespace velm::data
