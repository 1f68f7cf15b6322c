// Entry of the test build of Velm: the program of the shipped build, started the same way,
// and then changed by the test switches below, which only this build reads. Unset, they
// change nothing.
//   VELM_TEST_PROGRAM_FOLDER      the program folder (instead of the executable's folder)
//   VELM_GUARD_DIR                the folder of the single-instance guard
//   VELM_TEST_BOX_LOG             message boxes are appended to this file (caption, tab,
//                                 text) and answered with their first button, not shown
//   VELM_TEST_CLOSE_AFTER_START   the main window closes once the event loop runs
//   VELM_TEST_WINDOW_REPORT       every top-level window once shown, and once the event
//                                 loop runs the screens and every visible window and status
//                                 bar, are written to this file, one line each: kind, name,
//                                 frame and the available area of its screen
//                                 ("x y width height")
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
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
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

// The windows the program shows, for a check that they fit their screens: each top-level
// window once it has been shown (and placed), and once the event loop runs the screens and
// every window and status bar still visible. Windows that close before then (the status
// window's countdown) are in the report all the same.
class WindowReport : public QObject {
public:
    WindowReport(std::string file, QObject* parent) : QObject(parent), file_(std::move(file))
    {
        std::ofstream truncate(file_);
    }

    void writeRunning()
    {
        std::ofstream report(file_, std::ios::binary | std::ios::app);
        for (const QScreen* screen : QGuiApplication::screens())
            report << "screen\t" << screen->name().toStdString() << '\t' << rectText(screen->geometry())
                   << '\t' << rectText(screen->availableGeometry()) << '\n';
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            writeWindow(report, *window);
            for (const QStatusBar* bar : window->findChildren<QStatusBar*>()) {
                if (bar->isVisible())
                    report << "statusbar\t" << nameOf(*window) << '\t'
                           << rectText(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())) << '\t'
                           << areaOf(*window) << '\n';
            }
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            // Reported from the event loop, after every filter has placed it.
            QPointer<QWidget> window = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, this, [this, window] {
                if (window && window->isVisible()) {
                    std::ofstream report(file_, std::ios::binary | std::ios::app);
                    writeWindow(report, *window);
                }
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static std::string areaOf(const QWidget& window)
    {
        const QScreen* screen = window.screen();
        return screen ? rectText(screen->availableGeometry()) : std::string("0 0 0 0");
    }
    static void writeWindow(std::ofstream& report, const QWidget& window)
    {
        report << "window\t" << nameOf(window) << '\t' << rectText(window.frameGeometry()) << '\t'
               << areaOf(window) << '\n';
    }

    std::string file_;
};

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
    if (auto file = switchValue("VELM_TEST_WINDOW_REPORT")) {
        auto* report = new WindowReport(*file, QApplication::instance());  // ends with the application
        QApplication::instance()->installEventFilter(report);
        app.setWhenRunning([report] { report->writeRunning(); });
    }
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
    return app.exitCode();
}
