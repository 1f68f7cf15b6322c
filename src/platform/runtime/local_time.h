#pragma once
// The local wall-clock time of the process clock (now(), which tests can replace): the
// date, the time of day and the local zone's offset from UTC, summer time included.

#include "platform/runtime/date.h"

namespace velm::rt {

struct LocalTime {
    Date date;
    int hour = 0;
    int minute = 0;
    int second = 0;
    long utcOffsetSeconds = 0;  // east of UTC
};

LocalTime localNow();

}  // namespace velm::rt
