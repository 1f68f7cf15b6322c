#pragma once
// The start-up check of the data folder: makes the scratch and backup folders writable,
// creates every missing table (migrating an older judges table on the way), adds the
// sample event to an empty event table, fills an empty active-event table from the first
// event, loads the active event and its judges into the main window, creates the active
// event's results table, upgrades tables of older layouts and refreshes the exams'
// mark-sequence data. It runs at every start and after activation, restore and
// reorganisation.

#include "data/table_messages.h"
#include "events/event_host.h"
#include "platform/runtime/result.h"
#include "shell/shell_state.h"

#include <filesystem>
#include <functional>
#include <optional>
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
// While the start takes participants of the active event into the archive; "Abbruch" stops it
// between two persons, and the next start goes on with the rest.
inline constexpr std::string_view kCatchUpProgressText1 = "Teilnehmer ins Archiv:";
inline constexpr std::string_view kCatchUpProgressText2 =
    "von {n} \xFC"
    "bernommen (Abbruch: der n\xE4"
    "chste Start \xFC"
    "bernimmt den Rest)";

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
// The same for a table in an older layout, which the reorganisation does not take.
inline constexpr std::string_view kOlderLayoutRepairElsewhereText =
    "Bis zur Reparatur kann Velm die Tabelle nur lesen. Bitte schlie\xDF"
    "en Sie Velm an den anderen Arbeitspl\xE4tzen und starten Sie Velm dann neu: Velm bietet die Reparatur "
    "dort wieder an.";
// Below a repair that another station's use of the table prevented: the way on.
inline constexpr std::string_view kRepairElsewhereText =
    "Bis zur Reparatur kann Velm die Tabelle nur lesen. Bitte schlie\xDF"
    "en Sie Velm an den anderen Arbeitspl\xE4tzen und w\xE4hlen Sie dann im Men\xFC \"System\" "
    "\"Reorganisation der Daten\" (oder starten Sie Velm neu): Velm bietet die Reparatur dort wieder an.";

inline std::string emptyTableQuestion(std::string_view table)
{
    return "Die Tabelle " + std::string(table) +
           " ist leer (0 Byte) und kann nicht benutzt werden.\n\nSoll sie jetzt neu angelegt werden? Die "
           "leere Datei wird vorher gesichert.\n\nMit \"Nein\" bleibt die leere Datei, wie sie ist: Velm kann "
           "die Tabelle bis dahin nicht benutzen und fragt beim n\xE4"
           "chsten Start wieder.";
}

// Where the data folder comes from ("Velm.ini" at `iniFile`, its full path).
inline std::string dataFolderEntryText(std::string_view iniFile)
{
    return "Velm nimmt ihn aus dem Eintrag \"DataFiles\" im Abschnitt [Datei] der Datei " + std::string(iniFile) + ".";
}

// The way on from a data folder Velm may not read or write.
inline constexpr std::string_view kDataFolderRightsWayText =
    "Lassen Sie sich von Ihrem Systembetreuer Lese- und Schreibrechte f\xFCr den Ordner geben, oder tragen Sie "
    "in \"Velm.ini\" hinter \"DataFiles=\" den Ordner ein, in dem Ihre Tabellen liegen (mit einem Texteditor, "
    "solange Velm nicht l\xE4uft), und starten Sie Velm dann neu.";

// The data folder refuses new files: the folder, the reason, the entry of "Velm.ini" it comes
// from (`iniFile`, its full path); `consequence` says what that means for this start, and
// the way on follows.
inline std::string dataFolderReadOnlyText(std::string_view folder, std::string_view reason, std::string_view iniFile,
                                          std::string_view consequence = {})
{
    return "In den Datenordner " + std::string(folder) + " kann nicht geschrieben werden: " + std::string(reason) +
           ".\n" + dataFolderEntryText(iniFile) + "\n" +
           (consequence.empty() ? std::string() : std::string(consequence) + "\n") +
           std::string(kDataFolderRightsWayText);
}

// Below the box of a scratch folder Velm cannot write: the check of the tables stops there.
inline constexpr std::string_view kCheckNotRunText =
    "Velm hat die Tabellen deshalb nicht gepr\xFC"
    "ft. Was eine fr\xFC"
    "here Pr\xFC"
    "fung zur\xFC"
    "ckgehalten hat, und jede Tabelle, die noch keine Pr\xFC"
    "fung angesehen hat und der etwas fehlt (etwa ihre Indexdatei), liest Velm nur, bis eine Pr\xFC"
    "fung sie angesehen hat. Lassen Sie sich von Ihrem Systembetreuer Schreibrechte f\xFCr den Ordner "
    "geben und starten Sie Velm dann neu.";

inline std::string folderNotWritableText(std::string_view folder, std::string_view reason)
{
    return "In den Ordner " + std::string(folder) + " kann nicht geschrieben werden: " + std::string(reason) + ".";
}

// Below the box of a backup folder Velm cannot write: the check goes on; only the backup of
// an event and its restore need the folder.
inline constexpr std::string_view kBackupFolderRefusedText =
    "Velm pr\xFC"
    "ft die Tabellen trotzdem und arbeitet weiter. Nur die Datensicherung einer Veranstaltung und das "
    "Zur\xFC"
    "ckspielen einer Datensicherung brauchen diesen Ordner: Sie sind erst m\xF6glich, wenn Velm dort "
    "schreiben darf. Lassen Sie sich von Ihrem Systembetreuer Schreibrechte f\xFCr den Ordner geben "
    "und starten Sie Velm dann neu.";

// Below the tables the start could not open or can only read because the system refuses
// them (a file of mode 000 or 444): the way on, as every window says it.
using data::kTableRightsWayText;

