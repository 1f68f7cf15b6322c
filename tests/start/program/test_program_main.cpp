// Entry of the test build of Velm: the program of the shipped build, started the same way,
// and then changed by the test switches below, which only this build reads. Unset, they
// change nothing.
//   VELM_TEST_PROGRAM_FOLDER      the program folder (instead of the executable's folder)
//   VELM_GUARD_DIR                the folder of the single-instance guard
//   VELM_TEST_BOX_LOG             message boxes are appended to this file (caption, tab,
//                                 text) and answered with their first button, not shown
//   VELM_TEST_CLOSE_AFTER_START   the main window closes once the event loop runs
//   VELM_TEST_WINDOW_REPORT       once the event loop runs, every visible top-level window
//                                 and status bar is written to this file, one line each:
//                                 kind, name, frame and the available area of its screen
//                                 ("x y width height"); a first line names the screens
//   VELM_TEST_CHANGE_DATA_FOLDER  the data-folder change runs once the event loop runs, its
//                                 folder dialog answered with this folder; the variable is
//                                 removed, so the program the restarter starts next does
//                                 not change again
#include "platform/gui/application.h"
#include "platform/gui/message_box.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/runtime/settings.h"
#include "start/app.h"

#include <QApplication>
#include <QScreen>
#include <QStatusBar>
#include <QWidget>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

using namespace velm;

std::optional<std::string> switchValue(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

gui::MsgAnswer firstButton(gui::MsgButtons buttons)
{
    switch (buttons) {
    case gui::MsgButtons::YesNo:
    case gui::MsgButtons::YesNoCancel: return gui::MsgAnswer::Yes;
    case gui::MsgButtons::AbortRetryIgnore: return gui::MsgAnswer::Abort;
    case gui::MsgButtons::RetryCancel: return gui::MsgAnswer::Retry;
    default: return gui::MsgAnswer::Ok;
    }
}

std::string rectText(const QRect& rect)
{
    return std::to_string(rect.x()) + ' ' + std::to_string(rect.y()) + ' ' + std::to_string(rect.width()) +
           ' ' + std::to_string(rect.height());
}

std::string nameOf(const QWidget& widget)
{
    const QString name = widget.objectName();
    return (name.isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : name).toStdString();
}

// The windows the program shows, for a check that they fit their screens.
void writeWindowReport(const std::string& file)
{
    std::ofstream report(file, std::ios::binary);
    for (const QScreen* screen : QGuiApplication::screens())
        report << "screen\t" << screen->name().toStdString() << '\t' << rectText(screen->geometry()) << '\t'
               << rectText(screen->availableGeometry()) << '\t' << screen->logicalDotsPerInch() << '\n';
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        const QScreen* screen = window->screen();
        const std::string area = screen ? rectText(screen->availableGeometry()) : std::string("0 0 0 0");
        report << "window\t" << nameOf(*window) << '\t' << rectText(window->frameGeometry()) << '\t' << area
               << '\n';
        for (const QStatusBar* bar : window->findChildren<QStatusBar*>()) {
            if (bar->isVisible())
                report << "statusbar\t" << nameOf(*window) << '\t'
                       << rectText(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())) << '\t' << area
                       << '\n';
        }
    }
}

void applyTestSwitches(start::App& app)
{
    if (auto folder = switchValue("VELM_TEST_PROGRAM_FOLDER"))
        rt::settings().programFolder = *folder;
    if (auto folder = switchValue("VELM_GUARD_DIR"))
        app.setGuardFolder(*folder);
    if (auto file = switchValue("VELM_TEST_BOX_LOG")) {
        gui::setMessageBoxHook([file = *file](const gui::MessageBoxRequest& request) {
            std::ofstream log(file, std::ios::app | std::ios::binary);
            log << request.caption << '\t' << request.text << '\n';
            return firstButton(request.buttons);
        });
    }
    if (auto file = switchValue("VELM_TEST_WINDOW_REPORT"))
        app.setWhenRunning([file = *file] { writeWindowReport(file); });
    if (switchValue("VELM_TEST_CLOSE_AFTER_START"))
        app.setCloseWhenRunning(true);
    if (auto folder = switchValue("VELM_TEST_CHANGE_DATA_FOLDER")) {
        gui::StandardDialogHooks dialogs;
        dialogs.folder = [answer = *folder](const gui::FolderDialogRequest&) { return answer; };
        gui::setStandardDialogHooks(std::move(dialogs));
        app.setChangeDataPathWhenRunning(true);
        ::unsetenv("VELM_TEST_CHANGE_DATA_FOLDER");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    gui::Application application(argc, argv);
    start::App app;
    start::configureProcess(app);
    applyTestSwitches(app);
    app.START();
    return 0;
}
