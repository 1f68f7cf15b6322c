#include "tables/tables_repair.h"

#include "tables/tables_tool.h"

#include "platform/dbserver/table_files.h"
#include "platform/dbserver/table_repair.h"

#include <set>
#include <vector>

namespace velm::tables {
namespace {

namespace tt = data::tournament;
namespace fs = std::filesystem;

// A table the check found wrong, held from the check to its repair.
struct HeldTable {
    const tt::TournamentTable* table;
    dbs::TableRepair repair;
};

// What the check of the whole scope found: the tables to repair (held), those another
// program has open, those that cannot even be opened for the repair.
struct Survey {
    std::vector<HeldTable> toRepair;
    std::vector<std::string> inUse;
    std::vector<std::string> unopened;
};

// Holds and checks every table present, one after the other; a sound one is let go at
// once. Two classes may name one file ("VI.DBF", "vi.dbf"): it is taken once, with the
// layout of the first.
Survey survey(const Command& command, const std::vector<std::string>& events)
{
    Survey found;
    std::set<fs::path> seen;
    for (const auto& [table, path] : checkedTables(command, events)) {
        const auto file = dbs::findFile(path);
        if (!file || !seen.insert(*file).second)
            continue;
        const std::string name = file->filename().string();
        auto held = dbs::TableRepair::hold(*file);
        if (!held) {
            if (held.is(rt::ErrorKind::InUse) || held.is(rt::ErrorKind::Locked))
                found.inUse.push_back(name);
            else
                found.unopened.push_back(name + ": " + indented(held.error()));
            continue;
        }
        auto fault = held->fault();
        if (!fault)
            found.unopened.push_back(name + ": " + indented(fault.error()));
        else if (!fault->empty() || held->lacksIndex(table->layout()))
            found.toRepair.push_back({table, std::move(*held)});
    }
    return found;
}

}  // namespace

int repairTables(const Command& command, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string> events = checkedEvents(command);
    Survey found = survey(command, events);
    if (!found.inUse.empty()) {
        err << "Es wird nichts repariert, denn ein anderes Programm hat diese Tabellen ge\xF6"
               "ffnet:\n";
        for (const std::string& name : found.inUse)
            err << "  " << name << '\n';
        err << "Es wurde nichts ge\xE4ndert. Beenden Sie die Programme, die den Ordner benutzen (auch an "
               "anderen Arbeitspl\xE4tzen), und rufen Sie die Reparatur erneut auf.\n";
        return kExitRefused;
    }
    int result = found.unopened.empty() ? kExitDone : kExitTableFault;
    for (const std::string& line : found.unopened)
        err << line << " (kann nicht repariert werden)\n";
    for (HeldTable& held : found.toRepair) {
        const std::string name = held.repair.path().filename().string();
        auto report = held.repair.repair(held.table->layout());
        if (!report) {
            err << name << ": kann nicht repariert werden: " << indented(report.error()) << '\n';
            result = kExitTableFault;
            continue;
        }
        out << *report << '\n';
        auto fault = held.repair.fault();
        if (!fault || !fault->empty()) {
            err << name << ": nach der Reparatur weiter besch\xE4"
                           "digt: "
                << indented(fault ? *fault : fault.error()) << '\n';
            result = kExitTableFault;
        }
    }
    if (found.toRepair.empty())
        // A table that could not even be held for its check is no sound one: the lines above
        // name it, and nothing was changed.
        out << (found.unopened.empty() ? "Keine Tabelle musste repariert werden; es wurde nichts ge\xE4ndert.\n"
                                       : "Es wurde nichts ge\xE4ndert.\n");
    else
        out << "Die Sicherungen (*.bak) liegen neben den Tabellen im Ordner " << command.folder.string() << ".\n";
    out << checkedEventsLine(events) << '\n';
    return result;
}

}  // namespace velm::tables
