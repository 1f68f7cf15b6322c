#pragma once
// The restart of Velm: wait until the old instance has ended, then start the program from
// the restarter's own folder.

#include <chrono>
#include <filesystem>
#include <string>

namespace velm::restarter {

struct RestartOptions {
    std::filesystem::path program;             // absolute path of Velm
    std::chrono::milliseconds timeout{60000};  // longest wait for the old instance
    int waitForProcess = 0;                    // process id to outlive as well; 0: none
    std::filesystem::path guardFolder;         // folder of the guard; empty: the default
};

enum class RestartResult { Started, StillRunning, StartFailed, NoDisplay };

// Waits until the single-instance guard is free (and the given process has ended), then
// starts the program; without a display to show Velm's window on it starts nothing, since
// Velm would end at once. Messages for the user go to `message`.
RestartResult restart(const RestartOptions& options, std::string& message);

// The whole run of VelmRun over its command line
//   VelmRun [--timeout SECONDS] [--wait-pid PID]
// starting `options` with the program in the restarter's folder; returns the exit code:
// 0 started, 1 the old instance still runs, 2 usage, 3 the start failed, 4 no display.
int runRestarter(int argc, char** argv, RestartOptions options);

}  // namespace velm::restarter
