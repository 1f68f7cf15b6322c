// VelmTurnier: the host program of the tournament side (fee capture and the windows that
// join it), a sibling of Velm in the program folder sharing its "Velm.ini" and data folder.
#include "platform/gui/application.h"
#include "platform/runtime/settings.h"
#include "platform/win/process.h"
#include "start/app.h"
#include "turnier/turnier_start.h"
#include "turnier/turnier_window.h"

int main(int argc, char** argv)
{
    velm::gui::Application application(argc, argv);
    velm::rt::RuntimeSettings& runtime = velm::rt::settings();
    runtime.programFolder = velm::win::executableFolder();
    runtime.defaultDriver = "DBFCDX";
    velm::start::applyProgramRuntimeSettings(runtime);

    velm::turnier::VELMTURNIERWINDOW window;
    if (!velm::turnier::startTurnier(window))
        return 1;
    window.show();
    return application.exec();
}
