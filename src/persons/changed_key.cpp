#include "persons/changed_key.h"

#include "data/exam_presence.h"
#include "data/lock_retry.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/record_write.h"
#include "toolkit/boxes_after_release.h"
#include "toolkit/held_record.h"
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

bool holdRowForSave(dbs::DbServer& table, std::uint32_t record, const std::string& read,
                    std::string_view changedText)
{
    if (table.isLocked(record))
        return true;
    // Without the lock taken at the open another station may have changed the row since: it is
    // taken again only as the form was read from it, and the form is never written over another
    // station's save.
    if (!data::lockRecordForSave(table, record)) {
        if (table.recordDeleted())
            toolkit::STOPBOX(changedText);
        else
            toolkit::STOPBOX(toolkit::recordHeldRefusal(table, data::kNothingSavedText, toolkit::kSaveAgainWhenFreeText));
        return false;
    }
    // Read under the lock: what another station wrote while the row was not held counts. A row
    // that cannot be read now, or could not be when the form was filled, is not written over.
    std::string now;
    const rt::Status readNow = table.readRecordImages(record, 1, now);
    if (readNow && !read.empty() && now == read)
        return true;
    (void)table.UNLOCK(record);  // nothing was written under it
    if (!readNow)
        toolkit::STOPBOXFAILURE(readNow.failure(), data::kNothingSavedText);
    else
        toolkit::STOPBOX(changedText);
    return false;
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
