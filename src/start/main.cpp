// Process entry: the application object, then the program's whole life in App::START.
#include "platform/gui/application.h"
#include "start/app.h"

int main(int argc, char** argv)
{
    velm::gui::Application application(argc, argv);
    velm::start::App app;
    velm::start::configureProcess(app);
    app.START();
    return app.exitCode();
}
