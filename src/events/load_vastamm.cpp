#include "events/load_vastamm.h"

#include "data/vastamm.h"
#include "events/stammtab.h"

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
    if (locked) {
        events.COMMIT();
        events.UNLOCK();
    }
    events.CLOSE();
    host.SHOWLOGO();
    return stored;
}

}  // namespace velm::events
