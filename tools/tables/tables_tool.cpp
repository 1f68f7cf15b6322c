#include "tables/tables_tool.h"

#include "tables/tables_repair.h"
#include "tables/tables_scope.h"

#include "data/data_host.h"
#include "data/table_messages.h"
#include "data/tournament/competition_key.h"
#include "data/tournament/localisation_tables.h"
#include "data/tournament/repair_advice.h"
#include "data/tournament/team_number.h"
#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

namespace velm::tables {
namespace {

namespace tt = data::tournament;
namespace fs = std::filesystem;


const char* const kUsageText =
    "Aufruf: VelmTables list|check|create|repair|sample ORDNER [--event S000000001] [--locale DE]\n"
    "  list    zeigt alle Turniertabellen\n"
    "  check   pr\xFC"
    "ft die vorhandenen Tabellen, ohne etwas zu \xE4ndern\n"
    "  create  legt fehlende Tabellen an, die das Programm anlegt\n"
    "  repair  repariert, was check findet, passt Tabellen \xE4lteren Aufbaus an und baut\n"
    "          fehlende Indexdateien auf: nur wenn\n"
    "          kein anderes Programm eine der Tabellen ge\xF6"
    "ffnet hat; jede Tabelle wird\n"
    "          vorher gesichert (DATEI.1.bak, DATEI.2.bak, ...)\n"
    "  sample  f\xFCllt einen leeren Ordner mit allen Tabellen und Beispielzeilen\n"
    "          (ohne --event f\xFCr die Veranstaltung S000000001); einen fehlenden Ordner\n"
    "          legt es an, wenn der \xFC"
    "bergeordnete vorhanden ist\n";

// The event a sample folder is filled for when the command line names none.
const char* const kSampleEventNumber = "S000000001";

// What makes the event of a sample folder one that Velm and VelmTurnier work on.
std::string sampleEventAdvice(const std::string& event)
{
    return "Velm f\xFChrt die Veranstaltung " + event + " erst, wenn sie dort unter \"Stammdaten\" -> "
           "\"Veranstaltung\" mit \"Neue Veranstaltung\" und der Nummer " + event +
           " angelegt und aktiviert ist; dann arbeitet VelmTurnier mit diesen Tabellen.";
}

std::optional<Command> parse(const std::vector<std::string>& args)
{
    if (args.size() < 2 || args.size() % 2 != 0)
        return std::nullopt;
    Command command{args[0], args[1], {}, {}};
    if (command.verb != "list" && command.verb != "check" && command.verb != "create" &&
        command.verb != "repair" && command.verb != "sample")
        return std::nullopt;
    for (std::size_t i = 2; i < args.size(); i += 2) {
        if (args[i] == "--event" && data::isValidEventNumber(args[i + 1]))
            command.eventNumber = args[i + 1];
        else if (args[i] == "--locale" && tt::listDefinitionFileName(args[i + 1]))
            command.localeCode = args[i + 1];
        else
            return std::nullopt;
    }
    if (command.verb == "sample" && command.eventNumber.empty())
        command.eventNumber = kSampleEventNumber;
    return command;
}

const char* creationText(const tt::TournamentTable& table)
{
    switch (table.creation) {
    case tt::TableCreation::FeeCapture: return "angelegt von der Geb\xFChrenerfassung";
    case tt::TableCreation::OwnServer: return "angelegt von seinem Server";
    case tt::TableCreation::Anew:
        return "bei jedem \xD6"
               "ffnen neu angelegt";
    case tt::TableCreation::Never: break;
    }
    return table.fixtureLayout ? "nur ge\xF6"
                                 "ffnet (Testlayout)"
                               : "nur ge\xF6"
                                 "ffnet";
}

std::optional<fs::path> pathOf(const tt::TournamentTable& table, const Command& command)
{
    return pathFor(table, command, command.eventNumber);
}

int list(const Command& command, std::ostream& out)
{
    for (const auto& table : tt::tournamentTables()) {
        const auto path = pathOf(table, command);
        const std::string name =
            path ? shown(path->filename()) : std::string("<Veranstaltung>") + table.fileLiteral;
        const char* presence = !path ? "" : dbs::findFile(*path) ? "  vorhanden" : "  fehlt";
        out << table.className << "  " << name << "  " << creationText(table) << presence << '\n';
    }
    return kExitDone;
}

const char* const kDamagedText = "BESCH\xC4"
                                 "DIGT: ";

// What a table's line says when it is not sound, and whether no repair can mend it.
struct Fault {
    std::string text;  // empty when the table is sound
    bool unrepairable = false;
    bool damaged = false;  // the repair mends it
    bool older = false;    // the repair adapts it
};

// Opens the table read-only as every station does and looks at it as Velm's start-up check
// looks at its own tables: a damaged table, a missing index, an index out of step with its
// records (rows another dBase tool appended, key fields it changed in place), and a layout
// older than `layout` (which VelmTurnier does not write until the repair adapts it). A table
// too damaged to open (not one of no bytes, which the repair makes anew) cannot be repaired.
Fault faultOf(const fs::path& table, const dbs::TableLayout& layout)
{
    dbs::DbServer server(dbs::OpenSpec{table, true, true});
    if (!server.isOpen()) {
        if (server.statusKind() != rt::ErrorKind::Damaged)
            return {indented("FEHLER: " + server.STATUS())};
        if (dbs::isEmptyFile(table))
            return {indented(kDamagedText + server.STATUS()), false, true};
        return {indented(kDamagedText + server.STATUS() + " " + kUnrepairableMark), true};
    }
    const auto checked = server.checkForDamage();
    if (!checked)
        return {indented("FEHLER: " + checked.error())};
    const std::string fields = olderLayoutText(table, layout);
    const std::string older = fields.empty() ? std::string() : kOlderLayoutMark + fields;
    if (!checked->sound())
        return {indented(kDamagedText + checked->damage + (older.empty() ? "" : "\n" + older)), false, true,
                !older.empty()};
    if (!older.empty())
        return {older, false, false, true};
    return {};
}

// Reports one table OK, damaged, older or missing; what is wrong with it.
Fault checkTable(const fs::path& path, const dbs::TableLayout& layout, std::ostream& out)
{
    const auto found = dbs::findFile(path);
    if (!found) {
        out << shown(path.filename()) << ": fehlt\n";
        return {};
    }
    Fault fault = faultOf(*found, layout);
    out << shown(found->filename()) << ": " << (fault.text.empty() ? "OK" : fault.text) << '\n';
    return fault;
}

// What the tables named so far need: the repair, or (too damaged to open) a sound copy.
struct FaultTally {
    bool repairable = false;
    bool unrepairable = false;
    bool older = false;

