#include "platform/dbserver/table_check.h"

#include "platform/xbase/table.h"

namespace velm::dbs {

rt::Result<TableCheck> checkOpenedTable(xbase::Table& table)
{
    if (table.damaged())
        return TableCheck{TableFinding::Damaged, table.damage()};
    auto counted = table.checkKeyCounts();
    if (counted)
        return TableCheck{};
    if (!counted.is(rt::ErrorKind::Damaged))
        return counted.failure();
    return TableCheck{TableFinding::IndexLacksRows, table.damage()};
}

}  // namespace velm::dbs
