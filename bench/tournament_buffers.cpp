// The obstacle faults read per starter the way the result export reads them (a scope of
// competition, division and head number on VIHI's order 1) over 20,000 fault rows
// (target 50,000 starters/s), and the opening of the list helper buffer, which deletes
// and re-creates LIPFLEG.DBF at every open (target 500 opens/s).

#include "data/tournament/obstacle_phase_servers.h"
#include "data/tournament/result_print_servers.h"
#include "data/tournament/table_creation.h"
#include "platform/runtime/settings.h"
#include "scratch_folder.h"
#include "velm_benchmark.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include "require.h"

using velm::bench::require;

namespace {

using namespace velm;

// The same event number goes to createFromLayout and to the host, so that the servers below open
// the table just created for it.
constexpr const char* kEvent = "S000000001";
// Has to stay at or below 10,000: the head number is written with "%04d", and a fifth digit would
// no longer match the seven-character scope key.
constexpr int kStarters = 2000;
constexpr int kObstaclesPerStarter = 10;  // 20,000 fault rows

void scopedFaultsPerStarter(benchmark::State& state)
{
    bench::ScratchFolder folder;
    const data::FixedDataHost host(folder.path(), kEvent);
    if (!data::tournament::createFromLayout(*data::tournament::findTable("VIHI"), folder.path(), kEvent))
        velm::bench::stop();
    {
        // This server lives in the inner block, so it is closed before the measured server opens
        // the same table.
        data::tournament::VIHI faults(host);
        faults.CONCURRENCYCONTROL(dbs::ccNone);
        // One file lock, taken before the first append and let go after the commit, covers the
        // whole fill.
        if (!faults.FLOCK())
            velm::bench::stop();
        for (int starter = 0; starter < kStarters; ++starter)
            for (int obstacle = 1; obstacle <= kObstaclesPerStarter; ++obstacle) {
                char head[8], number[8];
                std::snprintf(head, sizeof head, "%04d", starter);
                std::snprintf(number, sizeof number, "%03d", obstacle);
                if (!faults.APPEND(false))
                    velm::bench::stop();
                faults.PRNUM(dbs::FieldValue(std::string("05")));
                faults.ABTEILUNG(dbs::FieldValue(std::string("1")));
                faults.KOPFNR(dbs::FieldValue(std::string(head)));
                faults.HIART(dbs::FieldValue(std::string("QS")));
                faults.HINUMMER(dbs::FieldValue(std::string(number)));
                // Obstacles 4 and 8 get "AUS", the other eight "4", so the read loop below adds 8
                // * 4 = 32 for one starter.
                faults.HIFEHLER(dbs::FieldValue(std::string(obstacle % 4 == 0 ? "AUS" : "4")));
            }
        require(faults.COMMIT());
        require(faults.UNLOCK());
    }

    data::tournament::VIHI faults(host);
    int starter = 0;
    double total = 0;
    for (auto _ : state) {
        char key[16];
        // Competition "05", division "1" and the head number as the fill wrote them: starter 37
        // gives "0510037".
        std::snprintf(key, sizeof key, "051%04d", starter);
        starter = (starter + 1) % kStarters;
        const dbs::FieldValue bound{std::string(key)};
        // One starter's faults are one run of reads: the index is read-locked once.
        dbs::DataServer::ReadRun run(faults);
        // Top and bottom get the same bound, which narrows the order to one starter's rows. The
        // next pass overwrites both, so the scope is not cleared in between; GOTOP has to come
        // after them to start inside the new scope.
        faults.ORDERSCOPE(dbs::ScopeSide::Top, bound);
        faults.ORDERSCOPE(dbs::ScopeSide::Bottom, bound);
        for (faults.GOTOP(); !faults.eof(); faults.SKIP())
            if (dbs::asText(faults.HIART()) == "QS")
                total += dbs::asText(faults.HIFEHLER()) == "AUS" ? 0 : 4;
    }
    // Uses the sum, so that the compiler can't drop the reads that led to it.
    benchmark::DoNotOptimize(total);
    state.counters["starters/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
VELM_BENCHMARK(scopedFaultsPerStarter);

void openListHelper(benchmark::State& state)
{
    bench::ScratchFolder folder;
    // Belongs to the whole process and not to the host, so it has to be set before the first
    // helper is opened.
    rt::settings().scratchFolder = folder.path();
    const data::FixedDataHost host(folder.path(), kEvent);
    for (auto _ : state) {
        // Constructed and destroyed in the loop, so the time of one pass holds the close as well
        // as the open.
        data::tournament::LIHELP helper(host);
        if (!helper.isOpen()) {
            // SkipWithError only marks the run as failed; the break is what leaves the loop.
            state.SkipWithError(helper.STATUS().c_str());
            break;
        }
    }
    state.counters["opens/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
VELM_BENCHMARK(openListHelper)->Unit(benchmark::kMicrosecond);

}  // namespace
