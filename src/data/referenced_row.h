#pragma once
// A save that stores the key of another table's row (a judge's person number in an exam, a
// club's key in a participant, an exam's badge type, the event's regional federation) looks
// that row up at the save: another station may have deleted it while the dialog showed it,
// and the record would then point at a deleted row. Only a key the save changes is looked
// up; one the record keeps as stored stays as it is.

#include "platform/runtime/result.h"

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
