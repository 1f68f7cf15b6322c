#pragma once
// Reading the event settings table VA.DBF (one record per event, found by reading from
// the first record): the active event's record and the event's days.

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/date.h"

#include <optional>
#include <string_view>

namespace velm::data::tournament {

// Goes to the first record whose VNR equals the event number character for character (a
// VNR with trailing blanks beyond the number does not match) and says whether there is
// one; without one the server stands at the end of the file.
bool findEventRecord(dbs::DbServer& events, std::string_view eventNumber);

struct EventDays {
    rt::Date first;
    rt::Date last;
};

// The days of an event from BEGINN (eight digits, year first) and DAUER (the number of
// days; the last day is the first plus DAUER minus one, the first day itself when DAUER
// is 0 or less). Nullopt when BEGINN holds no valid date.
std::optional<EventDays> eventDays(std::string_view beginn, std::string_view dauer);
// The days of the event record the server stands on.
std::optional<EventDays> eventDays(const dbs::DbServer& events);

}  // namespace velm::data::tournament
