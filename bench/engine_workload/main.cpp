// The table engine's whole workload in a program of its own, for peak memory and the time
// of each step: append N records with three field writes (exclusive use), build two tags
// (10 and 40 characters) in the structural index, N exact seeks in the 10-character order
// and a skip through the 40-character order. The program links the table engine and the
// run time only, so its peak resident memory is the engine's and not a GUI library's.
//
//   velm_engine_workload [records] [folder]
// records: 200000 when not given; folder: a new temporary folder, removed at the end.
// Prints the milliseconds of each step and the peak resident memory (getrusage).
//
//   velm_engine_workload build [records] [rounds] [folder]
// Appends the records once, then builds the two tags `rounds` times (9 when not given),
// each time into a new index file, and prints each round's milliseconds, processor time
// and page faults, and the medians. With a folder that `table` filled, the process appends
// nothing: its first round is the one-shot build of a fresh process (a reorganisation's, a
// new table's), its later rounds the builds of a process that built before.
//
//   velm_engine_workload table folder [records]
// Makes the table of `build` in the folder (BUILD.DBF) and ends.
//
//   velm_engine_workload walk [records]
// Appends the records and builds the two tags (200000 records when not given), then walks
// each order whole: the key count of the 10- and the 40-character order, the position of
// the last key of each (counted leaf by leaf from the end) and, with the table closed,
// the structural check of the index file (CdxIndex::check). Prints each step's milliseconds with the peak and the current resident
// memory after it.

#include "platform/xbase/cdx_index.h"
#include "platform/xbase/table.h"
#include "../scratch_folder.h"
#include "../spread_key.h"

#include <sys/resource.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>
#include <string>

