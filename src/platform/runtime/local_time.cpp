/*
 * Splits one reading of the process clock into local date, time and offset, so the parts agree
 * even at midnight.
 */
#include "platform/runtime/local_time.h"

#include <ctime>

namespace velm::rt {

LocalTime localNow()
{
    const std::time_t t = std::chrono::system_clock::to_time_t(now());
    std::tm local{};
    ::localtime_r(&t, &local);
    LocalTime time;
    // tm counts years from 1900 and months from 0: 124 and 2 mean March 2024.
    time.date = Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).value_or(Date{});
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    time.utcOffsetSeconds = local.tm_gmtoff;
    return time;
}

}  // namespace velm::rt
