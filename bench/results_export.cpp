// Result computation and the international result export of one jumping event: 2,000
// starters in 20 competitions (two of them team competitions) are computed and written as
// one jumping document (target: under 0.5 s for the whole job).

#include "data/tournament/competition_tables.h"
#include "data/tournament/event_horse_table.h"
#include "data/tournament/event_rider_table.h"
#include "data/tournament/event_tables.h"
#include "data/tournament/team_tables.h"
#include "exchange/result_export.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "scratch_folder.h"
#include "tournament/results/competition_run.h"
#include "tournament/results/jumping_result.h"
#include "velm_benchmark.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include "require.h"

using velm::bench::require;

namespace {

using namespace velm;

// Both counts are bound by field widths: the competition number has two digits, and the running
// starter number, up to 20 * 100 = 2,000, has to fit the four characters of KOPFNR.
constexpr int kCompetitions = 20;
constexpr int kStartersPerCompetition = 100;

// The layout is taken by value, so the new file name goes into a copy and the layout the caller
// passed stays as it was.
dbs::TableLayout named(dbs::TableLayout layout, const char* fileName)
{
    layout.fileName = fileName;
    return layout;
}

const dbs::TableLayout& startersLayout()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const dbs::TableLayout layout = [] {
        // The order of the two tags matters, since SETORDER picks them by position: 1 sorts a
        // competition's starters by KOPFNR and RPNR, 2 by ERGVISUMME. Both keys begin with PRNUM.
        dbs::TableLayout l{
            "S000000001vapr.dbf",
            {},
            {{"VNUMMER", "PRNUM+ABTEILUNG+KOPFNR+RPNR"}, {"VIERG", "PRNUM+ABTEILUNG+ERGVISUMME"}}};
        // Every field is of character type, times and faults included, so the setup writes them as
        // text.
        for (const auto& [name, width] : std::vector<std::pair<const char*, int>>{
                 {"PRNUM", 2},     {"ABTEILUNG", 1},   {"KOPFNR", 4},    {"RPNR", 6},      {"MANUM", 2},
                 {"SBEREIT", 1},   {"AK", 1},          {"ZUSATZPL", 2},  {"STECHEN", 1},   {"AUSGRUND", 1},
                 {"ZEIT1", 8},     {"ZEIT2", 8},       {"ZEIT3", 8},     {"ZEIT4", 8},     {"ZEIT5", 8},
                 {"ZEITFEHL1", 8}, {"ZEITFEHL2", 8},   {"ZEITFEHL3", 8}, {"ZEITFEHL4", 8}, {"ZEITFEHL5", 8},
                 {"FEHLER", 8},    {"FEHLER2", 8},     {"FEHLER3", 8},   {"FEHLER4", 8},   {"FEHLER5", 8},
                 {"DRE_H", 10},    {"ERGVISUMME", 81}, {"PLATZ", 3},     {"TLPLATZ", 3},   {"TEILABT", 1},
                 {"GEWINN", 6},    {"MASTREICH", 10},  {"STARTNUM", 3},  {"STARTDS", 8}})
            l.fields.push_back({name, 'C', width, 0});
        return l;
    }();
    return layout;
}

std::unique_ptr<dbs::DbServer> openTable(const std::filesystem::path& folder, const dbs::TableLayout& layout)
{
    const auto path = folder / layout.fileName;
    if (!dbs::ensureTable(path, layout))
        velm::bench::stop();
    auto table = std::make_unique<dbs::DbServer>(dbs::OpenSpec{path});
    if (!table->isOpen())
        velm::bench::stop();
    // Every table starts on its first order; a caller that needs another one changes it
    // afterwards.
    table->SETORDER(1);
    return table;
}

// Appends under the file lock the setup holds; the rows reach the disk with its unlock.
void add(dbs::DbServer& table, const std::map<std::string, std::string>& row)
{
    if (!table.APPEND(false))
        velm::bench::stop();
    // The map yields the fields sorted by name, not in the order written by the caller. That does
    // no harm, as each is put by name; a field left out is not touched after the append.
    for (const auto& [name, value] : row)
        require(table.FIELDPUT(name, dbs::FieldValue(value)));
}

std::string number(int value, int width)
{
    // Leading zeros make text order equal number order in the keys: number(2, 2) gives "02", which
    // sorts before "10".
    return rt::StrZero(value, width);
}

