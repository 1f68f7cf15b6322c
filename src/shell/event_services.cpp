/*
 * Makes the event list service run the event command on the main window passed in.
 */
#include "shell/event_services.h"

#include "events/event_command.h"
#include "shell/velm_shell_window.h"

namespace velm::shell {

void installEventServices(ShellServices& services)
{
    services.eventList = [](VELMSHELLWINDOW& window) { events::runEventCommand(window); };
}

}  // namespace velm::shell
