// VelmRun: the sibling starter program. Velm starts it right before it ends after a
// data-folder change; VelmRun waits until that instance has ended and then starts Velm
// again from VelmRun's own folder, so that the new start reads the new data folder.
//
//   VelmRun [--timeout SECONDS] [--wait-pid PID]

#include "restart.h"

#include "platform/win/process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool parseNumber(const char* text, long long& number)
{
    char* end = nullptr;
    errno = 0;
    number = std::strtoll(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && number >= 0;
}

}  // namespace

int main(int argc, char** argv)
{
    velm::restarter::RestartOptions options;
    options.program = velm::win::executableFolder() / "Velm";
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
    const auto result = velm::restarter::restart(options, message);
    if (!message.empty())
        std::fprintf(stderr, "VelmRun: %s\n", message.c_str());
    switch (result) {
    case velm::restarter::RestartResult::Started: return 0;
    case velm::restarter::RestartResult::StillRunning: return 1;
    case velm::restarter::RestartResult::StartFailed: return 3;
    }
    return 3;
}
