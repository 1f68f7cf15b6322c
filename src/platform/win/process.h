#pragma once
// Start of a sibling program (VelmRun, VelmZip) by its absolute path, without a shell: the
// arguments go to the program as they are, so no text can be read as a command.

#include "platform/runtime/result.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velm::win {

using ProcessId = int;

// Whether there is a display for a window program: an X11 or Wayland display named in the
// environment, or a Qt platform chosen there. A window program started without one ends
// at once.
bool displayAvailable();

// Which process group a started program belongs to. A program in a group of its own is
// stopped together with whatever it started itself (a packer's helpers); one in the
// caller's group stays findable there (the restarter is looked up by its group).
enum class ProcessGroup { Caller, Own };

// Starts `program` with `arguments` (argument 0 is the program's path) in the current
// folder and environment. The new process inherits no open file other than standard
// input, output and error, so it holds none of this process's files or locks. With an
// `errorFile`, the program's standard error goes into that file (made anew), for the
// caller to read the program's own reason when it has ended. Fails when the path is not
// absolute, names no executable file, or the start fails.
rt::Result<ProcessId> startProgram(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments = {},
                                   ProcessGroup group = ProcessGroup::Caller,
                                   const std::filesystem::path& errorFile = {});

// Waits up to `timeout` for a program started by startProgram to end and returns its exit
// code (128 + signal number when a signal ended it), or nothing when it still runs.
// A program that is never waited for stays a zombie until this process ends.
std::optional<int> waitForProgram(ProcessId process, std::chrono::milliseconds timeout);

// Ends a program started by startProgram that still runs (asked to end first, then
// stopped) and waits for it; a program started in a group of its own is ended with every
// process of that group.
void stopProgram(ProcessId process);

// The folder that holds the running executable, as the kernel reports it.
std::filesystem::path executableFolder();

}  // namespace velm::win
