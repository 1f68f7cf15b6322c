/*
 * Loads Qt's German catalogue and leaves the translator's ownership with the caller.
 */
#include "platform/gui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace velm::gui {

std::unique_ptr<QTranslator> installQtTranslation(QCoreApplication& app)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    // The application keeps only a pointer; destroying the translator uninstalls it.
    app.installTranslator(translator.get());
    return translator;
}

}  // namespace velm::gui
