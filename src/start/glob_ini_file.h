#pragma once
// GLOBINIFILE: finds the program folder, derives the backup folder, and reads the data,
// bitmap and report folders from "Velm.ini" in the program folder into the main window's
// record; stamps the date of the start as [Sytem] LastLog. Every value read is written back,
// so after the first start the file holds all entries, the defaults where keys were missing.
// The defaults lie below the program folder's parent B: B + "DATA", B + "Bitmap",
// B + "AppsLocal\Report\Velm".

#include "platform/runtime/file_location.h"
#include "platform/runtime/result.h"
#include "shell/shell_state.h"
#include "toolkit/ini_file.h"

#include <optional>
#include <string>

namespace velm::start {

inline constexpr std::string_view kIniFileName = "Velm.ini";
// Where "Velm.ini" may name the key of the field scrambler (64 digits; every station that
// shares a data folder needs the same one). Without the entry the built-in key is used.
inline constexpr std::string_view kScramblerKeySection = "Datei";
inline constexpr std::string_view kScramblerKeyEntry = "ScramblerKey";

class GLOBINIFILE {
public:
    // Sets the main window's program folder (_CAPPLPATH) and backup folder (_CBACKUPPATH).
    explicit GLOBINIFILE(shell::ShellState& mainWindow);

    // The start of every program of the folder that works with "Velm.ini" (Velm and
    // VelmTurnier; `program` names it in the messages) takes this one path: the file must read
    // as text, the folders are read into the main window without writing anything, the
    // scrambler key is taken, the data folder must be there (a first start makes the default
    // one). A refused start has said why in a stop box, ending with "<program> wird beendet.",
    // and returns false: "Velm.ini" keeps its bytes, and no folder is made. Nothing is written
    // here: the program calls SETSTART, which writes the folders back and stamps LastLog,
    // once its own last refusal is past (Velm's after the start-up check).
    bool STARTUP(std::string_view program = "Velm");

    // Whether "Velm.ini" reads as text (a missing one does: the defaults are written into a
    // new one). One whose bytes are no text is named with the way on: read on, its keys would
    // give the default folders, and the start would work on another data folder than the
    // office's and append its settings to the file. `program` is the program that does not
    // start.
    rt::Status READABLE(std::string_view program = "Velm") const;
    // Reads the three folders into the main window, writing nothing.
    GLOBINIFILE& READFOLDERS();
    // Reads the three folders into the main window, writes them back and writes today's
    // date as LastLog.
    GLOBINIFILE& SETSTART();
    // Sets the field scrambler's key from "Velm.ini" when the file names one (read without
    // write-back: the built-in key is not written out). A malformed key is refused with a
    // message naming the entry, and the key stays as it was.
    rt::Status SETSCRAMBLERKEY();
    // Writes the default folders and today's date, reading nothing; the main window keeps
    // its folders.
    GLOBINIFILE& CHANGESERVER();
    GLOBINIFILE& DESTROY();

    // The program folder, ending with a separator.
    std::string CAPPLPATH;

    // The base folder B (the program folder's parent, ending with a separator).
    std::string baseFolder() const;
    bool destroyed() const { return !OINIFILE; }

private:
    shell::ShellState& main_;
    std::optional<toolkit::FABINIFILEDUNAP> OINIFILE;
    std::optional<rt::FileSpec> OBASESPEC;
};

}  // namespace velm::start
