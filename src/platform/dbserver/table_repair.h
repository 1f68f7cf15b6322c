#pragma once
// A table held for exclusive use from its full check to its repair, for a tool that
// repairs the tables of a whole folder: while it is held nobody else can open the table, so
// what the check found is what the repair mends. The repair is the one of repairTable
// (backups of the table's files beside them first, the header's count, the index rebuilt
// from its tags), with the layout's tags built where the index file is missing or its tags
// cannot be read.

#include "platform/dbserver/table_layout.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <memory>
#include <string>

namespace velm::xbase {
class Table;
}

namespace velm::dbs {

class TableRepair {
public:
    // Opens the table for exclusive use with its index. Fails with the kind of the
    // refusal: NotFound, InUse (another program has it open), Damaged (no table to read),
    // and so on.
    static rt::Result<TableRepair> hold(const std::filesystem::path& tablePath);

    TableRepair(TableRepair&&) noexcept;
    TableRepair& operator=(TableRepair&&) noexcept;
    ~TableRepair();

    const std::filesystem::path& path() const { return path_; }
    // The full check: the check every look for damage takes (table_check.h), then every
    // tag walked and held against the records (one key per record its FOR condition takes,
    // one per key value in a UNIQUE tag). What is wrong, one line per fault; empty when the
    // table is sound. A read that fails is a failure, not a fault.
    rt::Result<std::string> fault();
    // Whether the table has no index file while `layout` gives it tags.
    bool lacksIndex(const TableLayout& layout) const;
    // Mends what the check finds and builds a missing index from `layout`: backups first.
    // Returns what was done, for the user.
    rt::Result<std::string> repair(const TableLayout& layout);

private:
    TableRepair(std::filesystem::path path, std::unique_ptr<xbase::Table> table);

    std::filesystem::path path_;
    std::unique_ptr<xbase::Table> table_;
};

}  // namespace velm::dbs
