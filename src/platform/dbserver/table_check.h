#pragma once
// The one look for damage that every check of a table takes: Velm's start, the commands
// check, create and repair of VelmTables, the reorganisation and VelmTurnier's commands
// before they write. It finds what the open of a table finds (a header that counts more
// records than the file holds, an index file the header names that is missing, an index
// whose header, tag directory or root pages are broken or that belongs to another table)
// and, with the index open, every tag that holds fewer entries than the table has records:
// the rows another dBase tool appended without their keys, which no list or search shows.

#include "platform/runtime/result.h"

#include <string>

namespace velm::xbase {
class Table;
}

namespace velm::dbs {

enum class TableFinding {
    Sound,
    // Found only by counting the tags' entries: tags lack the keys of rows. An open finds
    // nothing wrong with such a table, so that it stays writable for everybody else.
    IndexLacksRows,
    Damaged,  // found by the open: the table opens read-only until it is repaired
};

struct TableCheck {
    TableFinding finding = TableFinding::Sound;
    // What is wrong, one line per fault, for the user; empty when the table is sound.
    std::string damage;

    bool sound() const { return finding == TableFinding::Sound; }
};

// Checks a table opened with its index; what it finds is marked on the handle too, which is
// then read-only. A read that fails (the index's lock waited for in vain) is a failure, not
// a finding.
rt::Result<TableCheck> checkOpenedTable(xbase::Table& table);

}  // namespace velm::dbs
