#include "restart.h"

#include "platform/win/named_mutex.h"
#include "platform/win/process.h"

#include <cerrno>
#include <csignal>
#include <thread>

namespace velm::restarter {
namespace {

bool processAlive(int pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// True when no process owns the guard. Taking it for a moment is the test; it is released
// at once so that the program started next can take it.
bool guardFree(std::string& message)
{
    auto guard = win::NamedMutex::createOwned(win::kVelmMutexName);
    if (!guard) {
        // The guard cannot be checked; the program will find out itself on its start.
        message = guard.error();
        return true;
    }
    return guard->owned();
}

}  // namespace

RestartResult restart(const RestartOptions& options, std::string& message)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + options.timeout;
    while (processAlive(options.waitForProcess) || !guardFree(message)) {
        if (Clock::now() >= deadline) {
            message = "Velm ist noch nicht beendet; bitte starten Sie Velm per Hand.";
            return RestartResult::StillRunning;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    auto started = win::startProgram(options.program);
    if (!started) {
        message = started.error();
        return RestartResult::StartFailed;
    }
    return RestartResult::Started;
}

}  // namespace velm::restarter
