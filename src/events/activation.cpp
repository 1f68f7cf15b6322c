#include "events/activation.h"

#include "data/copy_fields.h"
#include "data/vastamm.h"
#include "toolkit/message_boxes.h"

namespace velm::events {
namespace {

constexpr std::uint32_t kLastPlainRecord = 9990;

}  // namespace

rt::Status SETVA(EventHost& host, std::uint32_t record)
{
    {
        data::VASTAMM events(host.dataHost());
        data::VASTAMMLOC active(host.dataHost());
        if (!events.isOpen())
            return rt::fail(rt::ErrorKind::IO, "QMSTAMM.DBF: " + events.STATUS());
        if (!active.isOpen())
            return rt::fail(rt::ErrorKind::IO, "QMSTAMMLOC.DBF: " + active.STATUS());
        if (record == 0 || !events.GOTO(record) || events.eof() || events.RECNO() != record)
            return rt::fail(rt::ErrorKind::NotFound,
                            "QMSTAMM.DBF: no event at record " + std::to_string(record));
        if (active.LASTREC() == 0) {
            if (!active.APPEND())
                return rt::fail(rt::ErrorKind::IO, "QMSTAMMLOC.DBF: " + active.STATUS());
        } else if (!active.GOTO(1) || !active.RLOCK()) {
            toolkit::DATENSATZBELEGT();
            return rt::fail(rt::ErrorKind::Locked, "QMSTAMMLOC.DBF: record 1 is locked");
        }
        const bool written = data::COPYFIELDS(events, active) && active.LWEB(events.WEB()) && active.COMMIT();
        const std::string reason = active.STATUS();
        // After a refused write the release only frees the lock; the refusal is the answer.
        if (!active.UNLOCK() && written)
            return rt::fail(rt::ErrorKind::IO, "QMSTAMMLOC.DBF: " + active.STATUS());
        if (!written)
            return rt::fail(rt::ErrorKind::IO, "QMSTAMMLOC.DBF: " + reason);
    }
    host.clearActiveJudges();
    host.CHECKTABLES();
    if (host.activeRecord() < kLastPlainRecord)
        host.setActiveRecord(record);
    return {};
}

}  // namespace velm::events
