#pragma once
// Waiting for a lock another station holds (a record, a table's header, a whole file, an
// index), and what the user is shown meanwhile. A wait that lasts shows itself: the program
// installs a display (its "Warte auf …" window) that every wait uses unless its caller shows
// its own (a progress dialog that names the wait in its lines). Without an installed display
// a wait shows nothing and only sleeps, as in a program without windows.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace velm::rt {

// What the user is shown while a lock is waited for: `begins` once the wait shows itself
// (with the file of the table waited for), `pauses` between the tries (the windows stay
// painted there), `ends` once the wait is over, the lock taken or not. Empty members do
// nothing.
struct LockWait {
    std::function<void(std::string_view file)> begins;
    std::function<void()> pauses;
    std::function<void()> ends;

    bool empty() const { return !begins && !pauses && !ends; }
};

// Where a wait stands, which decides what may run while it waits.
enum class LockWaitPlace {
    // Between two operations on the tables (a record or file lock a command takes before
    // it writes): the program's windows answer as ever.
    BetweenWrites,
    // Inside a table's write (its header or index lock): the windows are drawn, but no
    // key, click or command of the program runs until the write has gone on.
    InsideWrite,
};

// Makes the display of one wait; the program installs it at its start.
using LockWaitDisplay = std::function<LockWait(LockWaitPlace place)>;
void setLockWaitDisplay(LockWaitDisplay display);
// The display of one wait at `place` (empty without an installed display).
LockWait shownLockWait(LockWaitPlace place);

// How long a wait for a lock that another station holds only for a moment goes on
// before the wait shows itself.
inline constexpr std::chrono::milliseconds kQuietLockWait{100};
// The pause between two tries once a wait shows itself.
inline constexpr std::chrono::milliseconds kLockRetryPause{20};

// One wait for a lock, between the tries of its caller (retryLock): quiet for
// `kQuietLockWait` (retrying at once), then shown with `shown` (or the installed display when
// that is empty) until the object goes.
class LockWaiting {
public:
    LockWaiting(std::string_view file, LockWaitPlace place, const LockWait& shown = {});
    ~LockWaiting();
    LockWaiting(const LockWaiting&) = delete;
    LockWaiting& operator=(const LockWaiting&) = delete;

    // Called after a try failed, before the next one.
    void pause();

private:
    std::string file_;
    LockWaitPlace place_;
    std::chrono::steady_clock::time_point showFrom_;
    LockWait shown_;
    bool showing_ = false;
    int quietTries_ = 0;
};

// Tries `attempt` until it succeeds or `patience` has run out. Another station holds such a
// lock mostly for the moment of its own write: for `kQuietLockWait` the tries go on without a
// sign, and only a wait that lasts longer shows itself (`shown`, or the installed display for
// `place`) until the lock is taken or the patience has run out. True when the lock was taken.
template <class Attempt>
bool retryLock(Attempt attempt, std::chrono::milliseconds patience, std::string_view file = {},
               const LockWait& shown = {}, LockWaitPlace place = LockWaitPlace::BetweenWrites)
{
    if (attempt())
        return true;
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    LockWaiting waiting(file, place, shown);
    while (std::chrono::steady_clock::now() < giveUp) {
        waiting.pause();
        if (attempt())
            return true;
    }
    return false;
}

}  // namespace velm::rt
