/*
 * Reads the system's monotonic clock as whole milliseconds.
 */
#include "platform/win/tick_count.h"

#include <ctime>

namespace velm::win {

std::uint64_t monotonicMilliseconds()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Fractions are dropped: 2 s and 3999999 ns give 2003.
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

std::uint32_t tickCount()
{
    return static_cast<std::uint32_t>(monotonicMilliseconds());
}

}  // namespace velm::win
