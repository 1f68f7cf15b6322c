/*
 * Turns the damage state of an open table into a finding, walking the orders only while no damage
 * is known.
 */
#include "platform/dbserver/table_check.h"

#include "platform/xbase/table.h"

namespace velm::dbs {

rt::Result<TableCheck> checkOpenedTable(xbase::Table& table)
{
    // A Damaged answer falls through to the next look at the handle.
    if (!table.damaged())
        if (auto checked = table.checkOrders(); !checked && !checked.is(rt::ErrorKind::Damaged))
            return checked.failure();
    if (!table.damaged())
        return TableCheck{};
    return TableCheck{table.recordsDamaged() ? TableFinding::Damaged : TableFinding::IndexOutOfStep,
                      table.damage()};
}

}  // namespace velm::dbs
