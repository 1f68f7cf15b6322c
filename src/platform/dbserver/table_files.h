#pragma once
// Whole-table steps that need no open server: creating a missing table and its index tags
// from a layout, packing, and removing the index file so that the next open rebuilds it.

#include "platform/dbserver/table_layout.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <optional>

namespace velm::dbs {

// The existing file at `path`, its name compared without regard to case (tables copied
// from Windows come as "ABZTYP.DBF" where the program names "Abztyp.dbf").
std::optional<std::filesystem::path> findFile(const std::filesystem::path& path);
// The existing file when there is one, else `path` as given (for creating).
std::filesystem::path existingOrGiven(const std::filesystem::path& path);
// The index file that belongs to a table: same folder and name, extension "CDX".
std::filesystem::path indexPathFor(const std::filesystem::path& tablePath);

struct EnsureOutcome {
    bool tableCreated = false;
    bool indexBuilt = false;
};

// Creates the table at `tablePath` with the layout's fields and code page when no file
// is there, and, when the layout has tags and no index file is there, opens the table for
// exclusive use and builds the tags in their order from the records. An existing table is
// never changed, whatever its fields; an existing index file is left alone.
rt::Result<EnsureOutcome> ensureTable(const std::filesystem::path& tablePath,
                                      const TableLayout& layout);

// Creates the table anew: an existing file is removed first (and only that file).
rt::Status recreateTable(const std::filesystem::path& tablePath, const TableLayout& layout);

// Removes the records marked deleted. Takes exclusive use of the table first; only then is
// the index file erased (the next open rebuilds it). When exclusive use is refused (the
// table is open anywhere) nothing is changed and the reason is returned.
rt::Status packTable(const std::filesystem::path& tablePath);

// Repairs a damaged table (see xbase::Table::repair): exclusive use, backups of its files
// beside them first. Returns what was done, for the user.
rt::Result<std::string> repairTable(const std::filesystem::path& tablePath);

// Erases the table's index file when it exists; a missing file is no error.
rt::Status deleteIndexFile(const std::filesystem::path& tablePath);

}  // namespace velm::dbs
