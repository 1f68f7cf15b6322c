#pragma once
// A lock another station holds only for the moment of its own write is given that moment:
// the attempt is repeated every 20 ms until it succeeds or the patience has run out.

#include <chrono>
#include <thread>

namespace velm::data {

// How long the append of a new event or exam tries a lock that another station's append
// holds only for a moment: the exam table's lock, and the new record's lock taken again
// after the table lock went.
inline constexpr std::chrono::milliseconds kAppendLockPatience = std::chrono::seconds(5);

template <class Attempt>
bool retryLock(Attempt attempt, std::chrono::milliseconds patience)
{
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (!attempt()) {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace velm::data
