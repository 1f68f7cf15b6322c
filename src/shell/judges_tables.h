#pragma once
// The judges table "RICHTER.DBF" and the clubs table "VEREIN.DBF": their data servers only
// open them, so the start-up check creates them (with their index tags) here, and migrates
// a judges table of the older layout (short NAME, no EMAIL, QUAL1..QUAL3 in place of
// R_QUAL, PC_QUAL and TD_QUAL) to the current one.

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/result.h"
#include "data/table_rebuild.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace velm::shell {

// Makes sure the judges table and its index file exist in `dataFolder`: a missing table is
// created, a missing index file is built after every record's SUCHNAME has been set to the
// search name of the surname followed directly by that of the first name. A damaged table
// is left as it is (Damaged), for its repair.
rt::Status ensureJudgesTable(const std::filesystem::path& dataFolder);
// The same for the clubs table (its index file is built without filling any field first).
rt::Status ensureClubsTable(const std::filesystem::path& dataFolder);

// Makes sure the judges table and its index file exist in `dataFolder` and opens it,
// shared unless `exclusive`, in order 1 on the first record. A missing index file is built
// after every record's SUCHNAME has been set to the search name of the surname followed
// directly by that of the first name.
rt::Result<std::unique_ptr<dbs::DbServer>> OPENRICHTER(const std::filesystem::path& dataFolder,
                                                       bool exclusive = false);
// The same for the clubs table (its index file is built without filling any field first).
rt::Result<std::unique_ptr<dbs::DbServer>> OPENVEREIN(const std::filesystem::path& dataFolder,
                                                      bool exclusive = false);

// True when the judges table in `dataFolder` exists in the older layout: its NAME is
// shorter than 165 characters or it has no EMAIL field.
bool judgesTableIsOld(const std::filesystem::path& dataFolder);

// Fills a judge of the current layout from one of the older layout: fields of the same name
// are taken over, QUAL1..QUAL3 go to R_QUAL, PC_QUAL and TD_QUAL, SUCHNAME is made from
// surname and first name, an empty NF becomes "GER" (SUCHNAME and NF are its own values).
data::OwnFill judgesMigrationFill();

// Rebuilds an older judges table in the current layout: fields of the same name are taken
// over, QUAL1..QUAL3 go to R_QUAL, PC_QUAL and TD_QUAL, SUCHNAME is made from NAME, an
// empty NF becomes "GER", deleted records are dropped. The index tags are built right
// afterwards. Needs exclusive use; on any failure the old table stays as it was. The old
// table's files stay in their backups beside it. `onRecord` is called once per record
// carried over. Returns the records carried over and the backups.
rt::Result<data::RebuildOutcome> migrateJudgesTable(const std::filesystem::path& dataFolder,
                                              const std::function<void()>& onRecord = {});

}  // namespace velm::shell
