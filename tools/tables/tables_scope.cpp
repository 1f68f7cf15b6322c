/*
 * Turns a command into the events and table paths that the check and the repair walk through, and
 * words the text fragments their output lines share. Callers first get the events from
 * checkedEvents, then hand that same list to checkedTables and finally to checkedEventsLine, so
 * the closing line names the events actually used. Paths are only built here, not tested for
 * existence, so a caller has to look for each file itself.
 */
#include "tables/tables_scope.h"

#include "data/data_host.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"

#include <set>
#include <system_error>

namespace velm::tables {

namespace tt = data::tournament;
namespace fs = std::filesystem;

std::optional<fs::path> pathFor(const tt::TournamentTable& table, const Command& command,
                                const std::string& eventNumber)
{
    if (table.rule == tt::FileRule::PerEvent && eventNumber.empty())
        return std::nullopt;
    // A failure to build the path is reduced to nothing here; its error text does not reach the
    // caller.
    auto path = tt::pathIn(table, command.folder, eventNumber, command.localeCode);
    if (!path)
        return std::nullopt;
    return *path;
}

namespace {

std::set<std::string> eventsOfFolder(const Command& command)
{
    // The set merges numbers found both in the event table and in file names, and gives them their
    // sorted order.
    std::set<std::string> events;
    if (const auto table = tt::pathIn(*tt::findTable("VA"), command.folder, {}))
        if (const auto found = dbs::findFile(*table)) {
            // An event table that does not open or has no VNR field adds no events; the file names
            // below can still supply them.
            dbs::DbServer settings(dbs::OpenSpec{*found, true, true});
            if (settings.isOpen() && settings.FIELDPOS("VNR") != 0)
                for (settings.GOTOP(); !settings.eof(); settings.SKIP(1))
                    if (const std::string number = rt::AllTrim(dbs::asText(settings.FIELDGET("VNR")));
                        data::isValidEventNumber(number))
                        events.insert(number);
        }
    constexpr std::size_t kNumberLength = 10;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(command.folder, error)) {
        const std::string name = rt::Upper(entry.path().filename().string());
        const std::string number = name.substr(0, kNumberLength);
        // "s000000001geb.dbf" is upper-cased and split after ten characters into S000000001 and
        // GEB.DBF; the rest must equal a per-event table's literal, so other files with such a
        // prefix add no event.
        if (name.size() <= kNumberLength || !data::isValidEventNumber(number))
            continue;
        for (const auto& table : tt::tournamentTables())
            if (table.rule == tt::FileRule::PerEvent && name.substr(kNumberLength) == rt::Upper(table.fileLiteral))
                events.insert(number);
    }
    return events;
}

}  // namespace

std::vector<std::string> checkedEvents(const Command& command)
{
    // A given event is taken as it is, even if the folder holds nothing of it.
    if (!command.eventNumber.empty())
        return {command.eventNumber};
    const std::set<std::string> events = eventsOfFolder(command);
    return {events.begin(), events.end()};
}

std::vector<CheckedTable> checkedTables(const Command& command, const std::vector<std::string>& events)
{
    std::vector<CheckedTable> tables;
    for (const auto& table : tt::tournamentTables()) {
        const bool perEvent = table.rule == tt::FileRule::PerEvent;
        // With two events a per-event table gives two entries, with none it gives none; any other
        // table gets one pass either way.
        for (std::size_t i = 0; i < (perEvent ? events.size() : 1); ++i) {
            const std::string event = perEvent ? events[i] : std::string();
            if (const auto path = pathFor(table, command, event))
                tables.push_back({&table, *path, event});
        }
    }
    return tables;
}

std::string creationDetails(const tt::CreationOutcome& made)
{
    std::string details = made.indexBuilt ? "Index aufgebaut" : "";
    if (made.rowsAdded > 0)
        details += (details.empty() ? "" : ", ") + std::to_string(made.rowsAdded) +
                   (made.rowsAdded == 1 ? " Zeile" : " Zeilen");
    return details;
}

std::string olderLayoutText(const std::filesystem::path& file, const dbs::TableLayout& layout)
{
    std::string text;
    for (const std::string& field : dbs::olderLayoutFields(file, layout))
        text += (text.empty() ? "" : "; ") + field;
    return text;
}

std::string shown(const std::filesystem::path& path)
{
    return rt::fromUtf8(path.string());
}

std::string indented(std::string text)
{
    // The search resumes at + 3, past the newline and the two inserted spaces: "a\nb" becomes "a\n
    // b".
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 3))
        text.insert(at + 1, "  ");
    return text;
}

std::string checkedEventsLine(const std::vector<std::string>& events)
{
    // The literal is split after \xFC because the following "f" is a hex digit and would be read
    // as part of the escape.
    std::string line = "Gepr\xFC"
                       "fte Veranstaltungen: ";
    for (std::size_t i = 0; i < events.size(); ++i)
        line += (i ? ", " : "") + events[i];
    if (events.empty())
        line += "keine (der Ordner enth\xE4lt keine Veranstaltung)";
    return line;
}

}  // namespace velm::tables
