#pragma once
// The one look for damage that every check of a table takes: Velm's start, the commands
// check, create and repair of VelmTables, the reorganisation and VelmTurnier's commands
// before they write. It finds what the open of a table finds (a header that counts more
// records than the file holds, an index file the header names that is missing, an index
// whose header, tag directory or root pages are broken or that belongs to another table)
// and, with the index open, every tag whose entries are out of step with the records: a
// page the walk cannot follow, rows another dBase tool appended without their keys, key
// fields it changed in place, entries of no record (xbase::Table::checkOrders).

#include "platform/runtime/result.h"

#include <string>

namespace velm::xbase {
class Table;
}

namespace velm::dbs {

enum class TableFinding {
    Sound,
    // Only the index cannot be trusted (its pages damaged, its entries out of step with the
    // records, the file lost): the records are whole. Until the repair the table takes no
    // writes, and its orders come from its records, so that every list and search still
    // finds every row.
    IndexOutOfStep,
    // The table itself (its header counts more records than the file holds): read-only
    // until it is repaired.
    Damaged,
};

struct TableCheck {
    TableFinding finding = TableFinding::Sound;
    // What is wrong, one line per fault, for the user; empty when the table is sound.
    std::string damage;

    bool sound() const { return finding == TableFinding::Sound; }
};

// Checks a table opened with its index; what it finds is marked on the handle too, which is
// then read-only (and for the process: every later open of the table finds it too, until
// it is repaired). A read that fails (the index's lock waited for in vain) is a failure,
// not a finding.
rt::Result<TableCheck> checkOpenedTable(xbase::Table& table);

}  // namespace velm::dbs
