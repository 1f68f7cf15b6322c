#include "data/taken_row.h"

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"

namespace velm::data {

RowFound lookAgain(dbs::DbServer& table, const TakenRow& row)
{
    // A record the table no longer has was deleted and packed away.
    if (row.record == 0 || row.record > table.LASTREC())
        return {RowAgain::Deleted, {}, {}};
    if (!table.GOTO(row.record) || !table.lastRead())
        return {RowAgain::Failed, {}, {}};
    if (table.deleted())
        return {RowAgain::Deleted, {}, {}};
    for (const TakenField& field : row.fields) {
        const std::string stored = dbs::asText(table.FIELDGET(field.name));
        const bool same = field.same ? field.same(stored, field.value) : rt::AllTrim(stored) == rt::AllTrim(field.value);
        if (!same)
            return {RowAgain::Changed, std::string(field.name), rt::AllTrim(stored)};
    }
    return {RowAgain::Same, {}, {}};
}

RowFound lockAgain(dbs::DbServer& table, const TakenRow& row, dbs::SavePatience& patience)
{
    // Looked at before the lock: a row changed already is not waited for.
    if (RowFound before = lookAgain(table, row); !before.same())
        return before;
    const bool heldBefore = table.isLocked(row.record);
    if (!patience.lockRecord(table, row.record))
        return {table.recordDeleted() ? RowAgain::Deleted
                : table.statusKind() == rt::ErrorKind::Locked ? RowAgain::Locked
                                                             : RowAgain::Failed,
                {}, {}};
    // The lock read the record fresh: what another station wrote while it waited counts.
    RowFound after = lookAgain(table, row);
    if (!after.same() && !heldBefore)
        (void)table.UNLOCK(row.record);  // nothing was written under it
    return after;
}

TakenRowHold::TakenRowHold(dbs::DbServer& table, const TakenRow& row, dbs::SavePatience& patience)
    : table_(table)
{
    const bool heldBefore = table.isLocked(row.record);
    found_ = lockAgain(table, row, patience);
    if (found_.same() && !heldBefore)
        held_ = row.record;
}

TakenRowHold::~TakenRowHold()
{
    if (held_ != 0)
        (void)table_.UNLOCK(held_);  // nothing was written through this hold
}

}  // namespace velm::data
