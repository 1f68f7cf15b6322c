/*
 * Moves the program to another data folder by changing one entry of "Velm.ini" and restarting.
 * DATADIR does the asking, checking and storing, and each refusal leaves before the entry is
 * written, up to the user's confirmation. changeDataFolder runs DATADIR first and only after its
 * success starts the restarter, waits and ends the program. The dialog, the restarter and the exit
 * are reached through hooks, so a caller can replace them.
 */
#include "shell/data_folder_change.h"

#include "data/text_helpers.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/strings.h"
#include "platform/win/process.h"
#include "shell/velm_shell_window.h"
#include "toolkit/ini_file.h"
#include "toolkit/message_boxes.h"

#include <unistd.h>
#include <cstdlib>
#include <string>

namespace velm::shell {

using toolkit::FRAGEBOX;
using toolkit::INFOBOX;
using toolkit::STOPBOX;
using toolkit::STOPBOXNR;

namespace {

// Section and key serve both the write and the read-back. The texts in check_tables.h spell out
// the same names, so a change here has to be made there too.
constexpr std::string_view kIniSection = "Datei";
constexpr std::string_view kIniKey = "DataFiles";

// One table stands for the whole database: other tables may be missing, since the next start
// creates them.
bool holdsDatabase(const std::string& folder)
{
    return dbs::findFile(rt::toNativePath(folder) / "abztyp.dbf").has_value();
}

// The program started next creates and writes its tables in the chosen folder; in a folder
// it cannot write to it would find itself without them. A probe file tells more than the
// permission bits (network shares, access lists, the super-user).
bool writable(const std::string& folder)
{
    return rt::probeWritable(rt::toNativePath(folder)).ok();
}

}  // namespace

std::string noDatabaseWayText(std::string_view folder, std::string_view currentFolder)
{
    return "Velm erkennt einen Datenordner an der Tabelle der Abzeichentypen \"Abztyp.dbf\"; im Ordner " +
           std::string(folder) +
           " fehlt sie.\r\nF\xFCr einen neuen Datenordner kopieren Sie die Abzeichentypen \"Abztyp.dbf\" und die "
           "Notenfolgen \"NOTENFOLGE.DBF\" mit ihren Indexdateien (die Ihres Landesverbands, oder die aus Ihrem "
           "bisherigen Datenordner " +
           std::string(currentFolder) +
           ") in diesen Ordner und w\xE4hlen ihn dann erneut: Velm legt beim n\xE4"
           "chsten Start dort alle \xFC"
           "brigen Tabellen an.\r\nDer Datenpfad bleibt unver\xE4ndert.";
}

DataFolderChangeHooks defaultDataFolderChangeHooks()
{
    DataFolderChangeHooks hooks;
    hooks.chooseFolder = [](QWidget* owner, std::string_view caption, std::string_view start) {
        return DIRDIALOG(owner, caption, start);
    };
    hooks.startRestarter = [] {
        // The restarter gets this process's id, for example "--wait-pid 4711", so that it can tell
        // when the old program has gone.
        const auto started = win::startProgram(win::executableFolder() / "VelmRun",
                                               {"--wait-pid", std::to_string(::getpid())});
        return started.ok();
    };
    hooks.exitProgram = [](VELMSHELLWINDOW& window) { window.FILEEXIT(); };
    return hooks;
}

bool DATADIR(VELMSHELLWINDOW& window, const DataFolderChangeHooks& hooks)
{
    // A missing chooseFolder hook counts as a cancelled dialog.
    const std::string folder = hooks.chooseFolder
                                   ? hooks.chooseFolder(&window, kChooseDataFolderCaption, window._CDATAPATH)
                                   : std::string();
    if (folder.empty())
        return false;
    // This test comes before the write probe, so no probe file is put into a folder that is not a
    // data folder.
    if (!holdsDatabase(folder)) {
        STOPBOXNR(std::string(kNoDatabaseText) + "\r\n" + noDatabaseWayText(folder, window._CDATAPATH), "",
                  kNoDatabaseNumber);
        return false;
    }
    if (!writable(folder)) {
        STOPBOX(kFolderNotWritableText);
        return false;
    }
    if (!FRAGEBOX(kChangeQuestionText, kChangeQuestionCaption))
        return false;

    // The name is appended without a separator, so _CAPPLPATH must already end in one.
    const std::string iniPath = window._CAPPLPATH + "Velm.ini";
    {
        // The block ends the writer's life before the file is opened again, so the comparison
        // below uses a fresh object.
        toolkit::FABINIFILEDUNAP ini(iniPath);
        ini.SETSTRING(kIniSection, kIniKey, folder);
    }
    // The restart only helps when the next start will find the new folder.
    toolkit::FABINIFILEDUNAP check(iniPath);
    // The stored text is compared with the folder without its trailing blanks: "D:\Daten " is
    // expected back as "D:\Daten". A missing entry reads as empty text and so counts as not saved.
    if (check.GETSTRING(kIniSection, kIniKey, "") != rt::RTrim(folder)) {
        STOPBOX("Der Datenpfad konnte nicht in " + iniPath +
                " gespeichert werden. Velm arbeitet mit "
                "dem bisherigen Datenpfad weiter.");
        return false;
    }
    INFOBOX(std::string(kChangedText) + folder, std::string_view("Information"));
    STOPBOX(kRestartText, std::string_view("Stop !"));
    return true;
}

bool changeDataFolder(VELMSHELLWINDOW& window, const DataFolderChangeHooks& hooks)
{
    if (!DATADIR(window, hooks))
        return false;
    // The result is not used: the program ends even if the restarter did not start, and
    // kRestartText has already told the user to start Velm by hand in that case.
    if (hooks.startRestarter)
        hooks.startRestarter();
    data::WARTESEKUNDEN(hooks.waitSeconds);
    // The exit comes last because the restarter has to be launched while this process still runs.
    if (hooks.exitProgram)
        hooks.exitProgram(window);
    return true;
}

}  // namespace velm::shell
