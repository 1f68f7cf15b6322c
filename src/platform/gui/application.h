#pragma once
// The one owner of the QApplication. The program's start creates it first; everything
// else reaches the running application through Application::instance(). Qt's own texts,
// month and weekday names and the first day of the week are in the program's language from
// here on (German unless the program chose English), whatever the system's locale;
// every window is kept on the screen and gets the keyboard when it shows, a closing dialog
// gives the keyboard back to the window that opened it, Enter presses the focused button
// (which wears the default frame), a button's letter presses it at once, keys typed ahead
// go where the user meant them (KeysTypedAhead), an Alt key no control uses types nothing,
// the Menu key and Shift+F10 open the focused control's context menu, and a character a text
// field cannot keep does not go into it (UnstorableTyping).

#include <QApplication>
#include <QTranslator>
#include <functional>
#include <memory>

#include "platform/gui/button_keys.h"
#include "platform/gui/context_menu_keys.h"
#include "platform/gui/default_button_look.h"
#include "platform/gui/keys_typed_ahead.h"
#include "platform/gui/mnemonic_clicks.h"
#include "platform/gui/screen_fit.h"
#include "platform/gui/unstorable_typing.h"
#include "platform/gui/unused_alt_keys.h"
#include "platform/gui/window_activation.h"

namespace velm::gui {

// The language of Qt's own texts (file dialogs, edit menus) and of the message boxes'
// buttons. Velm and VelmTurnier speak German; VelmXmlConvert speaks English.
enum class Language { German, English };

class Application {
public:
    Application(int& argc, char** argv, Language language = Language::German);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* instance();
    QApplication* qt() const { return app_; }

    Language language() const { return language_; }
    // Qt's German translation is loaded for German and dropped for English.
    void setLanguage(Language language);
    // The language of the running application; German when there is none.
    static Language currentLanguage();

    // The window that has the keyboard, or the one it was last handed to while the window
    // system has not answered yet (a box that closes hands it back before the next box
    // shows): the owner of a box or dialog shown without one. nullptr when none is shown.
    static QWidget* keyboardWindow();

    // True while a window that blocks the others is being shown (KeysTypedAhead): calls
    // posted for later wait until its show is complete.
    static bool windowOpening();
    // Runs a call posted for later as a command: keys typed while it works are held for it
    // and the windows it shows (KeysTypedAhead). Without an application it just runs.
    static void runAsCommand(const std::function<void()>& call);

    // Runs the event loop until the program ends; returns the exit code.
    int exec();
    void quit(int exitCode = 0);
    // Ends the running event loop of the application, when there is one: the program's main
    // window calls it as it closes, since closing the last window does not end the program
    // by itself. Outside a running loop (tests) there is none to end, and a quit then would
    // make the next modal loop return at once.
    static void endRunningLoop();

private:
    class KeyedApplication;

    std::unique_ptr<QApplication> owned_;
    QApplication* app_ = nullptr;
    std::unique_ptr<QTranslator> qtTranslation_;
    Language language_ = Language::German;
    ScreenFitter screenFitter_;
    WindowActivation windowActivation_;
    ButtonKeys buttonKeys_;
    DefaultButtonLook defaultButtonLook_;
    ContextMenuKeys contextMenuKeys_;
    UnusedAltKeys unusedAltKeys_;
    UnstorableTyping unstorableTyping_;
    MnemonicClicks mnemonicClicks_;
    KeysTypedAhead keysTypedAhead_;
};

}  // namespace velm::gui