// Below the tables the start could not open because another station holds them: the way on.
inline constexpr std::string_view kTablesInUseWayText =
    "Bitte schlie\xDF"
    "en Sie Velm (und jedes andere Programm, das diese Tabellen benutzt) an den anderen Arbeitspl\xE4tzen "
    "und starten Sie Velm dann neu.";

// What is wrong with the data folder that "Velm.ini" names.
enum class DataFolderProblem {
    Missing,     // no such folder (a share not connected, a folder moved away)
    File,        // a file lies where the folder should be
    Empty,       // the entry names no folder at all
    Unreadable,  // the system does not let Velm read the folder (mode 000)
};

// The stop box of a start whose data folder cannot be used: the folder and what is wrong
// with it, the entry of "Velm.ini" (`iniFile`, its full path) it comes from, and how to
// change that entry; the program (`program`) then ends.
std::string dataFolderUnreachableText(std::string_view folder, DataFolderProblem problem,
                                      std::string_view iniFile, std::string_view program = "Velm");

// Whether the data folder is there. On a first start (no data folder named in "Velm.ini"
// yet) the default folder is made; a named folder that is missing, or a file in its place,
// is shown in a stop box naming `program` as the program that ends, and nothing is made.
bool dataFolderReachable(const ShellState& state, std::string_view program = "Velm");

// Why `folder` cannot be written to, naming the folder and the system's reason; none when it
// can: a probe file is created and removed; when that fails the folder is created, with the
// folders above it that are missing (each with `mode`), so that the reason is the one of the
// folder that cannot be made.
std::optional<std::string> folderWriteRefusal(const std::filesystem::path& folder, std::string_view probeName,
                                              unsigned mode = 0755);
// The same, the refusal reported in a stop box (then `consequence`, when given), with an
// empty caption.
bool checkFolderWritable(const std::filesystem::path& folder, std::string_view probeName,
                         std::string_view consequence = {});
// The scratch folder ("C:\Temp", probe "acdfg.xxx") and the backup folder (probe "acdfi.xxx";
// its box says that the check goes on and what waits for the folder).
bool CHECKTEMP();
// Why the check could not run now (Velm cannot write the scratch folder), without a box; none
// when it could. A command that ends with the check asks this before it writes anything.
std::optional<std::string> scratchFolderRefusal();
bool CHECKBCKPATH(const ShellState& state);

// Asks whether a damaged table (`what` names it, `damage` says why) is to be repaired and
// repairs it: exclusive use, a backup of its files first. Returns whether it was repaired.
// A table in an older layout (`olderLayout`) is repaired by the start alone: the texts of a
// repair not made say so. `backups`, when given, gets the names of the repair's backups.
bool offerRepair(const std::filesystem::path& path, std::string_view what, const std::string& damage,
                 bool indexOutOfStep = false, bool olderLayout = false,
                 std::vector<std::filesystem::path>* backups = nullptr);
// Asks whether a table of no bytes (`what` names it) is to be made anew and does so: the
// empty file is kept as a backup first, then `makeAnew` makes the table as a missing one is
// made and answers what it made. Returns whether it was made anew.
bool offerRenewal(const std::filesystem::path& path, std::string_view what,
                  const std::function<rt::Result<std::string>()>& makeAnew);

// Appends the sample event when the event table shows no record. True when it did; a
// refused write is shown with the server's reason.
bool addSampleEventIfEmpty(const data::DataHost& host);
// Fills an active-event table that holds no active event (no record, or a first visible
// record without a number, or a blank record 1 marked deleted: what a fill cut short after
// its append leaves) from the first visible event. True when it did; a refused write is shown with the
// server's reason, and a record it appended is taken back.
bool fillActiveEventIfEmpty(const data::DataHost& host);
// Takes the event the data folder names as active (the first visible record of the
// active-event table) into the state's event fields, with its master data as the events table
// holds them now (the record's own copy when the events table cannot give them); texts
// trimmed, an empty first or last day becomes today.
void loadActiveEvent(ShellState& state, const data::DataHost& host);

// How a run of the check ended.
enum class CheckEnd {
    Stopped,  // it stopped (scratch folder not writable, data folder not usable): its box said why
    Named,    // it ran to its end and named in a box what it found wrong
    Clean,    // it ran to its end and found nothing to name
};

// The whole check on the main window. It stops when the scratch folder cannot be written
// (the tables of an older layout are held back all the same); when the data folder is not
// reachable, or takes no writes while tables in it do not open, the main window is closed
// too, which ends the program. A backup folder it cannot write is named and the check goes
// on. `repairsDeclined` names the tables (their file names) whose repair the user has just
// declined in the command that runs the check (the reorganisation): they are not offered
// again, and stay read-only as after a "Nein" at the start.
CheckEnd startupCheck(VELMSHELLWINDOW& window, const std::vector<std::string>& repairsDeclined = {});
// The same with why a check stopped, for the command that ran it to say.
struct CheckRun {
    CheckEnd end = CheckEnd::Clean;
    std::string stopReason;    // Stopped: the folder Velm cannot write and the system's reason
    bool programEnds = false;  // Stopped: the main window is closed, the program ends
};
CheckRun checkTables(VELMSHELLWINDOW& window, const std::vector<std::string>& repairsDeclined = {});
// How a command that ran the check sees its end.
events::TablesCheck tablesCheckOf(const CheckRun& run);
// The same; false when the check stopped.
bool runStartupCheck(VELMSHELLWINDOW& window, const std::vector<std::string>& repairsDeclined = {});

// Installs the check, the reorganisation and the data-folder change as services of the
// main window.
void installStartupServices(ShellServices& services);

}  // namespace velm::shell
