#pragma once
// Pointing the program at another data folder: the user picks a folder that holds the
// program's tables, confirms, the folder is written into "Velm.ini", and the program ends
// after starting the restarter VelmRun, which starts it again once it has ended so that
// the new start reads the new folder. The running program never switches folders itself.

#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace velm::shell {

class VELMSHELLWINDOW;

inline constexpr std::string_view kChooseDataFolderCaption = "Daten-Verzeichnis w\xE4hlen";
inline constexpr std::string_view kNoDatabaseText =
    "In dem angegebenen Verzeichnis gibt es keine Velm - Datenbank. ";
inline constexpr long long kNoDatabaseNumber = 402;
// Below it: what is missing in `folder` and the way to a new data folder (the tables of
// `currentFolder`, the data folder Velm works with, serve as its start).
std::string noDatabaseWayText(std::string_view folder, std::string_view currentFolder);
inline constexpr std::string_view kFolderNotWritableText =
    "In das angegebene Verzeichnis kann Velm nicht schreiben. Der Datenpfad bleibt unver\xE4ndert.";
inline constexpr std::string_view kChangeQuestionCaption = "Datenpfad \xE4ndern (Erfahrene Benutzer)";
inline constexpr std::string_view kChangeQuestionText =
    "ACHTUNG!!\r\nWenn Sie einen Netzwerkpfad verwenden und diesen am Ende der Veranstaltung wieder "
    "aufheben wollen, so m\xFCssen Sie vor Beenden des Netzwerkes den Pfad  auf die alte Einstellung "
    "zur\xFC"
    "ck\xE4ndern !!\r\n\r\nWollen Sie den Datenpfad \xE4ndern ?";
inline constexpr std::string_view kChangedText = "Datenpfad ge\xE4ndert auf: \r\n";
inline constexpr std::string_view kRestartText =
    "Um diese Einstellungen wirksam werden zu lassen wird Velm beendet Sollte Velm danach nicht "
    "automatisch neu starten m\xFCssen Sie Velm per Hand erneut aufrufen.";

struct DataFolderChangeHooks {
    // The folder dialog: the chosen folder, or empty text when cancelled.
    std::function<std::string(QWidget* owner, std::string_view caption, std::string_view start)> chooseFolder;
    // Starts the restarter; false when it could not be started.
    std::function<bool()> startRestarter;
    // Ends the program (the main window's FILEEXIT).
    std::function<void(VELMSHELLWINDOW&)> exitProgram;
    double waitSeconds = 1.0;
};

// The hooks of the running program: DIRDIALOG, VelmRun from the program's own folder
// (started by its absolute path and told to wait for this process), FILEEXIT.
DataFolderChangeHooks defaultDataFolderChangeHooks();

// Asks for the folder, checks it holds "abztyp.dbf" and can be written to, asks for
// confirmation and writes it to "Velm.ini" in the program folder. True only when the entry was written and
// reads back as written.
bool DATADIR(VELMSHELLWINDOW& window, const DataFolderChangeHooks& hooks);

// DATADIR, and after a successful write the restart. True when the program is ending.
bool changeDataFolder(VELMSHELLWINDOW& window, const DataFolderChangeHooks& hooks);

}  // namespace velm::shell
