#pragma once
// Process-wide run-time settings: the folders and switches that the program sets once at
// start (ANSI mode, century, date format, deleted records hidden, epoch) and that every
// table, date and text operation relies on. Tests point every folder at a temporary
// directory through this one object.

#include <filesystem>
#include <optional>
#include <string>

namespace velm::rt {

struct RuntimeSettings {
    // The folder the executable lives in ("program folder"); "Velm.ini" lies here.
    std::filesystem::path programFolder;
    // The folder the program calls "C:\Temp". On Linux a private per-user folder
    // (mode 0700) "velm-<uid>/Temp" under the system temp folder (TMPDIR where it names an
    // absolute folder, else /tmp), created on first use.
    std::filesystem::path scratchFolder;

    bool ansi = true;            // SetAnsi: tables created now are ANSI (Windows-1252) tables
    bool century = true;         // SetCentury: four-digit years in date texts
    bool deletedHidden = false;  // SetDeleted: records marked deleted are skipped
    // SetExclusive: a table opened without a share flag is opened for exclusive use. The
    // program never switches it on; the servers whose share default is left open read it.
    bool exclusive = false;
    int epoch = 1930;                       // SetEpoch: two-digit years fall in [epoch, epoch + 99]
    std::string dateFormat = "DD.MM.YYYY";  // SetDateFrmt
    int dateCountry = 5;                    // SetDateCountry (5 = German day.month.year)
    std::string defaultDriver = "DBFCDX";   // RDDSetDefault
};

// The one settings object of the process.
RuntimeSettings& settings();

// The scratch folder, created (mode 0700) when missing. Returns the path either way.
std::filesystem::path scratchFolder();

// The default scratch folder lies under the system temp folder, where anyone may make a
// folder of that name first: `wanted` and its parent are used when they are real folders
// of this user (made mode 0700 when missing, closed to others when found open); otherwise
// a fresh private folder "velm-<uid>-XXXXXX/Temp" beside it is returned instead.
std::filesystem::path trustedPrivateFolder(const std::filesystem::path& wanted);

// The absolute folder an environment variable of the desktop's conventions names (TMPDIR,
// HOME, XDG_CONFIG_HOME), without "." parts and a trailing separator; nothing when it is
// unset, empty or relative, which those conventions give no meaning. Only the platform's
// folder lookups read these variables.
std::optional<std::filesystem::path> environmentFolder(const char* name);

// Restores the defaults above and a fresh scratch-folder choice; for tests.
void resetSettings();

}  // namespace velm::rt
