#include "platform/gui/application.h"

#include "platform/gui/images.h"
#include "platform/gui/translations.h"

#include <QThread>

namespace velm::gui {

namespace {
Application* g_instance = nullptr;
}

Application::Application(int& argc, char** argv)
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app_ = existing;
    } else {
        owned_ = std::make_unique<QApplication>(argc, argv);
        app_ = owned_.get();
    }
    app_->setApplicationName(QStringLiteral("Velm"));
    app_->setOrganizationName(QStringLiteral("Dunap"));
    app_->setQuitOnLastWindowClosed(false);
    app_->setWindowIcon(findIcon("VELM_ICO"));
    qtTranslation_ = installQtTranslation(*app_);
    app_->installEventFilter(&screenFitter_);
    app_->installEventFilter(&windowActivation_);
    g_instance = this;
}

Application::~Application()
{
    if (app_) {
        app_->removeEventFilter(&screenFitter_);
        app_->removeEventFilter(&windowActivation_);
    }
    if (qtTranslation_)
        QCoreApplication::removeTranslator(qtTranslation_.get());
    if (g_instance == this)
        g_instance = nullptr;
}

Application* Application::instance()
{
    return g_instance;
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
    if (g_instance && QThread::currentThread()->loopLevel() > 0)
        g_instance->quit();
}

}  // namespace velm::gui
