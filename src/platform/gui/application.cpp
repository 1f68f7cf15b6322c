/*
 * Sets up the QApplication, or borrows one that already exists, and hangs the program's keyboard
 * and window helpers on it as event filters. An application created here also sends each event
 * through keysTypedAhead_ before Qt delivers it. The static functions work through g_instance,
 * which the constructor sets last and the destructor clears, and they fall back to plain behaviour
 * while it is null.
 */
#include "platform/gui/application.h"

#include "platform/gui/images.h"
#include "platform/gui/translations.h"

#include <QLocale>
#include <QThread>

namespace velm::gui {

namespace {
Application* g_instance = nullptr;
}

// The QApplication the program owns: every event passes the keys typed ahead on its way.
class Application::KeyedApplication : public QApplication {
public:
    KeyedApplication(int& argc, char** argv, KeysTypedAhead& keys) : QApplication(argc, argv), keys_(&keys) {}

    // Events that come after the application object has begun to go are delivered as they are.
    void forgetKeys() { keys_ = nullptr; }

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!keys_)
            return QApplication::notify(receiver, event);
        // The qualified call reaches Qt's own delivery; a plain notify() would come back into this
        // override without end.
        return keys_->notify(receiver, event, [&] { return QApplication::notify(receiver, event); });
    }

private:
    KeysTypedAhead* keys_;
};

Application::Application(int& argc, char** argv, Language language)
{
    // A borrowed application leaves owned_ empty, so it is not deleted with this object and its
    // events do not pass through KeyedApplication.
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app_ = existing;
    } else {
        owned_ = std::make_unique<KeyedApplication>(argc, argv, keysTypedAhead_);
        app_ = owned_.get();
    }
    app_->setApplicationName(QStringLiteral("Velm"));
    app_->setOrganizationName(QStringLiteral("Dunap"));
    app_->setQuitOnLastWindowClosed(false);
    app_->setWindowIcon(findIcon("VELM_ICO"));
    setLanguage(language);
    // Qt asks the filter installed last first: mnemonicClicks_ sees an event before the others
    // here, screenFitter_ after them.
    app_->installEventFilter(&screenFitter_);
    app_->installEventFilter(&windowActivation_);
    app_->installEventFilter(&buttonKeys_);
    app_->installEventFilter(&defaultButtonLook_);
    app_->installEventFilter(&contextMenuKeys_);
    // Installed before the Alt keys, which see a key first and drop one that types nothing.
    app_->installEventFilter(&unstorableTyping_);
    app_->installEventFilter(&unusedAltKeys_);
    app_->installEventFilter(&mnemonicClicks_);
    g_instance = this;
}

Application::~Application()
{
    // keysTypedAhead_ is declared after owned_ and so is destroyed before it. Events sent while
    // the QApplication goes down would otherwise reach a dead object. The cast holds because
    // owned_ is only ever filled with a KeyedApplication.
    if (owned_)
        static_cast<KeyedApplication*>(owned_.get())->forgetKeys();
    if (app_) {
        app_->removeEventFilter(&screenFitter_);
        app_->removeEventFilter(&windowActivation_);
        app_->removeEventFilter(&buttonKeys_);
        app_->removeEventFilter(&defaultButtonLook_);
        app_->removeEventFilter(&contextMenuKeys_);
        app_->removeEventFilter(&unstorableTyping_);
        app_->removeEventFilter(&unusedAltKeys_);
        app_->removeEventFilter(&mnemonicClicks_);
    }
    if (qtTranslation_)
        QCoreApplication::removeTranslator(qtTranslation_.get());
    // Another Application made since then keeps its place.
    if (g_instance == this)
        g_instance = nullptr;
}

Application* Application::instance()
{
    return g_instance;
}

void Application::setLanguage(Language language)
{
    language_ = language;
    // Month and weekday names, the first day of the week (calendars, date edits) follow the
    // program's language, not the system's locale.
    QLocale::setDefault(language == Language::German ? QLocale(QLocale::German, QLocale::Germany)
                                                     : QLocale(QLocale::English, QLocale::UnitedStates));
    // The old translator is taken out before it is destroyed, so setting German twice leaves one
    // installed, not two.
    if (qtTranslation_)
        QCoreApplication::removeTranslator(qtTranslation_.get());
    qtTranslation_.reset();
    if (language == Language::German)
        qtTranslation_ = installQtTranslation(*app_);
}

Language Application::currentLanguage()
{
    return g_instance ? g_instance->language() : Language::German;
}

QWidget* Application::keyboardWindow()
{
    return g_instance ? g_instance->windowActivation_.keyboardWindow() : QApplication::activeWindow();
}

bool Application::windowOpening()
{
    return g_instance && g_instance->keysTypedAhead_.windowOpening();
}

void Application::runAsCommand(const std::function<void()>& call)
{
    if (g_instance)
        g_instance->keysTypedAhead_.runAsCommand(call);
    else
        call();
}

int Application::exec()
{
    return app_->exec();
}

void Application::quit(int exitCode)
{
    app_->exit(exitCode);
}

void Application::endRunningLoop()
{
    // loopLevel() counts the loops of the calling thread, 0 when none runs. The quit gives exec()
    // the exit code 0.
    if (g_instance && QThread::currentThread()->loopLevel() > 0)
        g_instance->quit();
}

}  // namespace velm::gui
