#pragma once
// Shared helpers of the main-window tests: the offscreen application, a recorder of the
// message boxes shown, and a reset of the program-wide services between tests.

#include "platform/gui/application.h"
#include "platform/gui/message_box.h"
#include "shell/velm_shell_window.h"
#include "support/box_recorder.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velm::test {

inline QApplication* shellApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "velm-shell-test";
    static char* argv[] = {name, nullptr};
    static auto* application = new gui::Application(argc, argv);
    return application->qt();
}

// A main window whose data and backup folders are the test's own folders.
inline std::unique_ptr<shell::VELMSHELLWINDOW> shellWindowOn(const std::filesystem::path& dataFolder,
                                                             const std::filesystem::path& programFolder)
{
    shellApplication();
    auto window = std::make_unique<shell::VELMSHELLWINDOW>();
    window->CDATAPATH = dataFolder.string();
    window->_CDATAPATH = dataFolder.string();
    window->_CBACKUPPATH = (programFolder / "BCKData").string();
    return window;
}

// Empties the program-wide services for the test's lifetime.
class ScopedServices {
public:
    ScopedServices() : saved_(shell::shellServices()) { shell::shellServices() = {}; }
    ~ScopedServices() { shell::shellServices() = saved_; }
    shell::ShellServices& operator*() { return shell::shellServices(); }
    shell::ShellServices* operator->() { return &shell::shellServices(); }

private:
    shell::ShellServices saved_;
};

// Runs the action once the next modal loop has started (with `expected` as its window,
// when given).
// Whether the window's last start-up check holds the table of that file name (whatever its
// case) in the data folder back for its older layout.
inline bool heldForOlderLayout(const shell::VELMSHELLWINDOW& window, const std::string& table)
{
    for (const auto& older : window.heldTables.olderLayout())
        if (data::sameTableFile(older, std::filesystem::path(older).parent_path() / table))
            return true;
    return false;
}

inline void whenModalOpens(std::function<void(QWidget*)> action, QWidget* expected = nullptr)
{
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [action, attempt, expected] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && (!expected || modal == expected) && modal->isVisible())
            action(modal);
        else
            QTimer::singleShot(5, *attempt);
    };
    QTimer::singleShot(0, *attempt);
}

// Acts on whichever modal dialog is on top, once per dialog, until the steps are used up.
class ModalScript {
public:
    using Step = std::function<bool(QWidget*)>;  // true when it acted on this dialog
    explicit ModalScript(std::vector<Step> steps) : steps_(std::move(steps)) { poll(); }
    bool finished() const { return next_ == steps_.size(); }

private:
    void poll()
    {
        QTimer::singleShot(10, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != last_ && modal->isVisible() && next_ < steps_.size() &&
                steps_[next_](modal)) {
                last_ = modal;
                ++next_;
            }
            if (!finished())
                poll();
        });
    }
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QPointer<QWidget> last_;
};

}  // namespace velm::test
