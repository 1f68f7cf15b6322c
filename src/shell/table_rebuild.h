#pragma once
// Rebuilding a table in a new layout without ever losing the old one. The table is held
// for exclusive use while its records are copied into a new table built under a temporary
// name beside it; only when every visible record has arrived are the old table's files
// backed up as the repair backs them up ("<file>.<n>.bak", synced and read back), and the
// new table moved into the old one's place. The backups stay, so that an office that finds
// a value converted wrongly can go back. Any failure leaves the original table where it
// was, unchanged, and no backup behind.

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_layout.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace velm::shell {

// Fills the freshly appended (and locked) record of the new table from the current record
// of the old one. The default copies every field both tables have by name. False when a
// write was refused (the new record's STATUS() says why).
using RecordFill = std::function<bool(const dbs::DbServer& oldRecord, dbs::DbServer& newRecord)>;

struct RebuildRequest {
    std::filesystem::path table;     // the existing table file
    const dbs::TableLayout* layout;  // the layout to rebuild it in
    RecordFill fill;                 // empty: copyFieldsByName
    std::function<void()> onRecord;  // called once per record copied (progress)
};

struct RebuildOutcome {
    std::uint32_t records = 0;                     // visible records carried over
    std::vector<std::filesystem::path> backups;  // the old table's files as kept beside it
};

// Writes every field of the old record into the new record's field of the same name;
// texts are cut or padded to the new width, fields of another type are left blank. False
// at the first refused write.
[[nodiscard]] bool copyFieldsByName(const dbs::DbServer& oldRecord, dbs::DbServer& newRecord);

// Rebuilds the table. The old index file is removed with the old table (the caller builds
// the new one); the old table's files stay in their backups.
rt::Result<RebuildOutcome> rebuildTable(const RebuildRequest& request);

}  // namespace velm::shell