// The event's tables, opened and filled by the constructor in a fixed order: lock all, append all,
// then commit, unlock and return to optimistic locking. The tables stay open for the export; the
// team results are only created here and opened on demand through openTeamResults.
struct Event {
    explicit Event(const std::filesystem::path& folder)
        : va(openTable(folder, data::tournament::eventSettingsLayout())),
          pr(openTable(folder, data::tournament::competitionLayout())),
          pr1(openTable(folder, named(data::tournament::competitionDetailsLayout(), "PR1.DBF"))),
          starters(openTable(folder, startersLayout())),
          riders(openTable(folder, named(data::tournament::eventRiderLayout(), "S000000001rt.dbf"))),
          horses(openTable(folder, named(data::tournament::eventHorseLayout(), "S000000001pf.dbf"))),
          teams(openTable(folder, named(data::tournament::teamsLayout(), "S000000001VAMS.DBF"))),
          teamResults(folder / "S000000001MS.DBF")
    {
        if (!dbs::ensureTable(teamResults, named(data::tournament::teamResultsLayout(), "S000000001MS.DBF")))
            velm::bench::stop();
        riders->SETORDER(2);
        for (dbs::DbServer* table :
             {va.get(), pr.get(), pr1.get(), starters.get(), riders.get(), horses.get(), teams.get()}) {
            // One file lock per table covers the whole filling, so automatic locking is switched
            // off and add() can append without a lock for each row.
            table->CONCURRENCYCONTROL(dbs::ccNone);
            if (!table->FLOCK())
                velm::bench::stop();
        }
        // The event settings hold the full event number; PR and PR1 the number without "S".
        add(*va, {{"VNR", "S000000001"},
                  {"BEGINN", "20260509"},
                  {"DAUER", "3"},
                  {"SHOW_ID", "2026_CI_0042"},
                  {"ID_JMP", "2026_CI_0042_S"},
                  {"NF_JMP", "GER"},
                  {"CURRENCY", "EUR"}});
        // Ten teams, "01" to "10", the odd ones GER and the even ones NED; the starters' MANUM
        // below refers to these numbers.
        for (int t = 1; t <= 10; ++t)
            add(*teams, {{"MANUM", number(t, 2)}, {"NATCODE", t % 2 ? "GER" : "NED"}});
        for (int c = 1; c <= kCompetitions; ++c) {
            const std::string prnr = number(c, 2);
            // Competitions 19 and 20 are the team competitions. Number 10 gets the code
            // 2026_CI_0042_S_10 with C1, number 11 the code 2026_CI_0042_T_11 with C2.
            add(*pr, {{"VNR", "000000001"},
                      {"PRNR", prnr},
                      {"ABTLG", " "},
                      {"FEI", "1"},
                      {"MAEI", c > 18 ? "M" : " "},
                      // Two events of the show, each with its own code.
                      {"FEI_ID", (c <= 10 ? "2026_CI_0042_S_" : "2026_CI_0042_T_") + prnr},
                      {"FEI_CODE", c <= 10 ? "C1" : "C2"},
                      {"RNAME", "Competition " + prnr}});
            // VNR, PRNR and ABTLG carry the same values as in the PR row, so the two rows of a
            // competition belong together.
            add(*pr1,
                {{"VNR", "000000001"}, {"PRNR", prnr}, {"ABTLG", " "}, {"PRART", "SPS"}, {"STECHYN", "J"}});
            for (int s = 0; s < kStartersPerCompetition; ++s) {
                // Runs on across the competitions, from 1 (c = 1, s = 0) to 2,000 (c = 20, s =
                // 99), so every starter has a rider and a horse of their own.
                const int head = (c - 1) * kStartersPerCompetition + s + 1;
                // The values vary but are the same on every run. Starter 1 gets ZEIT1 60.37,
                // FEHLER 4 and ZEIT3 35.41. ZEIT1 reaches 73.32 at most, so it falls on both sides
                // of the 72 set as CZEIT1. ZEIT3 is filled for every ninth starter, 12 in each
                // competition, and team competitions have ten starters to a team.
                add(*starters,
                    {{"PRNUM", prnr},
                     {"ABTEILUNG", " "},
                     {"KOPFNR", number(head, 4)},
                     {"RPNR", number(head, 6)},
                     {"SBEREIT", "\x11"},
                     {"MANUM", c > 18 ? number(s % 10 + 1, 2) : "  "},
                     {"ZEIT1", rt::AllTrim(rt::Str(60 + (head % 37) * 0.37, 0, 2))},
                     {"FEHLER", std::to_string((head % 4) * 4)},
                     {"ZEIT3", s % 9 == 0 ? rt::AllTrim(rt::Str(35 + (head % 11) * 0.41, 0, 2)) : ""}});
                // The starters' six-digit rider number finds the rider in the wider field.
                add(*riders, {{"RPNR", number(head, 6)},
                              {"NAME", "Rider" + std::to_string(head) + ", Anna"},
                              {"FEINR", std::to_string(10000000 + head)},
                              {"FEINAT", "GER"}});
                add(*horses, {{"KOPFNR", number(head, 4)},
                              {"PFNAM", "Horse " + std::to_string(head)},
                              {"FEINR2", "104XY" + std::to_string(head)}});
            }
        }
        for (dbs::DbServer* table :
             {va.get(), pr.get(), pr1.get(), starters.get(), riders.get(), horses.get(), teams.get()}) {
            // The locks must be gone before the timed part, because the result computation takes
            // the file lock on the starters through a server of its own.
            require(table->COMMIT());
            require(table->UNLOCK());
            table->CONCURRENCYCONTROL(dbs::ccOptimistic);
        }
    }

