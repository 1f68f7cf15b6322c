#pragma once
// The one owner of the QApplication. The program's start creates it first; everything
// else reaches the running application through Application::instance(). Qt's own texts
// are German from here on, every window is kept on the screen and gets the keyboard when it
// shows, and a closing dialog gives the keyboard back to the window that opened it.

#include <QApplication>
#include <QTranslator>
#include <memory>

#include "platform/gui/window_activation.h"
#include "platform/gui/screen_fit.h"

namespace velm::gui {

class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* instance();
    QApplication* qt() const { return app_; }

    // Runs the event loop until the program ends; returns the exit code.
    int exec();
    void quit(int exitCode = 0);
    // Ends the running event loop of the application, when there is one: the program's main
    // window calls it as it closes, since closing the last window does not end the program
    // by itself. Outside a running loop (tests) there is none to end, and a quit then would
    // make the next modal loop return at once.
    static void endRunningLoop();

private:
    std::unique_ptr<QApplication> owned_;
    QApplication* app_ = nullptr;
    std::unique_ptr<QTranslator> qtTranslation_;
    ScreenFitter screenFitter_;
    WindowActivation windowActivation_;
};

}  // namespace velm::gui
