#pragma once
// What a command of VelmTables works on: its folder, event and locale, and the tables a
// check (and a repair) takes: without an event those of every event the folder holds.

#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velm::tables {

struct Command {
    std::string verb;
    std::filesystem::path folder;
    std::string eventNumber;
    std::string localeCode;  // names the list catalogue; empty: "Listdef.dbf"
};

// The table's path in the command's folder for the event, or nothing for a table named
// after the event when no event is given.
std::optional<std::filesystem::path> pathFor(const data::tournament::TournamentTable& table,
                                             const Command& command, const std::string& eventNumber);

// The events a check takes: the command's event, or without one every event of the folder
// (the numbers of the event table's records and those that name a per-event table found in
// the folder, "S000000001GEB.DBF"), in order.
std::vector<std::string> checkedEvents(const Command& command);

struct CheckedTable {
    const data::tournament::TournamentTable* table;
    std::filesystem::path path;  // as the table is named; the file may be missing
    std::string eventNumber;     // the event a per-event table is named after; else empty
};

// Every table a check looks at for these events, in the order of the table list: a table
// named after the event once per event, every other table once.
std::vector<CheckedTable> checkedTables(const Command& command, const std::vector<std::string>& events);

// What a create step made besides the table file, as the tool's lines say it: "Index
// aufgebaut, 15 Zeilen"; empty when it made nothing else.
std::string creationDetails(const data::tournament::CreationOutcome& made);

// Said after a table no repair can mend.
inline constexpr const char* kUnrepairableMark = "(kann nicht repariert werden)";

// What makes the table at `file` one of an older layout than its class's (a field fewer or
// narrower, as an older release wrote it): "das Feld X fehlt; ..."; empty for a table of the
// current layout. The repair adapts it.
std::string olderLayoutText(const std::filesystem::path& file, const dbs::TableLayout& layout);
// The same as a table's line says it: "ÄLTERER AUFBAU: das Feld X fehlt".
inline constexpr const char* kOlderLayoutMark = "\xC4LTERER AUFBAU: ";

// A native file or folder name as program text, so that the terminal gets it in its own
// character set as it gets every other text of the tool (and the command it names can be
// pasted back).
std::string shown(const std::filesystem::path& path);

// A message of several lines under a table's line: its further lines indented.
std::string indented(std::string text);

// The closing line of a check: the events it took, or that the folder holds none.
std::string checkedEventsLine(const std::vector<std::string>& events);

}  // namespace velm::tables
