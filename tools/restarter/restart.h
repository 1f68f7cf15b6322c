#pragma once
// The restart of Velm: wait until the old instance has ended, then start the program from
// the restarter's own folder.

#include <chrono>
#include <filesystem>
#include <string>

namespace velm::restarter {

struct RestartOptions {
    std::filesystem::path program;            // absolute path of Velm
    std::chrono::milliseconds timeout{60000};  // longest wait for the old instance
    int waitForProcess = 0;                    // process id to outlive as well; 0: none
};

enum class RestartResult { Started, StillRunning, StartFailed };

// Waits until the single-instance guard is free (and the given process has ended), then
// starts the program. Messages for the user go to `message`.
RestartResult restart(const RestartOptions& options, std::string& message);

}  // namespace velm::restarter
