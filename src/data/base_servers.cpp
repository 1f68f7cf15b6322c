#include "data/base_servers.h"

#include "data/lock_retry.h"
#include "data/scrambled_write.h"
#include "data/scrambler.h"

#include "platform/dbserver/table_files.h"

#include <optional>

namespace velm::data {

rt::Status BASEDBSERVER::PACKDB()
{
    // The guard of every whole-table write: a table the host takes no writes into is not
    // packed either.
    if (const auto& refused = hostWriteRefusal())
        return *refused;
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

bool MAINSERVER::DELETEUNIQUE()
{
    const int order = ORDERNUMBER();
    const std::uint32_t record = RECNO();
    SETORDER(0);
    GOTOP();
    GOTO(record);
    // The record is only emptied when its lock is granted: without the lock the writes
    // would fail half-way or change a record another station is editing.
    std::optional<rt::Error> refused;
    if (!lockRecordForSave(*this, record)) {
        refused = statusError();
    } else if (!BLANKRECORD(*this) || !COMMIT() || !DELETE() || !COMMIT() || !UNLOCK()) {
        refused = statusError();
        (void)UNLOCK();  // releases the lock; the refused write is the answer
    }
    SETORDER(order);
    GOTOP();
    // The moves above clear STATUS(); the refusal is what the caller must read there.
    if (refused)
        setStatus(*refused);
    return !refused;
}

bool MAINSERVER::putScrambled(std::string_view field, std::string_view plain)
{
    auto scrambled = scrambledExactly(field, plain);
    return scrambled ? putScrambledField(*this, field, plain, *scrambled) : acceptWrite(scrambled.failure());
}

bool MAINSERVER::acceptWrite(const rt::Status& written)
{
    if (!written)
        setStatus(written.failure());
    return written.ok();
}

rt::Status MAINSERVER::DELETEINDEXFILE()
{
    return dbs::deleteIndexFile(tablePath());
}

bool BLANKRECORD(dbs::DbServer& server)
{
    const int count = server.FCOUNT();
    for (int position = 1; position <= count; ++position) {
        dbs::FieldValue empty;
        switch (server.fieldInfo(position).type) {
        case 'C':
        case 'M': empty = std::string(); break;
        case 'N': empty = 0.0; break;
        case 'D': empty = rt::Date(); break;
        case 'L': empty = false; break;
        default: continue;
        }
        if (!server.FIELDPUT(position, empty))
            return false;
    }
    return true;
}

}  // namespace velm::data
