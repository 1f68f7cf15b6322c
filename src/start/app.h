#pragma once
// App: the whole life of the program. START refuses a second start by the same user, makes
// the run-time settings, creates the main window and the status window, reads the folders
// from "Velm.ini", runs the start-up check and the logo, publishes the main window through
// the program-wide references, runs the event loop until the main window closes, and takes
// the references down again (the main window's last).

#include "platform/win/named_mutex.h"
#include "start/glob_ini_file.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace velm::rt {
struct RuntimeSettings;
}

namespace velm::shell {
class VELMSHELLWINDOW;
class MSGWND;
}  // namespace velm::shell

namespace velm::start {

extern GLOBINIFILE* OGLOBINIFILE;

inline constexpr std::string_view kAlreadyRunningText =
    "Velm ist bereits gestartet. Bitte \xFC"
    "berpr\xFC"
    "fen Sie Ihre Programmleiste, ob Velm dort "
    "abgelegt ist, und holen Sie das Program wieder in den Vordergrund";
inline constexpr std::string_view kStartingText = "INFORMATION:\r\nVelm wird gestartet";

class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The whole life; returns when the main window has closed (or at once when refused).
    void START();
    // The process's exit code after START: 0, or 1 when a fatal message stopped the start
    // ("Velm wird beendet").
    int exitCode() const { return stoppedByFatalMessage_ ? 1 : 0; }

    void INITIALIZE() {}
    // True when another process of this user holds the single-instance guard.
    bool ALREADYEXISTS();

    // The steps before and after the event loop, for START and for tests: startUp returns
    // false when the start was refused.
    bool startUp();
    void runEventLoop();
    void shutDown();

    // Closes the main window as soon as the event loop runs (automated start checks).
    void setCloseWhenRunning(bool close) { closeWhenRunning_ = close; }
    // Runs the data-folder change as soon as the event loop runs (automated restart checks);
    // the close above follows only when the program did not end through the change.
    void setChangeDataPathWhenRunning(bool change) { changeDataPathWhenRunning_ = change; }
    // Runs the call once the event loop runs, before the close above (automated checks of
    // what the start shows).
    void setWhenRunning(std::function<void()> call) { whenRunning_ = std::move(call); }
    // Keeps the single-instance guard in this folder instead of the user's default one
    // (automated checks that must not meet a running program of the user).
    void setGuardFolder(std::filesystem::path folder) { guardFolder_ = std::move(folder); }

    shell::VELMSHELLWINDOW* mainWindow() const { return window_.get(); }
    shell::MSGWND* statusWindow() const;

private:
    std::optional<win::NamedMutex> guard_;
    std::optional<std::filesystem::path> guardFolder_;
    std::unique_ptr<shell::VELMSHELLWINDOW> window_;
    std::unique_ptr<GLOBINIFILE> settings_;
    bool stoppedByFatalMessage_ = false;
    bool closeWhenRunning_ = false;
    bool changeDataPathWhenRunning_ = false;
    std::function<void()> whenRunning_;
};

// The run-time settings every program of the family works with: ANSI tables, four-digit
// years from 1930, German dates, deleted records hidden, and window events let through
// during long table runs.
void applyProgramRuntimeSettings(rt::RuntimeSettings& runtime);

// Makes the settings of the process entry: the services behind the main window's commands,
// and the folder of the executable as the program folder.
void configureProcess(App& app);

}  // namespace velm::start
