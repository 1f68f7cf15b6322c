#include "tables/tables_repair.h"

#include "tables/tables_tool.h"

#include "data/table_messages.h"
#include "data/table_rebuild.h"
#include "data/tournament/repair_advice.h"
#include "platform/dbserver/table_files.h"
#include "platform/dbserver/table_repair.h"
#include "platform/runtime/result.h"
#include "platform/runtime/strings.h"

#include <algorithm>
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
    std::string damage;  // what the full check found; empty when only the index is missing
    std::string older;   // what makes it one of an older layout (olderLayoutText); empty when current
};

// What the check of the whole scope found: the tables to repair (held), the files of no
// bytes, those another program has open, those that cannot even be opened for the repair.
struct Survey {
    std::vector<HeldTable> toRepair;
    std::vector<CheckedTable> empty;
    std::vector<std::string> inUse;
    std::vector<std::string> unopened;
    bool unopenedDamaged = false;  // among them a table too damaged to open
};

// Holds and checks every table present, one after the other; a sound one is let go at
// once. Two classes may name one file ("VI.DBF", "vi.dbf"): it is taken once, with the
// layout of the first.
Survey survey(const Command& command, const std::vector<std::string>& events)
{
    Survey found;
    std::set<fs::path> seen;
    for (const auto& [table, path, event] : checkedTables(command, events)) {
        const auto file = dbs::findFile(path);
        if (!file || !seen.insert(*file).second)
            continue;
        // A file of no bytes is no table to hold; nobody can have it open as one.
        if (dbs::isEmptyFile(*file)) {
            found.empty.push_back({table, *file, event});
            continue;
        }
        const std::string name = shown(file->filename());
        auto held = dbs::TableRepair::hold(*file);
        if (!held) {
            if (held.is(rt::ErrorKind::InUse) || held.is(rt::ErrorKind::Locked))
                found.inUse.push_back(name);
            else
                found.unopened.push_back(name + ": " + indented(held.error()));
            found.unopenedDamaged = found.unopenedDamaged || held.is(rt::ErrorKind::Damaged);
            continue;
        }
        auto fault = held->fault();
        std::string older = olderLayoutText(*file, table->layout());
        if (!fault)
            found.unopened.push_back(name + ": " + indented(fault.error()));
        else if (!fault->empty() || !older.empty() || held->lacksIndex(table->layout()))
            found.toRepair.push_back({table, std::move(*held), *fault, std::move(older)});
    }
    return found;
}

// The backups ("*.bak") in the folder, by name: the closing line names the folder only when
// the run has left backups there.
std::set<std::string> backupsIn(const fs::path& folder)
{
    std::set<std::string> backups;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (const std::string name = entry.path().filename().string(); rt::Upper(name).ends_with(".BAK"))
            backups.insert(name);
    return backups;
}

// Whether a table is sound after its repair, as its full check (`fault`) finds it; names it
// in `err` when it is not.
bool soundAfterRepair(const std::string& name, const rt::Result<std::string>& fault, std::ostream& err)
{
    if (fault && fault->empty())
        return true;
    err << name << ": nach der Reparatur weiter besch\xE4"
                   "digt: "
        << indented(fault ? *fault : fault.error()) << '\n';
    return false;
}

// Makes a table of no bytes anew as create makes a missing one (with the rows it puts into a
// new one), after its backup; one line says what was done. A table this program does not
// create is left as it is. Whether the table is sound afterwards.
bool renewEmpty(const Command& command, const CheckedTable& empty, std::ostream& out, std::ostream& err)
{
    const std::string name = shown(empty.path.filename());
    if (empty.table->creation == tt::TableCreation::Never) {
        err << name << ": ist leer (0 Byte); diese Tabelle legt das Turnierprogramm an, nicht dieses Programm "
                    << kUnrepairableMark << '\n';
        return false;
    }
    auto report = dbs::renewEmptyTable(empty.path, [&]() -> rt::Result<std::string> {
        auto made = tt::createIfMissing(*empty.table, command.folder, empty.eventNumber);
        if (!made)
            return made.failure();
        const std::string details = creationDetails(*made);
        return std::string("neu angelegt, wie create eine fehlende Tabelle anlegt") +
               (details.empty() ? "" : " (" + details + ")");
    });
    if (!report) {
        err << name << ": kann nicht neu angelegt werden: " << indented(report.error()) << '\n';
        return false;
    }
    out << *report << '\n';
    auto held = dbs::TableRepair::hold(empty.path);
    return soundAfterRepair(name, held ? held->fault() : rt::Result<std::string>(held.failure()), err);
}

// The fields the table at `path` holds beyond `layout`, for the line that says they stay.
std::string fieldsBeyond(const dbs::TableLayout& kept, const dbs::TableLayout& layout)
{
    std::string names;
    for (const dbs::FieldDef& field : kept.fields)
        if (!layout.field(field.name))
            names += (names.empty() ? "" : ", ") + field.name;
    return names;
}

