#include "events/load_vastamm.h"

#include "data/table_messages.h"
#include "data/vastamm.h"
#include "events/stammtab.h"
#include "toolkit/message_boxes.h"

namespace velm::events {

std::uint32_t LOADVASTAMM(EventHost& host, std::uint32_t record, bool isNew, QWidget* owner,
                          std::string_view newNumber)
{
    data::VASTAMM events(host.dataHost());
    if (record > 0)
        events.GOTO(record);
    host.HIDELOGO();
    std::uint32_t stored = 0;
    bool locked = false;
    {
        STAMMTAB dialog(owner ? owner : host.ownerWindow(), host.dataHost(),
                        host.programFolder() / "Velm.ini");
        if (isNew)
            dialog.SETVANUM(newNumber);
        else
            locked = events.isOpen() && !events.eof() && events.RLOCK();
        dialog.SETUP(&events, locked, isNew);
        dialog.showModal();
        stored = dialog.NRECNO;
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
