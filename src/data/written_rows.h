#pragma once
// The rows one action writes in several tables, each kept as it stood before the action first
// wrote it, so that an action refused part-way puts back what it wrote: either all its writes
// stand, or none, or the rows that could not be put back are named.
//
// A row is noted under its lock, before its first write; the locks the action took for the
// rows it notes stay held until the journal lets them go (release(), or its end), so that no
// other station writes between the action's write and its put-back.

#include "data/stored_record.h"
#include "platform/dbserver/dbserver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velm::data {

class WrittenRows {
public:
    WrittenRows() = default;
    // Lets go of the locks it holds; puts nothing back.
    ~WrittenRows();
    WrittenRows(const WrittenRows&) = delete;
    WrittenRows& operator=(const WrittenRows&) = delete;

    // Notes the current record of `table` as it stands, named as the messages name it
    // ("Kopfnummer 0003"), unless it is noted already. The caller holds its lock; `lockTaken`:
    // the caller took it for the action, and the journal lets it go.
    void remember(dbs::DbServer& table, std::string name, bool lockTaken);
    // Notes the current record of `table` as one the action appended: put back, it is
    // marked deleted.
    void rememberAppended(dbs::DbServer& table, std::string name, bool lockTaken);
    bool remembers(const dbs::DbServer& table, std::uint32_t record) const;

    // Puts every noted row back as it stood (the last noted first), after throwing away
    // what the refused write left pending. The rows that could not be put back, each named
    // with its table ("Kopfnummer 0003 in S000000001VAPR.DBF"); empty when all were.
    std::vector<std::string> putBack();
    // Lets go of the locks the action took for its rows (committed, or put back).
    void release();

private:
    struct Row {
        dbs::DbServer* table;
        StoredRecord before;
        std::string name;
        bool appended;
        bool lockTaken;
    };
    rt::Status putBackRow(const Row& row) const;
    std::vector<Row> rows_;
};

}  // namespace velm::data