    // Each call opens a new server that belongs to the caller.
    std::unique_ptr<dbs::DbServer> openTeamResults() const
    {
        auto table = std::make_unique<dbs::DbServer>(dbs::OpenSpec{teamResults});
        table->SETORDER(1);
        return table;
    }

    std::unique_ptr<dbs::DbServer> va, pr, pr1, starters, riders, horses, teams;
    std::filesystem::path teamResults;
};

// Drops the messages the export would show to a user; a failed export is still noticed through the
// result of MAKEXML.
struct NoBoxes : exchange::ResultExportSink {
    void stopBox(const std::string&, const std::string&) override {}
    void infoBox(const std::string&) override {}
};

void computeAndExportJumpingEvent(benchmark::State& state)
{
    // Must come before the event, so that the tables are closed before their folder is removed.
    bench::ScratchFolder folder;
    Event event(folder.path());
    tournament::results::SilentSink silent;
    NoBoxes boxes;
    // A second server on the starters' file: the computation moves and scopes this one, while the
    // export reads through event.starters.
    dbs::DbServer entry(dbs::OpenSpec{folder.path() / startersLayout().fileName});
    for (auto _ : state) {
        // The result entry presents one competition at a time and stores every starter.
        entry.SETORDER(1);
        for (int c = 1; c <= kCompetitions; ++c) {
            tournament::results::CompetitionSettings settings;
            settings.CFEHLERZEITYN = "J";
            settings.CSTECHYN = "J";
            settings.CANZSTECH = "1";
            settings.CZEIT1 = "72";
            settings.CZEITPUNKTE = "1";
            // Has to agree with the MAEI field the setup wrote for the same competition.
            settings.CMAEI = c > 18 ? "M" : "";
            const std::string prnr = number(c, 2);
            // The same value at both ends narrows the order to the keys that begin with it: "07"
            // leaves the 100 starters of competition 7.
            entry.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(prnr));
            entry.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(prnr));
            tournament::results::SPRINGERGEBNIS result(settings, entry, silent,
                                                       [&] { return event.openTeamResults(); });
            // The run holds the file lock (nobody else locks) and writes the competition once.
            const auto run = tournament::results::computeStarters(result, entry);
            if (!run.fileLocked || !run.written() || run.stopped) {
                // The reasons are tested in turn, so refusal.error() is read only when neither the
                // lock nor the team table was the cause.
                state.SkipWithError(("competition " + prnr + ": " +
                                     (!run.fileLocked ? std::string("the starters' file lock was refused")
                                      : run.stopped ? std::string("the team table was not opened")
                                                    : run.refusal.error()))
                                        .c_str());
                return;
            }
        }
        // Without this the scope of competition 20 would stay on the server after the last
        // computation.
        entry.clearScope();

        // The export reads the starters by ERGVISUMME within each competition. The setup leaves
        // that field unfilled, so the computation has to come first.
        event.starters->SETORDER(2);
        // A new writer for each pass, so no lines of an earlier document are carried over.
        exchange::GENXML writer({*event.va, *event.pr, *event.pr1, *event.starters, *event.riders,
                                 *event.horses, *event.teams, [&] { return event.openTeamResults(); }},
                                boxes);
        exchange::ResultExportRequest request;
        request.kind = "JMP";
        // The full number with its "S", as in the event settings, not the shorter one of PR and
        // PR1.
        request.eventNumber = "S000000001";
        request.version = "1";
        request.folder = folder.path();
        auto file = writer.MAKEXML(request);
        if (!file) {
            state.SkipWithError(("the result file was not written: " + file.error()).c_str());
            return;
        }
        benchmark::DoNotOptimize(writer.lines().size());
    }
    // A plain count of 2,000 starters per pass, not multiplied by the number of passes.
    state.counters["starters"] = kCompetitions * kStartersPerCompetition;
}
VELM_BENCHMARK(computeAndExportJumpingEvent)->Unit(benchmark::kMillisecond);

}  // namespace
