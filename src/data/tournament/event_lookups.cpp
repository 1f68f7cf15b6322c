/*
 * Finds an event's record by reading the table from the top and works out its first and last day;
 * the overload taking a server reads the current record, so position it first, for example with
 * findEventRecord.
 */
#include "data/tournament/event_lookups.h"

#include "platform/runtime/strings.h"

#include <algorithm>

namespace velm::data::tournament {

bool findEventRecord(dbs::DbServer& events, std::string_view eventNumber)
{
    for (events.GOTOP(); !events.eof(); events.SKIP(1))
        if (dbs::asText(events.FIELDGET("VNR")) == eventNumber)
            return true;
    return false;
}

std::optional<EventDays> eventDays(std::string_view beginn, std::string_view dauer)
{
    const auto first = rt::Date::fromDtos(beginn);
    if (!first || first->empty())
        return std::nullopt;
    // BEGINN "20240510" with DAUER "3" gives 10 to 12 May, since the first day counts.
    const double days = rt::Val(dauer);
    if (!(days >= 1))
        return EventDays{*first, *first};
    // Bounded so that a garbled DAUER cannot overflow the day count.
    return EventDays{*first, first->addDays(static_cast<int>(std::min(days, 100000.0)) - 1)};
}

std::optional<EventDays> eventDays(const dbs::DbServer& events)
{
    return eventDays(dbs::asText(events.FIELDGET("BEGINN")), dbs::asText(events.FIELDGET("DAUER")));
}

}  // namespace velm::data::tournament
