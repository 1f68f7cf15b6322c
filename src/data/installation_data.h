#pragma once
// Rows that an installation supplies for lookup tables the program creates empty. The
// countries and federations go into a table that shows no record; the badge types and
// mark sequences only into a table that the start-up check has just created, so that a
// folder holding the federation's own tables (even empty ones) is never touched. The rows
// named here are placeholders until the federation's lists are shipped.

#include "data/data_host.h"
#include "data/table_server.h"

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace velm::data {

// One row: field names and their values as text (a numeric field takes the number the
// text reads as).
using SeedRow = std::vector<std::pair<std::string_view, std::string_view>>;

// Appends one record per row to the open table and commits each: every value is written
// by field name in the field's type (numbers from their text, "T" for a true logical); a
// name the table lacks is passed over. The appended records stay locked. Stops at the first
// refused append, write or commit with the server's failure.
rt::Status appendRows(dbs::DbServer& table, const std::vector<SeedRow>& rows);

// Appends the rows when the table shows no record; true when it did. A refused write is
// the server's failure (the rows committed before it stay).
rt::Result<bool> seedIfEmpty(TableServer& table, const std::vector<SeedRow>& rows);
// Appends the rows when this open of the table created it; true when it did.
rt::Result<bool> seedIfCreated(TableServer& table, const std::vector<SeedRow>& rows);

// Example badge types ("Abztyp.dbf"), one for each family of pass rules: a plain exam
// with an average position, the sequences "A", "A19", "B19" and the vaulting sequence
// "E", the three band types 193..195, the driving licence 225 (sequence "B") and 106
// without a sequence, which prints the general certificate (the numbers 226, 227, 231 and
// 232 are badge types with certificates of their own). Minimums 5.00 (single grade), 6.00
// (second) and 6.00 (average).
const std::vector<SeedRow>& badgeTypeSeedRows();
// The mark sequences ("NOTENFOLGE.DBF") those badge types name.
const std::vector<SeedRow>& markSequenceSeedRows();

// The countries ("LAND.DBF") and regional federations ("Lvbnum.dbf") of a new
// installation: "Deutschland" with the code "D-" and the federation "2700000" that the
// sample event names.
// A refused write stops with the server's failure.
rt::Status seedInstallationTables(const DataHost& host);

}  // namespace velm::data
