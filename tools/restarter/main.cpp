// VelmRun: the sibling starter program. Velm starts it right before it ends after a
// data-folder change; VelmRun waits until that instance has ended and then starts Velm
// again from VelmRun's own folder, so that the new start reads the new data folder.
//
//   VelmRun [--timeout SECONDS] [--wait-pid PID]

#include "restart.h"

int main(int argc, char** argv)
{
    return velm::restarter::runRestarter(argc, argv, {});
}
