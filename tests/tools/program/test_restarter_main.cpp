// Entry of the test build of VelmRun: the shipped restarter, with the folder of the
// single-instance guard taken from the test switch VELM_GUARD_DIR, which only this build
// reads. It starts the Velm of its own folder, the test build beside it.
#include "restart.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    velm::restarter::RestartOptions options;
    if (const char* folder = std::getenv("VELM_GUARD_DIR"); folder != nullptr && *folder)
        options.guardFolder = folder;
    return velm::restarter::runRestarter(argc, argv, options);
}
