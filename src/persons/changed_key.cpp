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
        // The row's own lock stayed held while the table lock was asked for, and still is.
        const bool inUse = table.statusKind() == rt::ErrorKind::Locked;
        const rt::Error refusal = table.failure();
        if (!table.isLocked(record))
            return ChangedKeyLock::RowLost;
        if (inUse)
            refuseHeld(refusal);
        else
            toolkit::STOPBOXFAILURE(refusal);
        return ChangedKeyLock::Refused;
    }
    if (!refuseTaken(boxes))
        return ChangedKeyLock::Held;
    // Nothing was written under the table lock. Should the row not stay held, the table lock
    // goes all the same: no station waits for it while the form stays open.
    if (table.UNLOCKTABLEKEEPRECORD(record))
        return ChangedKeyLock::Taken;
    (void)table.UNLOCK();
    return ChangedKeyLock::RowLost;
}

std::string rowAsRead(dbs::DbServer& table, std::uint32_t record)
{
    std::string image;
    if (!table.readRecordImages(record, 1, image))
        image.clear();
    return image;
}

RowTakenAgain takeRowAgain(dbs::DbServer& table, std::uint32_t record, const std::string& read)
{
    if (!data::lockRecordForSave(table, record))
        return table.recordDeleted() ? RowTakenAgain::Changed : RowTakenAgain::Refused;
    // Read under the lock: what another station wrote while the row was not held counts.
    const std::string now = rowAsRead(table, record);
    if (!read.empty() && now == read)
        return RowTakenAgain::Held;
    (void)table.UNLOCK(record);  // nothing was written under it
    return now.empty() ? RowTakenAgain::Refused : RowTakenAgain::Changed;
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
