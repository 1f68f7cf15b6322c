#pragma once
// How a damaged tournament table is repaired, for the messages that name one: Velm's
// start-up check does not take the tournament tables; the command "VelmTables repair" on
// the table's folder does.

#include "platform/runtime/result.h"

#include <filesystem>
#include <string>

namespace velm::dbs {
class DbServer;
}

namespace velm::data::tournament {

// The sentence that tells the user to run the repair on the folder of `tableFile`.
std::string repairAdvice(const std::filesystem::path& tableFile);
// The same for the damaged tables of a whole folder, as the tables tool names them.
std::string folderRepairAdvice(const std::filesystem::path& folder);
// The same for the tables of an older layout of a whole folder, which the repair adapts.
std::string folderAdaptationAdvice(const std::filesystem::path& folder);
// The way on after an adaptation of a table in the folder refused a value its new layout
// cannot hold whole: the value mended (or a copy put back whose values fit), then the repair.
std::string folderValueAdvice(const std::filesystem::path& folder);

// Why no writes go into the tournament table `tableFile`, which an older release left in an
// older layout without its index: the repair on its folder adapts it (a backup first). The
// refusal has the kind ReadOnly; the table messages give its reason as it stands.
rt::Error olderLayoutRefusal(const std::filesystem::path& tableFile);

// The way on from a table of the tournament program that is not in the data folder: VelmTurnier
// makes none of them, the tournament program or a sample folder does. A sample folder holds no
// table of Velm's, which "Datenpfad ändern" asks for: Velm.ini names it, and Velm's next start
// adds its own tables and makes the sample event the active one.
inline constexpr const char* kTournamentTablesWay =
    "Erfassen Sie die Veranstaltung mit ihren Pr\xFC"
    "fungen und Startern im Turnierprogramm, oder lassen Sie "
    "\"VelmTables sample\" in einem neuen Ordner eine Beispielveranstaltung anlegen, tragen Sie diesen Ordner, "
    "w\xE4hrend weder Velm noch VelmTurnier l\xE4uft, in \"Velm.ini\" im Abschnitt [Datei] hinter "
    "\"DataFiles=\" ein und starten Sie Velm einmal: Velm legt dort seine eigenen Tabellen an und macht die "
    "Beispielveranstaltung zur aktiven.";

// What the user does about the table of `server`: run the repair on a table that opened
// damaged or is a file of no bytes; replace one too damaged to open, which no repair mends.
// Empty when the table is not damaged.
std::string damageAdvice(const dbs::DbServer& server);

// The refusal of a command of VelmTurnier, before it asks anything, whose table (as the command
// opened it) is damaged by the one look for damage every check takes (data/table_damage.h):
// the table named with what is wrong and the repair on its folder, or for a table too damaged
// to open the advice to replace its files. Success when the table serves, and when it did not
// open for another reason (the command names that one).
rt::Status refuseDamagedTable(dbs::DbServer& server);

}  // namespace velm::data::tournament