// Brings a table of an older layout into its class's layout: its files are backed up first
// (unless the repair before has just backed them up as found), every row is carried over
// with every field and width the table holds (the layout's fields it lacked are added blank,
// those beyond the layout stay, rows marked deleted stay marked), and its index is built;
// one line says what was done. A value that cannot be kept stops it before anything is
// written. Whether the table is sound afterwards.
bool adapt(const Command& command, HeldTable& held, bool backedUp, std::ostream& out, std::ostream& err)
{
    const fs::path path = held.repair.path();
    const std::string name = shown(path.filename());
    const dbs::TableLayout& layout = held.table->layout();
    {
        const dbs::TableRepair released(std::move(held.repair));  // the rebuild holds the table itself
    }
    const auto kept = data::keepingLayout(path, layout);
    if (!kept) {
        err << name << ": kann nicht angepasst werden: " << indented(kept.error()) << '\n';
        return false;
    }
    data::RebuildRequest request{path, &*kept, {}, {}};
    request.keepDeleted = true;
    request.backUp = !backedUp;
    auto rebuilt = data::rebuildTable(request);
    if (!rebuilt) {
        err << name << ": kann nicht angepasst werden: " << indented(rebuilt.error()) << '\n';
        // A value the layout cannot hold whole is the user's to mend.
        if (rebuilt.is(rt::ErrorKind::Invalid))
            err << "  " << indented(tt::folderValueAdvice(command.folder)) << '\n';
        return false;
    }
    if (auto indexed = dbs::ensureTable(path, *kept); !indexed) {
        err << name << ": angepasst, aber der Index kann nicht aufgebaut werden: " << indented(indexed.error())
            << '\n';
        return false;
    }
    out << name << ": an den aktuellen Aufbau angepasst (bisher: " << held.older << "), "
        << rebuilt->records << " Datens\xE4tze \xFC" "bernommen";
    if (rebuilt->deletedKept > 0)
        out << " (davon " << rebuilt->deletedKept << " als gel\xF6scht markiert)";
    if (const std::string beyond = fieldsBeyond(*kept, layout); !beyond.empty())
        out << ", die Felder au\xDF" "erhalb des Aufbaus behalten (" << beyond << ")";
    out << ", Index aufgebaut; ";
    if (rebuilt->backups.empty())
        out << "die Tabelle wie vorgefunden ist oben gesichert";
    else {
        out << "gesichert als";
        for (const fs::path& backup : rebuilt->backups)
            out << ' ' << shown(backup.filename());
    }
    out << '\n';
    auto again = dbs::TableRepair::hold(path);
    return soundAfterRepair(name, again ? again->fault() : rt::Result<std::string>(again.failure()), err);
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
        err << line << " " << kUnrepairableMark << '\n';
    if (found.unopenedDamaged)
        err << data::unrepairableTableAdvice(shown(command.folder)) << '\n';
    // A repair or adaptation that was refused leaves no backup behind, one that failed midway
    // may: the closing line goes by the backups that are there.
    const std::set<std::string> backupsBefore = backupsIn(command.folder);
    for (const CheckedTable& empty : found.empty)
        if (!renewEmpty(command, empty, out, err))
            result = kExitTableFault;
    for (HeldTable& held : found.toRepair) {
        const std::string name = shown(held.repair.path().filename());
        // A table of an older layout that is otherwise whole is adapted; its index comes with
        // the adaptation. A damaged one is repaired first.
        if (!held.older.empty() && held.damage.empty()) {
            if (!adapt(command, held, false, out, err))
                result = kExitTableFault;
            continue;
        }
        auto report = held.repair.repair(held.table->layout());
        if (!report) {
            err << name << ": kann nicht repariert werden: " << indented(report.error()) << '\n';
            result = kExitTableFault;
            continue;
        }
        out << *report << '\n';
        if (!held.older.empty()) {
            if (!adapt(command, held, true, out, err))
                result = kExitTableFault;
        } else if (!soundAfterRepair(name, held.repair.fault(), err))
            result = kExitTableFault;
    }
    const std::set<std::string> backupsAfter = backupsIn(command.folder);
    const bool backedUp = std::any_of(backupsAfter.begin(), backupsAfter.end(), [&](const std::string& name) {
        return !backupsBefore.contains(name);
    });
    if (!backedUp)
        // A table that could not even be held for its check, or a table of no bytes this
        // program does not make, is no sound one: the lines above name it, and nothing was
        // changed.
        out << (result == kExitDone ? "Keine Tabelle musste repariert werden; es wurde nichts ge\xE4ndert.\n"
                                    : "Es wurde nichts ge\xE4ndert.\n");
    else
        out << "Die Sicherungen (*.bak) liegen neben den Tabellen im Ordner " << shown(command.folder) << ".\n";
    out << checkedEventsLine(events) << '\n';
    return result;
}

}  // namespace velm::tables