    // Notes the fault; true when there is one.
    bool note(const Fault& fault)
    {
        if (fault.text.empty())
            return false;
        repairable = repairable || fault.damaged;
        older = older || fault.older;
        unrepairable = unrepairable || fault.unrepairable;
        return true;
    }
};

// The way on after the tables' lines: the command that repairs them, and for one no repair
// mends the advice to replace its files.
void adviseOn(const FaultTally& tally, const Command& command, std::ostream& out)
{
    if (tally.repairable)
        out << tt::folderRepairAdvice(command.folder) << '\n';
    if (tally.older)
        out << tt::folderAdaptationAdvice(command.folder) << '\n';
    if (tally.unrepairable)
        out << data::unrepairableTableAdvice(shown(command.folder)) << '\n';
}

// The competitions a sound competitions table (PR.DBF, PR1.DBF) holds more than once under one
// number, a line each under the table's; true when there is one.
bool nameDoubledCompetitions(const CheckedTable& checked, std::ostream& out)
{
    const std::string_view name = checked.table->className;
    if (name != "PR" && name != "PR1")
        return false;
    const auto found = dbs::findFile(checked.path);
    if (!found)
        return false;
    dbs::DbServer table(dbs::OpenSpec{*found, true, true});
    if (!table.isOpen())
        return false;
    const std::vector<tt::DoubledCompetition> doubled = tt::doubledCompetitions(table);
    for (const tt::DoubledCompetition& competition : doubled)
        out << "  DOPPELT: " << tt::doubledCompetitionText(competition, shown(found->filename())) << '\n';
    return !doubled.empty();
}

// The teams of one competition a sound starters or team results table holds under two forms
// of their number ("1 " beside "01"), or in two rows of the team results, a line each under
// the table's; true when there is one.
bool nameTeamsInTwoForms(const CheckedTable& checked, std::ostream& out)
{
    const std::string_view name = checked.table->className;
    const bool starters = name == "VAPR";
    if (!starters && name != "MSERGEBNIS")
        return false;
    const auto found = dbs::findFile(checked.path);
    if (!found)
        return false;
    dbs::DbServer table(dbs::OpenSpec{*found, true, true});
    if (!table.isOpen() || table.FIELDPOS("MANUM") <= 0)
        return false;
    const std::vector<tt::TeamInTwoForms> teams =
        tt::teamsInTwoForms(table, starters ? "PRNUM" : "PRNR", "ABTEILUNG", !starters);
    for (const tt::TeamInTwoForms& team : teams)
        out << "  DOPPELT: " << tt::teamInTwoFormsText(team, shown(found->filename())) << '\n';
    return !teams.empty();
}

int check(const Command& command, std::ostream& out)
{
    const std::vector<std::string> events = checkedEvents(command);
    int result = kExitDone;
    FaultTally tally;
    bool doubled = false;
    bool teamsDoubled = false;
    // Two classes may name one file ("VI.DBF", "vi.dbf"): it is checked and listed once.
    std::set<std::string> listed;
    for (const auto& checked : checkedTables(command, events)) {
        const auto found = dbs::findFile(checked.path);
        if (!listed.insert(found ? found->string() : rt::Upper(checked.path.string())).second)
            continue;
        if (tally.note(checkTable(checked.path, checked.table->layout(), out)))
            result = kExitTableFault;
        else if (nameDoubledCompetitions(checked, out)) {
            result = kExitTableFault;
            doubled = true;
        } else if (nameTeamsInTwoForms(checked, out)) {
            result = kExitTableFault;
            teamsDoubled = true;
        }
    }
    adviseOn(tally, command, out);
    if (doubled)
        out << tt::kDoubledCompetitionAdvice << '\n';
    if (teamsDoubled)
        out << tt::kTeamInTwoFormsAdvice << '\n';
    out << checkedEventsLine(events) << '\n';
    return result;
}

// A few rows beyond the default and seed rows, so a sample folder shows an event that every
// command of VelmTurnier can work on: its settings record (15.03.-17.03.2024), a dressage
// competition 5 of one judge and a jumping competition 12, each with its details and its
// starters ridden (marks, times and faults entered, the results not yet computed), the three
// riders with their horses (the first entered for competition 5 alone), and a bank. The
// federation's ids stay empty, as before an event's first entry file: the entry import takes
// a file of any show, and the international result export names the id it needs.
rt::Status addSampleRows(const Command& command)
{
    if (command.eventNumber.empty())
        return {};
    auto vnr = tt::competitionEventKey(command.eventNumber);
    if (!vnr)
        return vnr.failure();
    const std::string event = command.eventNumber;
    const data::SeedRow settings{{"VNR", event},         {"BEGINN", "20240315"}, {"DAUER", "3"},
                                 {"ORT", "Musterstadt"}, {"CURRENCY", "EUR"},    {"CHECKNO", "0000000001"}};
    // PRUEF holds two characters per competition: "01" in the fifth slot, and in the twelfth.
    const std::string inFive = "0000000001";
    const std::string inFiveAndTwelve = inFive + std::string(12, '0') + "01";
    // A starter ready to start ("\x11", as the tournament program keeps start readiness).
    const auto starter = [](const char* competition, const char* head, const char* rider, const char* name,
                            const char* horse, data::SeedRow ridden) {
        ridden.insert(ridden.end(), {{"PRNUM", competition},
                                     {"ABTEILUNG", " "},
                                     {"KOPFNR", head},
                                     {"RPNR", rider},
                                     {"NAME", name},
                                     {"STARTNAM", name},
                                     {"PFNAM", horse},
                                     {"SBEREIT", "\x11"}});
        return ridden;
    };
    const auto rider = [](const char* number, const char* name, const char* search, const std::string& entries) {
        return data::SeedRow{{"RPNR", number},       {"NAME", name},     {"RTSUCH", search},
                             {"PLZ", "12345"},       {"ORT", "Musterstadt"}, {"FEINAT", "GER"},
                             {"PRUEF", entries}};
    };
    const auto horse = [](const char* head, const char* name, const char* search, const char* rider,
                          const char* key, const char* iso) {
        return data::SeedRow{{"KOPFNR", head}, {"PFNAM", name}, {"PFSUCH", search},
                             {"RPNR", rider},  {"PFSCHL", key}, {"ISOSCHL", iso}};
    };
    const std::pair<const char*, std::vector<data::SeedRow>> samples[] = {
        {"VA", {settings}},
        {"VAA", {settings}},
        {"PR",
         {{{"VNR", *vnr},
           {"PRNR", "05"},
           {"ABTLG", " "},
           {"PRFBEZ",
            "Dressurpr\xFC"
            "fung Kl. A"},
           {"NENNGELD", "15.00"}},
          {{"VNR", *vnr},
           {"PRNR", "12"},
           {"ABTLG", " "},
           {"PRFBEZ",
            "Springpr\xFC"
            "fung Kl. L"},
           {"NENNGELD", "15.00"}}}},
        // The kind of each competition (PRART), with what its computation asks first.
        {"PR1",
         {{{"VNR", *vnr}, {"PRNR", "05"}, {"ABTLG", " "}, {"PRART", "DS "}, {"ANZRI", "1"}, {"AUFGABE", "A5"},
           {"MAXPKT1", "10"}},
          {{"VNR", *vnr}, {"PRNR", "12"}, {"ABTLG", " "}, {"PRART", "SP "}}}},
        {"RT",
         {rider("1234567", "Muster,Anna", "MUSTER,ANNA", inFive),
          rider("1234570", "Beispiel,Bernd", "BEISPIEL,BERND", inFiveAndTwelve),
          rider("1234571", "Probe,Clara", "PROBE,CLARA", inFiveAndTwelve)}},
        {"PF",
         {horse("0001", "Fridolin", "FRIDOLIN", "1234567", "1234567890", "276000000000001"),
          horse("0011", "Gustav", "GUSTAV", "1234570", "1234567891", "276000000000002"),
          horse("0012", "Hera", "HERA", "1234571", "1234567892", "276000000000003")}},
        {"VAPR",
         {starter("05", "0001", "1234567", "Muster,Anna", "Fridolin", {{"DRE_H", "7.5"}}),
          starter("05", "0011", "1234570", "Beispiel,Bernd", "Gustav", {{"DRE_H", "6.8"}}),
          starter("05", "0012", "1234571", "Probe,Clara", "Hera", {{"DRE_H", "7.1"}}),
          starter("12", "0011", "1234570", "Beispiel,Bernd", "Gustav", {{"ZEIT1", "68.40"}, {"FEHLER", "0"}}),
          starter("12", "0012", "1234571", "Probe,Clara", "Hera", {{"ZEIT1", "71.05"}, {"FEHLER", "4"}})}},
        {"BANKEN", {{{"BLZ", "12345678"}, {"ORT", "Musterstadt"}, {"KBZ", "Musterbank"}}}},
    };
    for (const auto& [className, rows] : samples) {
        auto path = tt::pathIn(*tt::findTable(className), command.folder, command.eventNumber);
        if (!path)
            return path.failure();
        dbs::DbServer table(dbs::OpenSpec{*path});
        if (!table.isOpen())
            return rt::fail(table.statusKind(), table.STATUS());
        if (auto status = data::appendRows(table, rows); !status)
            return status;
        if (!table.UNLOCK())
            return rt::fail(table.statusKind(), table.STATUS());
    }
    return {};
}

// One table of the create step: made when missing, its index built when it lacks one, and
// named when it is there but damaged (left for the repair). kExitDone, or kExitTableFault.
int createTable(const tt::TournamentTable& table, const fs::path& path, const Command& command, std::ostream& out,
                std::ostream& err, bool everyTable, FaultTally& tally)
{
    // The tool leaves a scratch table that is there as it is; only an open empties it.
    if (table.creation == tt::TableCreation::Anew && dbs::findFile(path)) {
        out << shown(path.filename()) << ": vorhanden\n";
        return kExitDone;
    }
    auto made = everyTable ? tt::createFromLayout(table, command.folder, command.eventNumber)
                           : tt::createIfMissing(table, command.folder, command.eventNumber);
    const std::string name = shown(path.filename());
    if (!made) {
        err << name << ": " << made.error() << '\n';
        return kExitTableFault;
    }
    int result = kExitDone;
    out << name << ": " << (made->tableCreated ? "angelegt" : "vorhanden");
    if (const std::string details = creationDetails(*made); !details.empty())
        out << ", " << details;
    // A table that is there but damaged (its index lost, say) or of an older layout is left
    // for the repair.
    if (!made->tableCreated)
        if (const auto found = dbs::findFile(path))
            if (const Fault fault = faultOf(*found, table.layout()); tally.note(fault)) {
                out << ", " << fault.text;
                result = kExitTableFault;
            }
    out << '\n';
    return result;
}

// A table this program does not create (the starters, the team results): when it is there
// but damaged, without its index or of an older layout, it is named and left for the repair (kExitTableFault);
// otherwise nothing is said of it.
int lookAtTable(const tt::TournamentTable& table, const fs::path& path, std::ostream& out, FaultTally& tally)
{
    const auto found = dbs::findFile(path);
    if (!found)
        return kExitDone;
    const Fault fault = faultOf(*found, table.layout());
    if (!tally.note(fault))
        return kExitDone;
    out << shown(found->filename()) << ": vorhanden, " << fault.text << '\n';
    return kExitTableFault;
}

int create(const Command& command, std::ostream& out, std::ostream& err, bool everyTable)
{
    int result = kExitDone;
    FaultTally tally;
    // Every way out names the repair of the damaged tables it named.
    for (const auto& table : tt::tournamentTables()) {
        if (!everyTable && table.creation == tt::TableCreation::Never) {
            if (const auto path = pathOf(table, command))
                result = std::max(result, lookAtTable(table, *path, out, tally));
            continue;
        }
        if (const auto path = pathOf(table, command))
            result = std::max(result, createTable(table, *path, command, out, err, everyTable, tally));
    }
    if (!command.eventNumber.empty() || everyTable) {
        adviseOn(tally, command, out);
        return result;
    }
    // Without an event the tables of every event the folder holds are looked at too, as
    // "check" takes them: those that are there get a missing index and are named when
    // damaged; missing ones are counted, for "create --event" to make.
    for (const std::string& event : checkedEvents(command)) {
        Command forEvent = command;
        forEvent.eventNumber = event;
        int missing = 0;
        for (const auto& table : tt::tournamentTables()) {
            if (pathOf(table, command))
                continue;
            const auto path = pathOf(table, forEvent);
            if (!path)
                continue;
            if (table.creation == tt::TableCreation::Never) {
                result = std::max(result, lookAtTable(table, *path, out, tally));
                continue;
            }
            if (!dbs::findFile(*path)) {
                ++missing;
                continue;
            }
            result = std::max(result, createTable(table, *path, forEvent, out, err, false, tally));
        }
        if (missing > 0)
            out << event << ": " << missing << " Tabellen der Veranstaltung fehlen; anlegen mit \"VelmTables "
                "create " << shown(command.folder) << " --event " << event << "\"\n";
    }
    adviseOn(tally, command, out);
    return result;
}

// Why the folder cannot serve the command, or nothing: sample fills a new folder (in a
// folder that is there) or an empty one, every other command works on a folder that is
// there.
std::optional<std::string> folderRefusal(const Command& command)
{
    const std::string name = shown(command.folder);
    std::error_code error;
    const fs::file_status status = fs::status(command.folder, error);
    if (!fs::exists(status)) {
        if (command.verb != "sample")
            return "Der Ordner " + name + " ist nicht vorhanden.";
        fs::path full = fs::absolute(command.folder, error).lexically_normal();
        if (!full.has_filename())
            full = full.parent_path();  // "NEU/" names the folder NEU
        const fs::path parent = full.parent_path();
        if (!fs::is_directory(parent, error))
            return "Der Ordner " + name + " kann nicht angelegt werden: der Ordner " + shown(parent) +
                   " ist nicht vorhanden.";
        return std::nullopt;
    }
    if (!fs::is_directory(status))
        return name + " ist kein Ordner.";
    if (command.verb == "sample" && !fs::is_empty(command.folder, error))
        return "Der Ordner " + name + " ist nicht leer.";
    return std::nullopt;
}

}  // namespace

int runTablesTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const auto command = parse(args);
    if (!command) {
        err << kUsageText;
        return kExitRefused;
    }
    if (const auto refusal = folderRefusal(*command)) {
        err << *refusal << '\n' << kUsageText;
        return kExitRefused;
    }
    if (command->verb == "list")
        return list(*command, out);
    if (command->verb == "check")
        return check(*command, out);
    if (command->verb == "repair")
        return repairTables(*command, out, err);
    if (command->verb == "sample") {
        if (auto status = rt::makeFolder(command->folder); !status) {
            err << status.error() << '\n';
            return kExitTableFault;
        }
        const int result = create(*command, out, err, true);
        if (auto status = addSampleRows(*command); !status) {
            err << status.error() << '\n';
            return kExitTableFault;
        }
        // Velm's first start in the folder makes its own sample event the active one; any
        // other event is worked on only once Velm lists it.
        if (command->eventNumber != kSampleEventNumber)
            out << sampleEventAdvice(command->eventNumber) << '\n';
        return result;
    }
    return create(*command, out, err, false);
}

}  // namespace velm::tables
