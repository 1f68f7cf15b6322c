// Tournament table lookups: KEYCOUNTSB over 100,000 starters (target 3,000,000 records/s),
// the seek of a competition by its key in PR.DBF (target 500,000 seeks/s) and the opening
// of the starter table through its server (target 1,000 opens/s).

#include "data/tournament/competition_key.h"
#include "data/tournament/starter_lookups.h"
#include "data/tournament/starter_table.h"
#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "scratch_folder.h"
#include "velm_benchmark.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include "require.h"

using velm::bench::require;

namespace {

using namespace velm;

// More starters than four-digit head numbers, so the fill repeats its keys.
constexpr int kStarters = 100000;

// Built at the first call and kept, so the path and the table creation work from one description.
// The tag's key is 2 + 1 + 4 = 7 characters long.
const dbs::TableLayout& starterLayout()
{
    static const dbs::TableLayout layout{
        "S000000001vapr.dbf",
        {{"PRNUM", 'C', 2, 0}, {"ABTEILUNG", 'C', 1, 0}, {"KOPFNR", 'C', 4, 0}, {"SBEREIT", 'C', 1, 0}},
        {{"VNUMMER", "PRNUM+ABTEILUNG+KOPFNR"}},
    };
    return layout;
}

// Appends `count` rows under one file lock. `write` gets just the row number, from 0, and puts its
// fields into the record appended right before the call, so it has to capture the same table that
// is passed here.
void fill(dbs::DbServer& table, int count, const auto& write)
{
    table.CONCURRENCYCONTROL(dbs::ccNone);
    if (!table.FLOCK())
        velm::bench::stop();
    for (int i = 0; i < count; ++i) {
        if (!table.APPEND(false))
            velm::bench::stop();
        write(i);
    }
    // The commit comes before the unlock, so the rows are written while the file lock still keeps
    // other writers out.
    require(table.COMMIT());
    require(table.UNLOCK());
}

void keyCountOfReadyStarters(benchmark::State& state)
{
    bench::ScratchFolder folder;
    const auto path = folder.path() / starterLayout().fileName;
    if (!dbs::ensureTable(path, starterLayout()))
        velm::bench::stop();
    dbs::DbServer table(dbs::OpenSpec{path, state.range(1) != 0});
    // Picked by row number modulo 4: of 100,000 rows, 25,000 get "-", 25,000 get "X" and 50,000
    // stay blank.
    const char* marks[] = {"-", " ", "X", " "};
    fill(table, kStarters, [&](int i) {
        char head[8];
        // Row 12345 becomes head "2345" in competition "01". Since 10,000 is even, a head number
        // falls in the same competition at every repeat, which makes 10,000 different keys with
        // ten rows to each.
        std::snprintf(head, sizeof head, "%04d", i % 10000);
        require(table.FIELDPUT("PRNUM", dbs::FieldValue(std::string(i % 2 ? "01" : "02"))));
        require(table.FIELDPUT("KOPFNR", dbs::FieldValue(std::string(head))));
        require(table.FIELDPUT("SBEREIT", dbs::FieldValue(std::string(marks[i % 4]))));
    });
    // Chosen after the fill, so the appends run the same way for both orders and only the count
    // depends on the argument.
    table.SETORDER(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(data::tournament::KEYCOUNTSB(table));
    // One pass counts over the whole table, so it stands for kStarters records and not for one.
    state.counters["records/s"] =
        benchmark::Counter(double(state.iterations()) * kStarters, benchmark::Counter::kIsRate);
}
// Arguments: the order walked (0 natural record order, 1 the starters' tag); shared use (0/1).
VELM_BENCHMARK(keyCountOfReadyStarters)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

void competitionSeek(benchmark::State& state)
{
    bench::ScratchFolder folder;
    using namespace data::tournament;
    // The event is left empty because this table's file name, PR.DBF, carries no event number,
    // unlike the starter table's.
    if (!createIfMissing(*findTable("PR"), folder.path(), ""))
        velm::bench::stop();
    dbs::DbServer table(dbs::OpenSpec{folder.path() / "PR.DBF", false});
    // 20 events of 99 competitions each.
    fill(table, 20 * 99, [&](int i) {
        char vnr[16];
        // Row 600 gives event 600 / 99 + 1 = 7 and competition 600 % 99 + 1 = 7; the last row,
        // 1979, gives event 20 and competition 99.
        std::snprintf(vnr, sizeof vnr, "%09d", i / 99 + 1);
        require(table.FIELDPUT("VNR", dbs::FieldValue(std::string(vnr))));
        require(table.FIELDPUT("PRNR", dbs::FieldValue(*competitionNumber(i % 99 + 1))));
        require(table.FIELDPUT("ABTLG", dbs::FieldValue(std::string(" "))));
    });
    table.SETORDER(1);
    int number = 0;
    for (auto _ : state) {
        // Steps before use and runs 1 to 99, then back to 1 (99 % 99 + 1), so competition 0 is
        // never asked for.
        number = number % 99 + 1;
        // Building the key is inside the timed loop, so the rate covers it together with the seek.
        auto key = competitionKey("S000000007", number);
        benchmark::DoNotOptimize(table.SEEK(dbs::FieldValue(*key)));
    }
    state.counters["seeks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
VELM_BENCHMARK(competitionSeek);

// Opening the event's starter table through VAPR, 1,000 starters in it. Argument: whether
// the index-list file "8064VAPR" lies beside it (attached and order 1 selected) or not.
void openStarterTable(benchmark::State& state)
{
    bench::ScratchFolder folder;
    using namespace data::tournament;
    const std::string event = "S000000001";
    if (!createFromLayout(*findTable("VAPR"), folder.path(), event))
        velm::bench::stop();
    {
        // The inner block closes the table before its index file is copied and before VAPR opens
        // it.
        dbs::DbServer table(dbs::OpenSpec{folder.path() / (event + "vapr.dbf"), false});
        fill(table, 1000, [&](int i) {
            char head[8];
            std::snprintf(head, sizeof head, "%04d", i);
            require(table.FIELDPUT("PRNUM", dbs::FieldValue(std::string(i % 2 ? "01" : "02"))));
            require(table.FIELDPUT("KOPFNR", dbs::FieldValue(std::string(head))));
        });
    }
    // A copy of the table's own index under the list file's name, so its keys and record numbers
    // fit the table. It has to be in place before the first open in the loop.
    if (state.range(0) != 0)
        std::filesystem::copy_file(dbs::indexPathFor(folder.path() / (event + "vapr.dbf")),
                                   folder.path() / "8064VAPR.CDX");
    const data::FixedDataHost host(folder.path(), event);
    for (auto _ : state) {
        // Opened and closed in every pass; the record number read below gives the pass a result
        // that the compiler has to keep.
        VAPR starters(host);
        if (!starters.isOpen())
            velm::bench::stop();
        benchmark::DoNotOptimize(starters.RECNO());
    }
    state.counters["opens/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
VELM_BENCHMARK(openStarterTable)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
