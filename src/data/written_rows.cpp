#include "data/written_rows.h"

#include <algorithm>
#include <set>

namespace velm::data {

WrittenRows::~WrittenRows()
{
    release();
}

void WrittenRows::remember(dbs::DbServer& table, std::string name, bool lockTaken)
{
    if (!remembers(table, table.RECNO()))
        rows_.push_back({&table, StoredRecord(table), std::move(name), false, lockTaken});
}

void WrittenRows::rememberAppended(dbs::DbServer& table, std::string name, bool lockTaken)
{
    if (!remembers(table, table.RECNO()))
        rows_.push_back({&table, StoredRecord(table), std::move(name), true, lockTaken});
}

bool WrittenRows::remembers(const dbs::DbServer& table, std::uint32_t record) const
{
    return std::any_of(rows_.begin(), rows_.end(),
                       [&](const Row& row) { return row.table == &table && row.before.record() == record; });
}

rt::Status WrittenRows::putBackRow(const Row& row) const
{
    dbs::DbServer& table = *row.table;
    if (!row.appended)
        return row.before.putBack(table);
    // An appended row the refusal threw away with its pending writes is gone already.
    if (row.before.record() > table.LASTREC())
        return {};
    if (!table.GOTO(row.before.record()))
        return table.failure();
    if (table.deleted())
        return {};
    if (!table.DELETE() || !table.COMMIT())
        return table.failure();
    return {};
}

std::vector<std::string> WrittenRows::putBack()
{
    // What the refused write left waiting is not written by the moves below.
    std::set<dbs::DbServer*> tables;
    for (const Row& row : rows_)
        tables.insert(row.table);
    for (dbs::DbServer* table : tables)
        (void)table->discardPending();  // a refusal of its own shows in the put-back below
    std::vector<std::string> notPutBack;
    for (auto row = rows_.rbegin(); row != rows_.rend(); ++row)
        if (!putBackRow(*row)) {
            (void)row->table->discardPending();  // the row stands as the file holds it: named below
            notPutBack.push_back(row->name + " in " + row->table->filePath().filename().string());
        }
    std::reverse(notPutBack.begin(), notPutBack.end());
    return notPutBack;
}

void WrittenRows::release()
{
    for (Row& row : rows_)
        if (row.lockTaken) {
            (void)row.table->UNLOCK(row.before.record());  // committed (checked) or put back before
            row.lockTaken = false;
        }
}

}  // namespace velm::data
