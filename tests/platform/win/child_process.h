#pragma once
// A child process for tests that span processes: started by absolute path with pipes on its
// standard input and output, read line by line with a time limit, killed and reaped by the
// object at the latest.

#include "support/child_process.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velm::test {

class ChildProcess {
public:
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& extraEnvironment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    int pid() const { return pid_; }

    // The next line of the child's output, or nothing at its end or after `timeout`.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = kPatience);
    void closeInput();
    void kill(int signal);
    // The exit code (128 + signal for a killed child), or nothing after `timeout`.
    std::optional<int> wait(std::chrono::milliseconds timeout = kPatience);

private:
    int pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
    bool reaped_ = false;
};

// The folder of the running test program (the helper programs are built beside it).
std::filesystem::path testProgramFolder();

}  // namespace velm::test
