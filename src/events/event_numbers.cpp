#include "events/event_numbers.h"

#include "data/lock_retry.h"
#include "data/table_messages.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"

namespace velm::events {

bool eventNumberExists(data::VASTAMM& events, std::string_view number)
{
    const std::string wanted = rt::Upper(rt::AllTrim(number));
    for (events.GOTOP(); !events.eof(); events.SKIP()) {
        if (rt::Upper(rt::AllTrim(events.VANUM())) == wanted)
            return true;
    }
    return false;
}

rt::Result<bool> eventNumberExists(const data::DataHost& host, std::string_view number)
{
    data::VASTAMM events(host);
    if (!events.isOpen())
        return rt::fail(events.statusKind(), data::tableErrorText("QMSTAMM.DBF", events));
    return eventNumberExists(events, number);
}

rt::Result<std::uint32_t> appendEventRecord(data::VASTAMM& events, std::string_view number)
{
    auto checked = data::checkedEventNumber(number);
    if (!checked)
        return rt::fail(rt::ErrorKind::Invalid, checked.error());
    if (!events.FLOCK())
        return rt::fail(rt::ErrorKind::Locked, data::tableErrorText("QMSTAMM.DBF", rt::ErrorKind::Locked));
    if (eventNumberExists(events, *checked)) {
        (void)events.UNLOCK();  // nothing was written: only the table lock goes
        return rt::fail(rt::ErrorKind::InUse, std::string(kNumberExistsText));
    }
    if (!events.APPEND(false)) {
        const std::string reason = data::tableErrorText("QMSTAMM.DBF", events);
        (void)events.UNLOCK();  // nothing was appended: only the table lock goes
        return rt::fail(rt::ErrorKind::IO, reason);
    }
    const std::uint32_t record = events.RECNO();
    // Releasing the locks writes the new record to disk. A refused write leaves no record
    // behind, also none that waits in memory for a later write.
    if (!events.VANUM(*checked) || !events.UNLOCK()) {
        const rt::ErrorKind kind =
            events.statusKind() == rt::ErrorKind::Other ? rt::ErrorKind::IO : events.statusKind();
        return dbs::abandonRecord(events, {data::tableErrorText("QMSTAMM.DBF", events), kind}, 0, true);
    }
    // The record, which now carries its number, is locked again for the caller's writes.
    // Another station waiting for the table may have taken it the moment it was let go:
    // it holds it only for its own append, so the lock is tried again for a while.
    if (!events.GOTO(record) || !data::retryLock([&events] { return events.RLOCK(); }, data::kAppendLockPatience))
        return rt::fail(rt::ErrorKind::Locked, data::tableErrorText("QMSTAMM.DBF", rt::ErrorKind::Locked));
    return record;
}

std::string partlyWrittenEventText(std::string_view reason, std::string_view number, bool eventWritten,
                                   std::size_t examsWritten, std::size_t examCount,
                                   std::string_view examsDone)
{
    return std::string(reason) + "\r\nDie Veranstaltung " + std::string(number) + " wurde angelegt" +
           (eventWritten ? "" : ", ihre Stammdaten aber nicht vollst\xE4ndig geschrieben") + "; " +
           std::to_string(examsWritten) + " von " + std::to_string(examCount) +
           " Pr\xFC"
           "fungen " +
           std::string(examsDone) + ".";
}

}  // namespace velm::events
