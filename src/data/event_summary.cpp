#include "data/event_summary.h"

#include "platform/runtime/file_location.h"

namespace velm::data {

rt::Date eventDay(std::string_view stored)
{
    if (rt::EmptyText(stored))
        return rt::today();
    return TEXTZUDATUM(stored);
}

bool goToEvent(VASTAMM& events, std::string_view number)
{
    const std::string wanted = rt::AllTrim(number);
    if (wanted.empty() || !events.isOpen())
        return false;
    // The events table has no index: its records are read in their order.
    for (events.GOTOP(); !events.eof(); events.SKIP())
        if (!events.deleted() && rt::AllTrim(events.VANUM()) == wanted)
            return true;
    return false;
}

std::optional<EventSummary> readEvent(const DataHost& host, std::string_view number)
{
    // Opening the server would make a missing table: a folder without one has no event.
    if (!rt::findExisting(host.CDATAPATH() / VASTAMM::LAYOUT().fileName))
        return std::nullopt;
    VASTAMM events(host, OpenArgs::forReading());
    if (!goToEvent(events, number))
        return std::nullopt;
    EventSummary summary = summaryOf(events);
    events.CLOSE();
    return summary;
}

std::string dataFolderActiveEvent(const std::filesystem::path& dataFolder)
{
    if (!rt::findExisting(dataFolder / VASTAMMLOC::LAYOUT().fileName))
        return {};
    const FixedDataHost host(dataFolder);
    VASTAMMLOC active(host, OpenArgs::forReading());
    // The active event is the first record that is not marked deleted, as the start loads it.
    for (active.GOTOP(); !active.eof(); active.SKIP())
        if (!active.deleted())
            return rt::AllTrim(active.VANUM());
    return {};
}

}  // namespace velm::data
