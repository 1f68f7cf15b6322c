#include "data/event_presence.h"

#include "data/table_server.h"
#include "data/vastamm.h"
#include "platform/dbserver/table_check.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/strings.h"

namespace velm::data {

std::string eventGoneText(std::string_view number, std::string_view name)
{
    const std::string named = rt::AllTrim(name).empty() ? std::string() : " - " + rt::AllTrim(name);
    return "Die Veranstaltung " + rt::AllTrim(number) + named +
           " gibt es nicht mehr: sie wurde inzwischen an einer anderen Station gel\xF6scht.";
}

bool isEventGoneRefusal(const rt::Error& error)
{
    return error.kind == rt::ErrorKind::NotFound && error.systemError == 0 &&
           error.message.ends_with(kChooseAnotherEventText);
}

namespace {

// Whether a table found damaged may hold records it cannot give: the damage is the table's
// own (its header counts records the file does not hold), or it cannot be told.
bool recordsMayBeLost(dbs::DbServer& table)
{
    const auto checked = table.checkForDamage();
    return !checked || checked->finding != dbs::TableFinding::IndexOutOfStep;
}

}  // namespace

std::optional<rt::Error> eventGoneRefusal(const DataHost& host, std::string_view number)
{
    const std::string wanted = rt::AllTrim(number);
    // Opening the server would make a missing event table: a folder without one is not judged.
    if (wanted.empty() || !rt::findExisting(host.CDATAPATH() / VASTAMM::LAYOUT().fileName))
        return std::nullopt;
    VASTAMM events(host, OpenArgs::forReading());
    if (!events.isOpen())
        return std::nullopt;
    // Every record by its number, deleted ones too: a deleted record still holds the name.
    std::string name;
    bool unread = false;
    const std::uint32_t count = events.LASTREC();
    for (std::uint32_t record = 1; record <= count; ++record) {
        if (!events.GOTO(record) || !events.STATUS().empty()) {
            unread = true;
            continue;
        }
        if (rt::AllTrim(events.VANUM()) != wanted)
            continue;
        if (!events.deleted())
            return std::nullopt;
        name = events.VABEZ();
    }
    // A table whose records cannot all be read (cut short, its repair declined) does not say
    // the event is gone: its record may be among those it lost. The table's damage is named
    // where it is read, with its repair. (A table whose index alone is damaged gives every
    // record by its number.)
    if (unread || (events.isDamaged() && recordsMayBeLost(events)))
        return std::nullopt;
    events.CLOSE();
    return rt::Error{eventGoneText(wanted, name) + "\r\n" + std::string(kChooseAnotherEventText),
                     rt::ErrorKind::NotFound};
}

}  // namespace velm::data
