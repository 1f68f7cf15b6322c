#pragma once
// Qt's own texts in German, the language of the whole program: the buttons of message
// boxes and of the file, folder, printer and print dialogs. The translations come with
// the system's Qt (Debian: qt6-translations-l10n) from Qt's translations folder; without
// them Qt's texts stay English and the program runs on.

#include <QTranslator>
#include <memory>

class QCoreApplication;

namespace velm::gui {

// Loads Qt's German translation and installs it into `app`; the translator lives as long as
// the returned object (null when the translation is missing).
std::unique_ptr<QTranslator> installQtTranslation(QCoreApplication& app);

}  // namespace velm::gui
