#include "events/load_vastamm.h"

#include "data/lock_retry.h"
#include "data/table_access.h"
#include "data/table_messages.h"
#include "data/vastamm.h"
#include "events/stammtab.h"
#include "toolkit/message_boxes.h"
#include "toolkit/table_access_boxes.h"

namespace velm::events {

std::uint32_t LOADVASTAMM(EventHost& host, std::uint32_t record, bool isNew, QWidget* owner,
                          std::string_view newNumber)
{
    // A new event needs a table that takes writes; an event's master data is shown from one
    // that can only be read (the dialog says why it offers no "Speichern"). What the table
    // cannot give is refused at once, with its reason.
    auto opened = data::openReadable<data::VASTAMM>(host.dataHost());
    if ((isNew || !opened.readable()) && toolkit::refuseTableWrite(opened.access))
        return 0;
    data::VASTAMM& events = *opened.server;
    if (record > 0)
        events.GOTO(record);
    // An event another station deleted since it was chosen is not shown (the lock below reads
    // it again, in case the deletion comes in between).
    const auto gone = [&events] { return events.isOpen() && (events.eof() || events.deleted()); };
    if (!isNew && record > 0 && gone()) {
        toolkit::STOPBOX(data::kEventGoneText);
        return 0;
    }
    host.HIDELOGO();
    std::uint32_t stored = 0;
    bool locked = false;
    {
        STAMMTAB dialog(owner ? owner : host.ownerWindow(), host.dataHost(),
                        host.programFolder() / "Velm.ini");
        if (isNew)
            dialog.SETVANUM(newNumber);
        else
            locked = opened.access.writable() && events.isOpen() && !events.eof() &&
                     data::lockRecordForSave(events);
        // The lock refuses an event deleted meanwhile; one deleted after the lock cannot be.
        if (events.recordDeleted() || (locked && gone())) {
            if (locked)
                (void)events.UNLOCK();  // nothing was written under the lock
            locked = false;
            toolkit::STOPBOX(data::kEventGoneText);
        } else {
            dialog.SETUP(&events, locked, isNew, opened.access);
            dialog.showModal();
            stored = dialog.NRECNO;
        }
    }
    // The dialog has committed what it stored; a change still pending is written here, and
    // a failure withdraws the stored event from the caller.
    if (locked || stored > 0) {
        if (!events.COMMIT()) {
            toolkit::STOPBOX(data::tableErrorText("QMSTAMM.DBF", events));
            stored = 0;
        }
        (void)events.UNLOCK();  // committed above, or its failure reported: only the lock goes
    }
    events.CLOSE();
    host.SHOWLOGO();
    return stored;
}

}  // namespace velm::events