namespace {

using namespace velm::xbase;
using Clock = std::chrono::steady_clock;

void check(const velm::rt::Status& status)
{
    if (!status) {
        std::fprintf(stderr, "%s\n", status.error().c_str());
        std::exit(1);
    }
}

// Padded with blanks like a name in a character field.
std::string keyOf(int i, int length)
{
    return velm::bench::spreadKey(i, length, ' ');
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident memory now (the peak so far is peakKilobytes()).
long residentKilobytes()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Processor time (user and system) used so far, in milliseconds: steadier than the wall
// clock on a machine others share.
double cpuMilliseconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

long peakKilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}


std::unique_ptr<Table> openExclusive(const std::filesystem::path& path)
{
    OpenOptions options;
    options.shared = false;
    auto opened = Table::open(path, options);
    if (!opened) {
        std::fprintf(stderr, "%s\n", opened.error().c_str());
        std::exit(1);
    }
    return std::move(opened.value());
}

long minorFaults()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void createTable(const std::filesystem::path& path)
{
    check(Table::create(path,
                        {{"KEY10", 'C', 10, 0}, {"KEY40", 'C', 40, 0}, {"AMOUNT", 'N', 10, 2}, {"DUE", 'D', 8, 0}},
                        true));
}

void appendRecords(Table& table, int records)
{
    for (int i = 0; i < records; ++i) {
        check(table.append());
        check(table.fieldPut(1, keyOf(i, 10)));
        check(table.fieldPut(2, keyOf(i, 40)));
        check(table.fieldPut(3, i * 0.5));
    }
    check(table.commit());
}

constexpr const char* kBuildTable = "BUILD.DBF";

int makeBuildTable(const std::filesystem::path& folder, int records)
{
    const auto path = folder / kBuildTable;
    createTable(path);
    appendRecords(*openExclusive(path), records);
    return 0;
}

int buildRounds(int records, int rounds, const std::optional<std::filesystem::path>& tableFolder)
{
    velm::bench::ScratchFolder scratch;
    const std::filesystem::path folder = tableFolder ? *tableFolder : scratch.path();
    const auto path = folder / kBuildTable;
    if (!tableFolder)
        makeBuildTable(folder, records);
    std::vector<double> times;
    std::vector<double> cpuTimes;
    for (int round = 0; round < rounds; ++round) {
        const auto index = scratch.path() / ("B" + std::to_string(round) + ".CDX");
        auto table = openExclusive(path);
        const auto start = Clock::now();
        const double cpuStart = cpuMilliseconds();
        const long faultsBefore = minorFaults();
        check(table->orderCreate(OrderSpec{"KEY10", "KEY10", "", false, false, index}));
        check(table->orderCreate(OrderSpec{"KEY40", "KEY40", "", false, false, index}));
        times.push_back(millisecondsSince(start));
        cpuTimes.push_back(cpuMilliseconds() - cpuStart);
        const long faults = minorFaults() - faultsBefore;
        table.reset();
        std::filesystem::remove(index);
        std::printf("round %d  build %.1f ms  processor %.1f ms  page faults %ld\n", round + 1, times.back(),
                    cpuTimes.back(), faults);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    std::printf("records %d  rounds %d  median build %.1f ms  processor %.1f ms\n", records, rounds,
                times[times.size() / 2], cpuTimes[cpuTimes.size() / 2]);
    return 0;
}

void printWalkStep(const char* step, double ms)
{
    std::printf("%-18s %9.1f ms  peak KiB %7ld  resident KiB %7ld\n", step, ms, peakKilobytes(),
                residentKilobytes());
}

int walkOrders(int records)
{
    velm::bench::ScratchFolder folder;
    const auto path = folder.path() / "WALK.DBF";
    createTable(path);
    auto table = openExclusive(path);
    auto start = Clock::now();
    appendRecords(*table, records);
    printWalkStep("append", millisecondsSince(start));
    start = Clock::now();
    check(table->orderCreate(OrderSpec{"KEY10", "KEY10", "", false, false, {}}));
    check(table->orderCreate(OrderSpec{"KEY40", "KEY40", "", false, false, {}}));
    printWalkStep("build", millisecondsSince(start));
    for (const char* order : {"KEY10", "KEY40"}) {
        check(table->setOrder(order));
        start = Clock::now();
        auto keys = table->keyCount();
        const double countMs = millisecondsSince(start);
        if (!keys || *keys != static_cast<std::uint64_t>(records)) {
            std::fprintf(stderr, "count of %s: %s\n", order, keys ? std::to_string(*keys).c_str() : keys.error().c_str());
            return 1;
        }
        printWalkStep((std::string("count ") + order).c_str(), countMs);
        check(table->goBottom());
        start = Clock::now();
        auto position = table->keyPosition();
        const double positionMs = millisecondsSince(start);
        if (!position || *position != static_cast<std::uint64_t>(records)) {
            std::fprintf(stderr, "position in %s: %s\n", order,
                         position ? std::to_string(*position).c_str() : position.error().c_str());
            return 1;
        }
        printWalkStep((std::string("position ") + order).c_str(), positionMs);
    }
    table.reset();
    auto index = CdxIndex::open(folder.path() / "WALK.CDX", CdxShare::Exclusive);
    if (!index) {
        std::fprintf(stderr, "%s\n", index.error().c_str());
        return 1;
    }
    start = Clock::now();
    check((*index)->check(static_cast<std::uint32_t>(records)));
    printWalkStep("check", millisecondsSince(start));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "walk")
        return walkOrders(argc > 2 ? std::atoi(argv[2]) : 200000);
    if (argc > 1 && std::string(argv[1]) == "build")
        return buildRounds(argc > 2 ? std::atoi(argv[2]) : 200000, argc > 3 ? std::max(1, std::atoi(argv[3])) : 9,
                           argc > 4 ? std::optional<std::filesystem::path>(argv[4]) : std::nullopt);
    if (argc > 2 && std::string(argv[1]) == "table")
        return makeBuildTable(argv[2], argc > 3 ? std::atoi(argv[3]) : 200000);
    const int records = argc > 1 ? std::atoi(argv[1]) : 200000;
    velm::bench::ScratchFolder temporary;
    const std::filesystem::path folder = argc > 2 ? std::filesystem::path(argv[2]) : temporary.path();
    const auto path = folder / "WORKLOAD.DBF";
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::filesystem::remove(folder / "WORKLOAD.CDX", ec);

    createTable(path);
    auto opened = openExclusive(path);
    auto& table = *opened;

    auto start = Clock::now();
    appendRecords(table, records);
    const double appendMs = millisecondsSince(start);
    const long afterAppend = peakKilobytes();
    const long residentAfterAppend = residentKilobytes();

    start = Clock::now();
    check(table.orderCreate(OrderSpec{"KEY10", "KEY10", "", false, false, {}}));
    check(table.orderCreate(OrderSpec{"KEY40", "KEY40", "", false, false, {}}));
    const double buildMs = millisecondsSince(start);
    const long afterBuild = peakKilobytes();

    start = Clock::now();
    check(table.setOrder("KEY10"));
    for (int i = 0; i < records; ++i) {
        auto found = table.seek(keyOf(static_cast<int>((i * 7919LL) % records), 10));
        if (!found || !*found) {
            std::fprintf(stderr, "seek %d failed\n", i);
            return 1;
        }
    }
    const double seekMs = millisecondsSince(start);
    const long afterSeek = peakKilobytes();

    start = Clock::now();
    check(table.setOrder("KEY40"));
    check(table.goTop());
    int visited = 0;
    while (!table.eof()) {
        ++visited;
        check(table.skip(1));
    }
    const double skipMs = millisecondsSince(start);
    if (visited != records) {
        std::fprintf(stderr, "skip visited %d records of %d\n", visited, records);
        return 1;
    }

    std::printf("records %d  append %.1f ms  build %.1f ms  seek %.1f ms  skip %.1f ms\n", records, appendMs,
                buildMs, seekMs, skipMs);
    std::printf("peak KiB after append %ld  build %ld  seek %ld  skip %ld  (resident after the append %ld, at the end %ld)\n",
                afterAppend, afterBuild, afterSeek, peakKilobytes(), residentAfterAppend, residentKilobytes());
    return 0;
}
