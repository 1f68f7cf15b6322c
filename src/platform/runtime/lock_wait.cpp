/*
 * Paces the tries for a lock and shows the user a wait that lasts. Until showFrom_ has passed,
 * pause() only yields or sleeps briefly; then it calls begins once, and pauses before each longer
 * sleep. The destructor calls ends only if the wait was shown. The installed display is shared by
 * the whole process behind a mutex.
 */
#include "platform/runtime/lock_wait.h"

#include <mutex>
#include <utility>

namespace velm::rt {

namespace {

std::mutex& displayMutex()
{
    static std::mutex mutex;
    return mutex;
}

LockWaitDisplay& displaySlot()
{
    static LockWaitDisplay display;
    return display;
}

}  // namespace

void setLockWaitDisplay(LockWaitDisplay display)
{
    std::lock_guard lock(displayMutex());
    displaySlot() = std::move(display);
}

LockWait shownLockWait(LockWaitPlace place)
{
    LockWaitDisplay display;
    {
        // Copied under the mutex but called after its release, so a display may install another
        // one without deadlock.
        std::lock_guard lock(displayMutex());
        display = displaySlot();
    }
    return display ? display(place) : LockWait{};
}

LockWaiting::LockWaiting(std::string_view file, LockWaitPlace place, const LockWait& shown)
    : file_(file), place_(place), showFrom_(std::chrono::steady_clock::now() + kQuietLockWait), shown_(shown)
{}

LockWaiting::~LockWaiting()
{
    if (showing_ && shown_.ends)
        shown_.ends();
}

void LockWaiting::pause()
{
    if (!showing_ && std::chrono::steady_clock::now() < showFrom_) {
        // Another station holds such a lock for the moment of its own write: tried again
        // at once, then in small steps.
        if (quietTries_++ < 50)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        return;
    }
    if (!showing_) {
        // Set before begins runs, so the destructor still calls ends if begins throws.
        showing_ = true;
        if (shown_.empty())
            shown_ = shownLockWait(place_);
        if (shown_.begins)
            shown_.begins(file_);
    }
    if (shown_.pauses)
        shown_.pauses();
    std::this_thread::sleep_for(kLockRetryPause);
}

}  // namespace velm::rt
