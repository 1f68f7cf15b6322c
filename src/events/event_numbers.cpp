#include "events/event_numbers.h"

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
        return rt::fail(rt::ErrorKind::IO, "QMSTAMM.DBF: " + events.STATUS());
    return eventNumberExists(events, number);
}

rt::Result<std::uint32_t> appendEventRecord(data::VASTAMM& events, std::string_view number)
{
    auto checked = data::checkedEventNumber(number);
    if (!checked)
        return rt::fail(rt::ErrorKind::Invalid, checked.error());
    if (!events.FLOCK())
        return rt::fail(rt::ErrorKind::Locked, "QMSTAMM.DBF: " + events.STATUS());
    if (eventNumberExists(events, *checked)) {
        events.UNLOCK();
        return rt::fail(rt::ErrorKind::InUse, std::string(kNumberExistsText));
    }
    if (!events.APPEND(false)) {
        const std::string reason = events.STATUS();
        events.UNLOCK();
        return rt::fail(rt::ErrorKind::IO, "QMSTAMM.DBF: " + reason);
    }
    const std::uint32_t record = events.RECNO();
    events.VANUM(*checked);
    // The table lock goes (writing the new record to disk); the record, which now carries
    // its number, stays locked.
    if (!events.UNLOCK())
        return rt::fail(events.statusKind(), "QMSTAMM.DBF: " + events.STATUS());
    if (!events.GOTO(record) || !events.RLOCK())
        return rt::fail(rt::ErrorKind::Locked, "QMSTAMM.DBF: " + events.STATUS());
    return record;
}

}  // namespace velm::events
