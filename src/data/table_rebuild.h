#pragma once
// Rebuilding a table in a new layout without ever losing the old one. The table is held
// for exclusive use; its files are backed up first as the repair backs them up
// ("<file>.<n>.bak", synced and read back), byte for byte as they are; then its records are
// copied into a new table built under a temporary name beside it (with its memo file when
// it has memo fields), every value of the new table is read back and held against the old
// record, and only when every record has arrived with every value is the new table moved
// into the old one's place. The backups stay, so that an office that finds a value converted
// wrongly can go back. Nothing of the old table is written before that: any failure leaves
// it as it was, and no backup behind.

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_layout.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velm::data {

// Fills the freshly appended (and locked) record of the new table from the current record
// of the old one. The default copies every field both tables have by name. False when a
// write was refused (the new record's STATUS() says why).
using RecordFill = std::function<bool(const dbs::DbServer& oldRecord, dbs::DbServer& newRecord)>;

// A fill of the caller's own with the fields it writes values of its own into (see
// RebuildRequest::ownFields).
struct OwnFill {
    RecordFill fill;
    std::vector<std::string> ownFields{};
};

struct RebuildRequest {
    std::filesystem::path table;     // the existing table file
    const dbs::TableLayout* layout;  // the layout to rebuild it in
    RecordFill fill;                 // empty: copyFieldsByName
    std::function<void()> onRecord;  // called once per record copied (progress)
    bool keepDeleted = false;        // records marked deleted are carried over, still marked
    // False when the caller has just backed up the table as it found it (a repair before the
    // adaptation): the files as they are now would be a second copy of no use to the user.
    bool backUp = true;
    // The fields `fill` writes values of its own into (not the old record's): their values
    // are not held against the old record's (a number stored as an overflow is refused all
    // the same). Every other field the old table has too reads back as the old record holds it.
    std::vector<std::string> ownFields{};
};

struct RebuildOutcome {
    std::uint32_t records = 0;                     // records carried over
    std::uint32_t deletedKept = 0;                 // of them marked deleted (keepDeleted)
    std::vector<std::filesystem::path> backups;  // the old table's files as kept beside it
};

// Writes every field of the old record into the new record's field of the same name, as
// carriedBytes carries it: a field of the same type and width keeps its bytes, one of another
// width or type gets the exact text of its value (a value that cannot arrive whole is left
// blank, which the rebuild never lets happen: it looks at every such value first); a memo
// text, and a text into a table of another code page, go in by their letters. False at the
// first refused write.
[[nodiscard]] bool copyFieldsByName(const dbs::DbServer& oldRecord, dbs::DbServer& newRecord);

// A field the old table and the new layout both have, with another type.
struct TypeChange {
    std::string field;
    char from = 'C';
    char to = 'C';
};
// A field type as the user reads it ("Text", "Zahl", "Datum", "logisch").
std::string fieldTypeName(char type);
// The fields of the table at `table` whose type `layout` changes; none when its header
// cannot be read.
std::vector<TypeChange> typeChanges(const std::filesystem::path& table, const dbs::TableLayout& layout);

// The layout an adaptation gives the table at `table` so that it keeps all it holds: the
// fields of `layout` in its order, each as wide as the file holds it where that is wider (a
// number keeps the places before its decimal point and takes the more decimals of the two;
// a field of another type takes the layout's, its values converted or named), then the
// fields the file holds beyond the layout, as it holds them. A field that only the file
// has is kept under its type, width and decimals, so that another release's program
// reading it by name finds every value it wrote.
rt::Result<dbs::TableLayout> keepingLayout(const std::filesystem::path& table, const dbs::TableLayout& layout);

// Rebuilds the table. Its files are backed up first, byte for byte as they are; then the new
// table is made in the old one's code page (its mark), so that every letter keeps its byte,
// and every
// visible record is copied, with the records a save cut by a crash left beyond the header's
// count (read from a copy of the files in which they are counted in, the old table
// unwritten), memo texts included. A value of a field of another type that cannot be
// converted, or that a narrower field cannot hold, stops the rebuild before the copy,
// naming the record, the field and the value; a value of the new table that does not read
// back as the old record holds it stops it before the swap, naming both. The old index file
// is removed with the old table (the caller builds the new one); the old table's files stay
// in their backups.
rt::Result<RebuildOutcome> rebuildTable(const RebuildRequest& request);

}  // namespace velm::data
