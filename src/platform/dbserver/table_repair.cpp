/*
 * Opens a table once for exclusive use and keeps that one open table for the check and the repair.
 * hold() is the way in, as the constructor is private; fault() and repair() then work on the table
 * it opened, while lacksIndex() looks for the index file on disk.
 */
#include "platform/dbserver/table_repair.h"

#include "platform/dbserver/table_check.h"
#include "platform/dbserver/table_files.h"
#include "platform/xbase/table.h"

namespace velm::dbs {

rt::Result<TableRepair> TableRepair::hold(const std::filesystem::path& tablePath)
{
    const auto path = findFile(tablePath);
    if (!path)
        return rt::fail(rt::ErrorKind::NotFound, "Die Tabelle " + tablePath.string() + " ist nicht vorhanden.");
    xbase::OpenOptions options;
    options.shared = false;
    auto table = xbase::Table::open(*path, options);
    if (!table)
        return table.failure();
    return TableRepair(*path, std::move(table.value()));
}

TableRepair::TableRepair(std::filesystem::path path, std::unique_ptr<xbase::Table> table)
    : path_(std::move(path)), table_(std::move(table))
{}

// The moves and the destructor are defined here because the header only declares xbase::Table, and
// unique_ptr needs the full type to delete it.
TableRepair::TableRepair(TableRepair&&) noexcept = default;
TableRepair& TableRepair::operator=(TableRepair&&) noexcept = default;
TableRepair::~TableRepair() = default;

rt::Result<std::string> TableRepair::fault()
{
    // What every check finds first, in its words; then the deeper walk of every tag.
    auto first = checkOpenedTable(*table_);
    if (!first)
        return first.failure();
    if (!first->sound())
        return first->damage;
    auto checked = table_->checkStructure();
    if (checked)
        return std::string();
    // Damaged means the walk found a fault, which is a result to report; another kind means the
    // walk itself failed.
    if (!checked.is(rt::ErrorKind::Damaged))
        return checked.failure();
    return table_->damage();
}

bool TableRepair::lacksIndex(const TableLayout& layout) const
{
    return !layout.tags.empty() && !findFile(indexPathFor(path_));
}

rt::Result<std::string> TableRepair::repair(const TableLayout& layout)
{
    return table_->repairHere(orderSpecsOf(layout));
}

}  // namespace velm::dbs
