#include "persons/changed_key.h"

#include "data/lock_retry.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/record_write.h"
#include "toolkit/boxes_after_release.h"
#include "toolkit/message_boxes.h"

namespace velm::persons {

ChangedKeyLock lockTableForChangedKey(dbs::DbServer& table, std::uint32_t record,
                                      const std::function<bool(toolkit::BoxesAfterRelease&)>& refuseTaken,
                                      const std::function<void(const rt::Error&)>& refuseHeld)
{
    // Declared before the table lock is taken: the key's refusal comes up once it has ended.
    toolkit::BoxesAfterRelease boxes;
    if (!data::lockTableForSave(table)) {
        // The table lock is asked for with the row's own lock let go; refused, the row is held
        // again at once (or, when another station took it meanwhile, is not).
        const bool inUse = table.statusKind() == rt::ErrorKind::Locked;
        const rt::Error refusal = table.failure();
        if (!data::lockRecordForSave(table, record))
            return ChangedKeyLock::RowLost;
        if (inUse)
            refuseHeld(refusal);
        else
            toolkit::STOPBOXFAILURE(refusal);
        return ChangedKeyLock::Refused;
    }
    if (!refuseTaken(boxes))
        return ChangedKeyLock::Held;
    // Nothing was written under the table lock.
    return table.UNLOCKTABLEKEEPRECORD(record) ? ChangedKeyLock::Taken : ChangedKeyLock::RowLost;
}

bool keepRowAfterFailure(dbs::DbServer& table, std::uint32_t record)
{
    return !table.fileLocked() || table.UNLOCKTABLEKEEPRECORD(record);
}

rt::Error keepRowAfterRefusedSave(dbs::DbServer& table, rt::Error failure, std::uint32_t record)
{
    rt::Error reported = dbs::discardAfterFailure(table, std::move(failure));
    if (!keepRowAfterFailure(table, record))
        reported.message += "\r\n" + table.failure().message;
    return reported;
}

}  // namespace velm::persons
