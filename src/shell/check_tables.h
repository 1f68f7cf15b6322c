#pragma once
// The start-up check of the data folder: makes the scratch and backup folders writable,
// creates every missing table (migrating an older judges table on the way), adds the
// sample event to an empty event table, fills an empty active-event table from the first
// event, loads the active event and its judges into the main window, creates the active
// event's results table, upgrades tables of older layouts and refreshes the exams'
// mark-sequence data. It runs at every start and after activation, restore and
// reorganisation.

#include "platform/runtime/result.h"
#include "shell/shell_state.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <string_view>

namespace velm::data {
class DataHost;
}

namespace velm::shell {

class VELMSHELLWINDOW;
struct ShellServices;

inline constexpr std::string_view kSampleEventText =
    "Velm wird jetzt eine Standardveranstaltung anlegen. Sie k\xF6nnen diese zu \xDC"
    "ben  verwenden.";
inline constexpr std::string_view kSampleEventNumber = "S000000001";
inline constexpr std::string_view kSampleEventFailedText =
    "Die Standardveranstaltung konnte nicht angelegt werden.";
inline constexpr std::string_view kActiveEventFailedText =
    "Die aktive Veranstaltung konnte nicht eingetragen werden.";
inline constexpr std::string_view kCheckProgressText1 = "Datenbank:";
inline constexpr std::string_view kCheckProgressText2 =
    "\xDC"
    "berpr\xFC"
    "fung";
inline constexpr std::string_view kMigrationProgressText1 =
    "Datenbank \xFC"
    "berpr\xFC"
    "fung";
inline constexpr std::string_view kMigrationProgressText2 = "In Arbeit";

inline constexpr std::string_view kProgramEndsText = "Velm wird beendet.";
inline constexpr std::string_view kNoNewTablesText =
    "Neue Tabellen (etwa die Ergebnistabelle einer neuen Veranstaltung), Sicherungen und Reparaturen "
    "sind dort nicht m\xF6glich.";
inline constexpr std::string_view kUnrepairableHeading =
    "Folgende Tabellen sind besch\xE4"
    "digt und k\xF6nnen nicht ge\xF6"
    "ffnet werden (Velm kann sie nicht reparieren):";
inline constexpr std::string_view kRepairQuestion =
    "Soll sie jetzt repariert werden? Vorher werden die Dateien der Tabelle gesichert.";
// Below the question, and below a repair that failed: what "Nein" leaves.
inline constexpr std::string_view kRepairDeclinedText =
    "Bis zur Reparatur kann Velm die Tabelle nur lesen; \xC4nderungen an ihr werden abgewiesen.";
// For a table whose index is out of step with its records: what the office still gets.
inline constexpr std::string_view kIndexOutOfStepConsequence =
    "Listen und Suchen finden dabei alle Datens\xE4tze: Velm ordnet sie ohne den Index selbst.";
inline constexpr std::string_view kRepairAgainText = "Velm bietet die Reparatur beim n\xE4"
                                                     "chsten Start wieder an.";
// Below a repair that another station's use of the table prevented: the way on.
inline constexpr std::string_view kRepairElsewhereText =
    "Bis zur Reparatur kann Velm die Tabelle nur lesen. Bitte schlie\xDF"
    "en Sie Velm an den anderen Arbeitspl\xE4tzen und w\xE4hlen Sie dann im Men\xFC \"System\" "
    "\"Reorganisation der Daten\" (oder starten Sie Velm neu): Velm bietet die Reparatur dort wieder an.";

inline std::string emptyTableQuestion(std::string_view table)
{
    return "Die Tabelle " + std::string(table) +
           " ist leer (0 Byte) und kann nicht benutzt werden.\n\nSoll sie jetzt neu angelegt werden? Die "
           "leere Datei wird vorher gesichert.";
}

inline std::string dataFolderReadOnlyText(std::string_view folder, std::string_view reason)
{
    return "In den Datenordner " + std::string(folder) + " kann nicht geschrieben werden: " + std::string(reason) +
           ".";
}

inline std::string folderNotWritableText(std::string_view folder, std::string_view reason)
{
    return "In den Ordner " + std::string(folder) + " kann nicht geschrieben werden: " + std::string(reason) + ".";
}

// What is wrong with the data folder that "Velm.ini" names.
enum class DataFolderProblem {
    Missing,  // no such folder (a share not connected, a folder moved away)
    File,     // a file lies where the folder should be
    Empty,    // the entry names no folder at all
};

// The stop box of a start whose data folder cannot be used: the folder and what is wrong
// with it, the entry of "Velm.ini" (`iniFile`, its full path) it comes from, and how to
// change that entry; the program then ends.
std::string dataFolderUnreachableText(std::string_view folder, DataFolderProblem problem,
                                      std::string_view iniFile);

// Whether the data folder is there. On a first start (no data folder named in "Velm.ini"
// yet) the default folder is made; a named folder that is missing, or a file in its place,
// is shown in a stop box and nothing is made.
bool dataFolderReachable(const ShellState& state);

// Whether `folder` can be written to: a probe file is created and removed; when that fails
// the folder is created. A folder that is neither writable nor creatable is reported in a
// stop box naming the folder and the system's reason, with an empty caption.
bool checkFolderWritable(const std::filesystem::path& folder, std::string_view probeName);
// The scratch folder ("C:\Temp", probe "acdfg.xxx") and the backup folder (probe "acdfi.xxx").
bool CHECKTEMP();
bool CHECKBCKPATH(const ShellState& state);

// Asks whether a damaged table (`what` names it, `damage` says why) is to be repaired and
// repairs it: exclusive use, a backup of its files first. Returns whether it was repaired.
bool offerRepair(const std::filesystem::path& path, std::string_view what, const std::string& damage,
                 bool indexOutOfStep = false);
// Asks whether a table of no bytes (`what` names it) is to be made anew and does so: the
// empty file is kept as a backup first, then `makeAnew` makes the table as a missing one is
// made and answers what it made. Returns whether it was made anew.
bool offerRenewal(const std::filesystem::path& path, std::string_view what,
                  const std::function<rt::Result<std::string>()>& makeAnew);

// Appends the sample event when the event table shows no record. True when it did; a
// refused write is shown with the server's reason.
bool addSampleEventIfEmpty(const data::DataHost& host);
// Fills an active-event table without any record from the first visible event. True when
// it did; a refused write is shown with the server's reason.
bool fillActiveEventIfEmpty(const data::DataHost& host);
// Copies the first visible active event into the state's event fields (trimmed; an empty
// first or last day becomes today).
void loadActiveEvent(ShellState& state, const data::DataHost& host);

// The whole check on the main window. False when a folder check failed (nothing else has
// then been done); when the data folder is not reachable, or takes no writes while tables
// in it do not open, the main window is closed too, which ends the program.
// `repairsDeclined` names the tables (their file names) whose repair the user has just
// declined in the command that runs the check (the reorganisation): they are not offered
// again, and stay read-only as after a "Nein" at the start.
bool runStartupCheck(VELMSHELLWINDOW& window, const std::vector<std::string>& repairsDeclined = {});

// Installs the check, the reorganisation and the data-folder change as services of the
// main window.
void installStartupServices(ShellServices& services);

}  // namespace velm::shell
