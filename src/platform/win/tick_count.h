#pragma once
// Monotonic millisecond clock in place of GetTickCount: counts from an arbitrary start and
// never goes back when the wall clock is set.

#include <cstdint>

namespace velm::win {

// Milliseconds of the monotonic clock.
std::uint64_t monotonicMilliseconds();

// The same, cut to 32 bits like GetTickCount (wraps after about 49.7 days).
std::uint32_t tickCount();

}  // namespace velm::win
