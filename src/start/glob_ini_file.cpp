/*
 * Turns the INI file beside the executable into the folder settings of the main window's record,
 * which every method here reaches through the same reference. Construction derives the program,
 * backup and base folders and opens the way to the file. STARTUP then checks the file, reads the
 * folders and takes the scrambler key, stopping at the first step that fails. SETSTART and
 * CHANGESERVER do the writing and belong after an accepted start. DESTROY empties both optionals,
 * after which the methods that use the file return early.
 */
#include "start/glob_ini_file.h"

#include "data/scrambler.h"
#include "platform/runtime/date.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "platform/win/process.h"
#include "platform/win/profile.h"
#include "shell/check_tables.h"
#include "toolkit/message_boxes.h"

namespace velm::start {
namespace {

// The folder of the program file, ending with a separator.
std::filesystem::path workDir()
{
    std::filesystem::path folder = rt::settings().programFolder;
    // A program folder set in the run-time settings wins; the executable's own folder serves only
    // when none was set.
    if (folder.empty())
        folder = win::executableFolder();
    // Appending an empty path adds the trailing separator, so "C:\Office\Velm" becomes
    // "C:\Office\Velm\". The constructor joins names to the result by plain concatenation and
    // relies on it.
    return folder / "";
}

std::string todayText()
{
    return rt::DToC(rt::Today());
}

// The report folder's default below the base folder, in the base folder's separator style.
std::string reportFolder(const std::string& base)
{
    return rt::pathBelow(base, "AppsLocal\\Report\\Velm");
}

// Compares without regard to case and tells a key that is present from one whose value would come
// from a fallback, which a plain read cannot show.
bool hasEntry(toolkit::FABINIFILEDUNAP& ini, std::string_view section, std::string_view key)
{
    for (const std::string& entry : ini.GETENTRIES(section))
        if (rt::Upper(entry) == rt::Upper(key))
            return true;
    return false;
}

}  // namespace

GLOBINIFILE::GLOBINIFILE(shell::ShellState& mainWindow) : main_(mainWindow)
{
    OBASESPEC.emplace(workDir());
    // Must be taken before PATHUP below, which moves OBASESPEC to the parent. With
    // "C:\Office\Velm\" the backup folder is "C:\Office\Velm\BCKData", while the base folder
    // becomes "C:\Office\" and the default data folder "C:\Office\DATA".
    CAPPLPATH = OBASESPEC->drive() + OBASESPEC->path();
    main_._CAPPLPATH = CAPPLPATH;
    main_._CBACKUPPATH = CAPPLPATH + "BCKData";
    OBASESPEC->PATHUP();
    OINIFILE.emplace(CAPPLPATH + std::string(kIniFileName));
}

bool GLOBINIFILE::STARTUP(std::string_view program)
{
    const std::string ends = "\n" + std::string(program) + " wird beendet.";
    if (auto readable = READABLE(program); !readable) {
        toolkit::STOPBOX(readable.error() + ends);
        return false;
    }
    READFOLDERS();
    // A wrong key would write the scrambled fields so that the other stations misread them.
    if (auto key = SETSCRAMBLERKEY(); !key) {
        toolkit::STOPBOX(key.error() + ends);
        return false;
    }
    // Works on the main window's record, so it has to follow READFOLDERS.
    return shell::dataFolderReachable(main_, program);
}

rt::Status GLOBINIFILE::READABLE(std::string_view program) const
{
    if (!OINIFILE)
        return {};
    const std::string file = OINIFILE->FULLPATH();
    // An empty result means the file can be used. Otherwise the advice is chosen in order: Unicode
    // first, then denied access, then replacement for any other reason.
    const auto refused = win::unreadableProfileReason(rt::toNativePath(file));
    if (!refused)
        return {};
    const std::string name(program);
    // Saved as Unicode, the same text saved again as ANSI is the office's file; one the system
    // refuses is read once the user may read it.
    const std::string wayOn =
        refused->unicode
            ? "Speichern Sie die Datei mit einem Texteditor in der Codierung \"ANSI\" (Windows-1252), oder "
              "ersetzen Sie sie durch eine lesbare Kopie (etwa die eines anderen Arbeitsplatzes, der denselben "
              "Datenordner benutzt), und starten Sie " + name + " erneut."
        : refused->denied
            ? "Lassen Sie sich vom Administrator das Recht geben, die Datei zu lesen, und starten Sie " + name +
                  " erneut."
            : "Ersetzen Sie die Datei durch eine lesbare Kopie (etwa die eines anderen Arbeitsplatzes, der "
              "denselben Datenordner benutzt) und starten Sie " + name + " erneut.";
    return rt::fail(rt::ErrorKind::Damaged,
                    "Die Einstellungsdatei \"" + file + "\" kann nicht gelesen werden: " + refused->reason + ".\n" +
                        name + " startet nicht, damit es nicht mit einem anderen Datenordner arbeitet als dem, "
                        "den die Datei nennt; an der Datei und an den Datenordnern wurde nichts ge\xE4ndert.\n" +
                        wayOn + " Ohne die Datei startet " + name + " mit dem Datenordner \"" + baseFolder() +
                        "DATA\" und legt sie neu an.");
}

GLOBINIFILE& GLOBINIFILE::READFOLDERS()
{
    if (!OINIFILE)
        return *this;
    const std::string base = baseFolder();
    const std::filesystem::path file = rt::toNativePath(OINIFILE->FULLPATH());
    // Reads past OINIFILE on purpose: its GETSTRING, used in SETSTART, also writes the value back,
    // and a start that is still refusable must leave the file unchanged.
    const auto read = [&file](std::string_view section, std::string_view key, const std::string& fallback) {
        return win::getPrivateProfileString(section, key, fallback, file);
    };
    main_.dataFolderNamedInIni = hasEntry(*OINIFILE, "Datei", "DataFiles");
    main_.CDATAPATH = read("Datei", "DataFiles", base + "DATA");
    main_.CBITMAPPATH = read("Datei", "Bitmap", base + "Bitmap");
    main_.CREPORTPATH = read("Report", "Berichte", reportFolder(base));
    return *this;
}

std::string GLOBINIFILE::baseFolder() const
{
    return OBASESPEC ? OBASESPEC->fullPath() : std::string();
}

GLOBINIFILE& GLOBINIFILE::SETSTART()
{
    if (!OINIFILE)
        return *this;
    const std::string base = baseFolder();
    // Has to come before GETSTRING, whose write-back creates a missing key; asked afterwards, the
    // answer would be true even for a default folder.
    main_.dataFolderNamedInIni = hasEntry(*OINIFILE, "Datei", "DataFiles");
    main_.CDATAPATH = OINIFILE->GETSTRING("Datei", "DataFiles", base + "DATA");
    main_.CBITMAPPATH = OINIFILE->GETSTRING("Datei", "Bitmap", base + "Bitmap");
    main_.CREPORTPATH = OINIFILE->GETSTRING("Report", "Berichte", reportFolder(base));
    // Same section and key as in CHANGESERVER, so both update one entry.
    OINIFILE->SETSTRING("Sytem", "LastLog", todayText());
    return *this;
}

rt::Status GLOBINIFILE::SETSCRAMBLERKEY()
{
    if (!OINIFILE || !hasEntry(*OINIFILE, kScramblerKeySection, kScramblerKeyEntry))
        return {};
    const auto file = win::readProfileValue(kScramblerKeySection, kScramblerKeyEntry,
                                            rt::toNativePath(OINIFILE->FULLPATH()));
    // Without a value the key in use stays, and the start goes on.
    if (!file)
        return {};
    // Blanks around the value are trimmed before the check. A refusal keeps its kind and gains the
    // prefix "Velm.ini, [Datei] ScramblerKey: ".
    if (auto status = data::setScramblerKey(rt::AllTrim(*file)); !status)
        return rt::failAs(status.failure(), std::string(kIniFileName) + ", [" +
                                                std::string(kScramblerKeySection) + "] " +
                                                std::string(kScramblerKeyEntry) + ": " + status.error());
    return {};
}

// Overwrites folders already named in the file. The record keeps its old values until READFOLDERS
// or SETSTART runs again.
GLOBINIFILE& GLOBINIFILE::CHANGESERVER()
{
    if (!OINIFILE)
        return *this;
    const std::string base = baseFolder();
    OINIFILE->SETSTRING("Datei", "DataFiles", base + "DATA");
    OINIFILE->SETSTRING("Datei", "Bitmap", base + "Bitmap");
    OINIFILE->SETSTRING("Report", "Berichte", reportFolder(base));
    OINIFILE->SETSTRING("Sytem", "LastLog", todayText());
    return *this;
}

GLOBINIFILE& GLOBINIFILE::DESTROY()
{
    // Calling this twice does no harm. CAPPLPATH and the main window's folders stay filled, but
    // baseFolder returns an empty string from here on.
    OINIFILE.reset();
    OBASESPEC.reset();
    return *this;
}

}  // namespace velm::start
