#pragma once
// A Windows command line ("C:\Prog\rt.exe" /a "b c") taken apart into the program and its
// arguments, so that it can be started without a shell: blanks separate the parts, double
// quotes group blanks into one part and are removed. No part is ever read as a command.

#include "platform/runtime/result.h"
#include "platform/win/process.h"

#include <string>
#include <string_view>
#include <vector>

namespace velm::win {

std::vector<std::string> splitCommandLine(std::string_view commandLine);

// Starts the program the command line names (its path as program text) with its
// arguments, without a shell.
rt::Result<ProcessId> startCommandLine(std::string_view commandLine);

}  // namespace velm::win
