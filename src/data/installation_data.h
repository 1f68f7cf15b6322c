#pragma once
// Rows that an installation supplies for lookup tables the program creates empty. A table
// that shows no record gets them when the start-up check runs; a table that holds rows
// is never touched. The rows named here are placeholders until the federation's lists
// are shipped.

#include "data/data_host.h"
#include "data/table_server.h"

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace velm::data {

// One row: field names and their values.
using SeedRow = std::vector<std::pair<std::string_view, std::string_view>>;

// Appends the rows when the table shows no record; true when it did.
bool seedIfEmpty(TableServer& table, const std::vector<SeedRow>& rows);

// The countries ("LAND.DBF") and regional federations ("Lvbnum.dbf") of a new
// installation: "Deutschland" with the code "D-" and the federation "2700000" that the
// sample event names.
void seedInstallationTables(const DataHost& host);

}  // namespace velm::data
