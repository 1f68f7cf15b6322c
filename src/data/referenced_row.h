#pragma once
// A save that stores the key of another table's row (a judge's person number in an exam, a
// club's key in a participant, an exam's badge type, the event's regional federation) looks
// that row up at the save: another station may have deleted it while the dialog showed it,
// and the record would then point at a deleted row. Only a key the save changes is looked
// up; one the record keeps as stored stays as it is.

#include "data/lock_retry.h"
#include "platform/runtime/result.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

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
    KeyChanged,  // no row carries the key, but a row of the same name carries another one now
    Deleted,     // only rows marked deleted carry the key
    Missing,     // no row carries the key or the name
    Locked,      // the row is being edited at another station: its key may change any moment
    Unreadable,  // the table cannot be read (failure() says why)
};

// The fields a referenced row is found by: its key, and its name, which finds it again when
// another station has given it another key.
struct ReferenceFields {
    std::string_view key;   // "VSCHL", "PNR"
    std::string_view name;  // "VNAME", "NAME"; empty: the row is found by its key alone
    // Whether a stored key stands for the key looked for (a competition number stored "05",
    // "5 " or " 5"); none: the same text, blanks at both ends ignored.
    bool (*sameKey)(std::string_view stored, std::string_view key) = nullptr;
    // Only rows whose `scopeField` holds `scope` (blanks at both ends ignored) are looked at:
    // the event's own competitions in a table of every event's.
    std::string_view scopeField{};
    std::string_view scope{};
};

// The row a form took: by its name (a club, a judge), or by its record where rows of one key
// may stand side by side (a payer's payments) and the record is the row's identity.
struct ReferenceTaken {
    std::string_view key;
    std::string_view name{};    // empty: the row is found by its key alone
    std::uint32_t record = 0;   // not 0: the row is the one at this record, whatever it carries
};

// The row whose key a save writes, found under its record lock and held until the object
// goes: no station changes its key or deletes it while the saving record is written. A
// table that takes no locks (opened for reading) is only read. Blanks at both ends of keys
// and names are ignored on both sides. A row taken by its record is KeyChanged when that
// record carries another key now, and Deleted when it is deleted or gone (a pack took it out).
// A lock the server held before (a dialog keeps its record locked) stays its holder's.
class ReferenceHold {
public:
    ReferenceHold(dbs::DbServer& table, ReferenceFields fields, std::string_view key, std::string_view name,
                  const LockWait& wait = {}, std::chrono::milliseconds patience = std::chrono::seconds(3))
        : ReferenceHold(table, fields, ReferenceTaken{key, name}, wait, patience)
    {
    }
    ReferenceHold(dbs::DbServer& table, ReferenceFields fields, ReferenceTaken taken, const LockWait& wait = {},
                  std::chrono::milliseconds patience = std::chrono::seconds(3));
    ~ReferenceHold();
    ReferenceHold(const ReferenceHold&) = delete;
    ReferenceHold& operator=(const ReferenceHold&) = delete;

    ReferenceFound found() const { return found_; }
    // The key the row of the name carries now (KeyChanged).
    const std::string& keyNow() const { return keyNow_; }
    // Why the table could not be read (Unreadable).
    const rt::Error& failure() const { return failure_; }
    // Whether the save stores the key: its row is there, or it never stood in the table and
    // the dialog did not take it from there (a club the federation's file named).
    bool stores(bool takenFromTable) const
    {
        return found_ == ReferenceFound::There || (found_ == ReferenceFound::Missing && !takenFromTable);
    }

private:
    struct Scan {
        std::uint32_t live = 0;  // the first row not deleted that carries the key
        bool deleted = false;    // a row marked deleted carries it
        std::string renamedKey;  // the key of the first row not deleted that carries the name
    };
    bool scan(Scan& seen);
    void classify(const Scan& seen);
    bool inScope() const;
    bool carriesKey() const;

    dbs::DbServer& table_;
    ReferenceFields fields_;
    std::string scope_;  // fields_.scope, kept: the caller's text may go before the hold
    std::string key_;
    std::string name_;
    std::uint32_t at_ = 0;  // the record the row was taken at; 0: found by key and name
    std::uint32_t held_ = 0;
    ReferenceFound found_ = ReferenceFound::Missing;
    std::string keyNow_;
    rt::Error failure_;
};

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
