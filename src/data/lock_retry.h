#pragma once
// A lock another station holds only for the moment of its own write is given that moment:
// the attempt is repeated every 20 ms until it succeeds or the patience has run out.

#include <chrono>
#include <functional>
#include <string_view>
#include <thread>

namespace velm::data {

// How long the append of a new event or exam tries a lock that another station's append
// holds only for a moment: the exam table's lock, and the new record's lock taken again
// after the table lock went.
inline constexpr std::chrono::milliseconds kAppendLockPatience = std::chrono::seconds(5);

// What the user is shown while a lock another station holds is waited for, where a progress
// dialog stands: `begins` once the first try has failed (with the file of the table waited
// for), `pauses` between the tries (the windows answer and stay painted there), `ends` once
// the wait is over, the lock taken or not. Empty members do nothing.
struct LockWait {
    std::function<void(std::string_view table)> begins;
    std::function<void()> pauses;
    std::function<void()> ends;
};

template <class Attempt>
bool retryLock(Attempt attempt, std::chrono::milliseconds patience, std::string_view table = {},
               const LockWait& shown = {})
{
    if (attempt())
        return true;
    if (shown.begins)
        shown.begins(table);
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    bool taken = false;
    while (!taken && std::chrono::steady_clock::now() < giveUp) {
        if (shown.pauses)
            shown.pauses();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        taken = attempt();
    }
    if (shown.ends)
        shown.ends();
    return taken;
}

}  // namespace velm::data
