#include "restart.h"

#include "platform/runtime/terminal_text.h"
#include "platform/win/named_mutex.h"
#include "platform/win/process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace velm::restarter {
namespace {

namespace fs = std::filesystem;

bool parseNumber(const char* text, long long& number)
{
    char* end = nullptr;
    errno = 0;
    number = std::strtoll(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && number >= 0;
}

bool processAlive(int pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// True when no process owns the guard. Taking it for a moment is the test; it is released
// at once so that the program started next can take it.
bool guardFree(const fs::path& guardFolder, std::string& message)
{
    auto folder = guardFolder.empty() ? win::mutexFolder() : win::mutexFolder(guardFolder);
    if (!folder) {
        // The guard cannot be checked; the program will find out itself on its start.
        message = folder.error();
        return true;
    }
    auto guard = win::NamedMutex::createOwned(win::kVelmMutexName, *folder);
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
    // Without a display the Velm started would end at once: said before any wait.
    if (!win::displayAvailable()) {
        message = "Velm braucht eine Anzeige (DISPLAY oder WAYLAND_DISPLAY ist nicht gesetzt); Velm wurde "
                  "nicht gestartet.";
        return RestartResult::NoDisplay;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + options.timeout;
    while (processAlive(options.waitForProcess) || !guardFree(options.guardFolder, message)) {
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

int runRestarter(int argc, char** argv, RestartOptions options)
{
    options.program = win::executableFolder() / "Velm";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        long long number = 0;
        if (arg == "--timeout" && i + 1 < argc && parseNumber(argv[i + 1], number)) {
            options.timeout = std::chrono::seconds(number);
            ++i;
        } else if (arg == "--wait-pid" && i + 1 < argc && parseNumber(argv[i + 1], number)) {
            options.waitForProcess = static_cast<int>(number);
            ++i;
        } else {
            std::fprintf(stderr, "usage: VelmRun [--timeout SECONDS] [--wait-pid PID]\n");
            return 2;
        }
    }
    std::string message;
    const auto result = restart(options, message);
    if (!message.empty())
        std::fprintf(stderr, "VelmRun: %s\n", rt::terminalText(message).c_str());
    switch (result) {
    case RestartResult::Started: return 0;
    case RestartResult::StillRunning: return 1;
    case RestartResult::StartFailed: return 3;
    case RestartResult::NoDisplay: return 4;
    }
    return 3;
}

}  // namespace velm::restarter
