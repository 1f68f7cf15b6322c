#include "start/app.h"

#include "data/text_helpers.h"
#include "platform/gui/application.h"
#include "platform/gui/event_pump.h"
#include "platform/runtime/settings.h"
#include "platform/win/process.h"
#include "shell/check_tables.h"
#include "shell/event_services.h"
#include "shell/exam_services.h"
#include "shell/exchange_services.h"
#include "shell/msg_wnd.h"
#include "shell/velm_shell_window.h"
#include "toolkit/info_dialogs.h"
#include "toolkit/message_boxes.h"

#include <QTimer>

namespace velm::start {

GLOBINIFILE* OGLOBINIFILE = nullptr;

App::App() = default;

App::~App()
{
    shell::OMSGWND = nullptr;
}

shell::MSGWND* App::statusWindow() const
{
    return shell::OMSGWND;
}

bool App::ALREADYEXISTS()
{
    auto folder = guardFolder_ ? win::mutexFolder(*guardFolder_) : win::mutexFolder();
    if (!folder)
        return false;  // the guard cannot be checked: the start goes on, as without one
    auto guard = win::NamedMutex::createOwned(win::kVelmMutexName, *folder);
    if (!guard)
        return false;  // the guard cannot be checked: the start goes on, as without one
    const bool exists = guard->alreadyExists();
    // The guard is held for the rest of the process; the system releases it at the end.
    guard_.emplace(std::move(*guard));
    return exists;
}

bool App::startUp()
{
    INITIALIZE();
    rt::RuntimeSettings& runtime = rt::settings();
    runtime.defaultDriver = "DBFCDX";
    if (ALREADYEXISTS()) {
        toolkit::INFOBOX(kAlreadyRunningText);
        return false;
    }
    applyProgramRuntimeSettings(runtime);

    window_ = std::make_unique<shell::VELMSHELLWINDOW>();
    window_->show();

    shell::OMSGWND = new shell::MSGWND(window_.get());
    shell::OMSGWND->showModeless();
    shell::OMSGWND->SETINFO(kStartingText, 1);

    settings_ = std::make_unique<GLOBINIFILE>(*window_);
    OGLOBINIFILE = settings_.get();
    // "Velm.ini" unreadable, a malformed scrambler key, a data folder that is not there: the
    // start stops with its box, and neither the file nor a folder has been written. The file
    // is written only once the start-up check below has let the start go on.
    if (!settings_->STARTUP()) {
        window_->close();
        stoppedByFatalMessage_ = true;
        return false;
    }

    shell::OSHELLREF = window_.get();
    window_->_CDATAPATH = window_->CDATAPATH;
    window_->NVERSION = shell::kProgramVersion;

    gui::processPendingEvents();
    // At the start the check is the step itself: a check that stops has said in its box that
    // it looked at nothing and why.
    (void)window_->CHECKTABLES();
    gui::processPendingEvents();
    // The check closes the main window, after its stop box, when the program cannot go on
    // (a data folder that is not reachable or cannot be used).
    if (!window_->isVisible()) {
        stoppedByFatalMessage_ = true;
        return false;
    }
    // The start goes on: the folders go back into "Velm.ini", with today's LastLog.
    settings_->SETSTART();

    window_->INITLOGO();
    window_->LHIDELOGO = false;
    shell::OAPPSHELLREF = window_.get();
    shell::REGISTERXMLPARSER(window_.get());
    return true;
}

void App::runEventLoop()
{
    gui::Application* application = gui::Application::instance();
    if (!application || !window_)
        return;
    if (closeWhenRunning_ || changeDataPathWhenRunning_ || whenRunning_) {
        QTimer::singleShot(0, window_.get(), [this, window = window_.get()] {
            if (whenRunning_)
                whenRunning_();
            if (changeDataPathWhenRunning_)
                window->CHANGEDATAPATH();
            if (closeWhenRunning_ && window->isVisible())
                window->FILEEXIT();
        });
    }
    if (window_->isVisible())
        application->exec();
}

void App::shutDown()
{
    shell::OAPPSHELLREF = nullptr;
    shell::OSHELLREF = nullptr;
    shell::UNREGISTERXMLPARSER();
    if (settings_)
        settings_->DESTROY();
    OGLOBINIFILE = nullptr;
    settings_.reset();
    shell::OMAINWINDOW = nullptr;
}

void App::START()
{
    if (startUp())
        runEventLoop();
    shutDown();
}

void applyProgramRuntimeSettings(rt::RuntimeSettings& runtime)
{
    runtime.ansi = true;
    runtime.century = true;
    runtime.dateFormat = "DD.MM.YYYY";
    runtime.dateCountry = 5;
    runtime.deletedHidden = true;
    runtime.epoch = 1930;
    data::setPendingEventsHook([] { gui::processPendingEvents(); });
    toolkit::installLockWaitDialogs();
}

void configureProcess(App& app)
{
    // The start-up check, the reorganisation and the data-folder change behind the main
    // window's commands.
    shell::installStartupServices(shell::shellServices());
    shell::installEventServices(shell::shellServices());
    shell::installExamServices(shell::shellServices());
    shell::installExchangeServices(shell::shellServices());

    rt::settings().programFolder = win::executableFolder();
}

}  // namespace velm::start
