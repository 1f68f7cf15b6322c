#pragma once
// VelmTables repair: mends the tournament tables a check takes, under exclusive use and
// after a backup of each table's files.

#include "tables/tables_scope.h"

#include <ostream>

namespace velm::tables {

// Checks every table of the command's scope in full while holding it alone. When another
// program has one of them open, nothing is changed: the tables are named and the answer is
// 2. Otherwise each table that is damaged, or lacks the index file its layout gives it, is
// backed up and repaired (Velm's start-up repair, with the layout's tags for a lost index),
// and each of an older layout backed up and adapted (every row kept, then its index built),
// one line each; the answer is 0 when every table is sound afterwards, else 1.
int repairTables(const Command& command, std::ostream& out, std::ostream& err);

}  // namespace velm::tables
