// Helper process of the single-instance guard tests: creates the named guard in the given
// folder, prints "owned" or "exists" (or "error: ...") on a line of its own, and holds the
// guard until its standard input ends or it is killed.
//
//   velm_guard_holder FOLDER NAME

#include "platform/win/named_mutex.h"

#include <unistd.h>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: velm_guard_holder FOLDER NAME\n");
        return 2;
    }
    auto guard = velm::win::NamedMutex::createOwned(argv[2], argv[1]);
    if (!guard) {
        std::printf("error: %s\n", guard.error().c_str());
        return 1;
    }
    std::printf("%s\n", guard->owned() ? "owned" : "exists");
    std::fflush(stdout);
    char buffer[64];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {}
    return 0;
}
