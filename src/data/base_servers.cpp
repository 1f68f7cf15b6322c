#include "data/base_servers.h"

#include "platform/dbserver/table_files.h"

namespace velm::data {

rt::Status BASEDBSERVER::PACKDB()
{
    return dbs::packTable(tablePath());
}

std::uint32_t countShownRecords(dbs::DbServer& server, const std::function<bool()>& counts)
{
    const std::uint32_t remembered = server.RECNO();
    const bool wasAtEnd = server.eof();
    server.SUSPENDNOTIFICATION();
    std::uint32_t count = 0;
    {
        // One read run for the walk: a shared index is read-locked once, not per step.
        dbs::DataServer::ReadRun run(server);
        for (server.GOTOP(); !server.eof(); server.SKIP(1))
            if (counts())
                ++count;
    }
    server.GOTOP();
    server.RESETNOTIFICATION();
    server.GOTO(wasAtEnd ? 0 : remembered);
    return count;
}

std::uint32_t MAINSERVER::KEYCOUNT()
{
    return countShownRecords(*this, [] { return true; });
}

MAINSERVER& MAINSERVER::DELETEUNIQUE()
{
    const int order = ORDERNUMBER();
    const std::uint32_t record = RECNO();
    SETORDER(0);
    GOTOP();
    GOTO(record);
    // The record is only emptied when its lock is granted: without the lock the writes
    // would fail half-way or change a record another station is editing.
    if (RLOCK()) {
        BLANKRECORD(*this);
        COMMIT();
        DELETE();
        COMMIT();
        UNLOCK();
    }
    SETORDER(order);
    GOTOP();
    return *this;
}

rt::Status MAINSERVER::DELETEINDEXFILE()
{
    return dbs::deleteIndexFile(tablePath());
}

void BLANKRECORD(dbs::DbServer& server)
{
    const int count = server.FCOUNT();
    for (int position = 1; position <= count; ++position) {
        switch (server.fieldInfo(position).type) {
        case 'C':
        case 'M': server.FIELDPUT(position, std::string()); break;
        case 'N': server.FIELDPUT(position, 0.0); break;
        case 'D': server.FIELDPUT(position, rt::Date()); break;
        case 'L': server.FIELDPUT(position, false); break;
        default: break;
        }
    }
}

}  // namespace velm::data
