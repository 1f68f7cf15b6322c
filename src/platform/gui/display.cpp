#include "platform/gui/display.h"

#include "platform/win/process.h"

#include <QByteArray>
#include <QtGlobal>
#include <atomic>

namespace velm::gui {

namespace {

// Set once, at the start of a command-line run, before any window or box.
std::atomic<bool>& windowless()
{
    static std::atomic<bool> flag{false};
    return flag;
}

}  // namespace

bool displayAvailable()
{
    return win::displayAvailable();
}

bool prepareCommandLineRun()
{
    if (displayAvailable())
        return true;
    // Without a platform Qt would look for a display and end the program.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    windowless() = true;
    return false;
}

bool showsWindows()
{
    return !windowless();
}

}  // namespace velm::gui
