/*
 * Checks or locks the record a grid shows as current before a command touches it. Both functions
 * answer a deleted record alike: go to the first record, read the rows again, then show the box.
 */
#include "toolkit/entry_check.h"

#include "data/lock_retry.h"
#include "platform/dbserver/listed_record.h"
#include "toolkit/held_record.h"
#include "toolkit/message_boxes.h"

namespace velm::toolkit {

bool currentStillThere(dbs::DbServer& server, std::string_view goneText, const std::function<void()>& showAnew)
{
    if (!server.isOpen() || server.eof())
        return false;
    if (dbs::findListed(server, dbs::ListedRecord{server.RECNO(), {}}, {}) > 0)
        return true;
    // The list is renewed before the box, so it is already current behind the message.
    server.GOTOP();
    if (showAnew)
        showAnew();
    ENTRYGONE(goneText);
    return false;
}

bool lockCurrentEntry(dbs::DbServer& server, std::string_view goneText, const std::function<void()>& showAnew)
{
    if (data::lockRecordForSave(server))
        return true;
    // The deletion mark is asked first, so a deleted record counts as gone even if the lock
    // failed.
    if (!server.recordDeleted()) {
        if (server.statusKind() == rt::ErrorKind::Locked)
            RECORDHELD(server, {}, kEntryAgainText);
        else
            LOCKREFUSED(server);
        return false;
    }
    server.GOTOP();
    if (showAnew)
        showAnew();
    ENTRYGONE(goneText);
    return false;
}

}  // namespace velm::toolkit
