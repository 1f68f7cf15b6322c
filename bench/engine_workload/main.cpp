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
//   velm_engine_workload build [records] [rounds]
// Appends the records once, then builds the two tags `rounds` times (9 when not given),
// each time into a new index file, and prints each round's milliseconds and the median.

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

int buildRounds(int records, int rounds)
{
    velm::bench::ScratchFolder folder;
    const auto path = folder.path() / "BUILD.DBF";
    createTable(path);
    appendRecords(*openExclusive(path), records);
    std::vector<double> times;
    std::vector<double> cpuTimes;
    for (int round = 0; round < rounds; ++round) {
        const auto index = folder.path() / ("B" + std::to_string(round) + ".CDX");
        auto table = openExclusive(path);
        const auto start = Clock::now();
        const double cpuStart = cpuMilliseconds();
        check(table->orderCreate(OrderSpec{"KEY10", "KEY10", "", false, false, index}));
        check(table->orderCreate(OrderSpec{"KEY40", "KEY40", "", false, false, index}));
        times.push_back(millisecondsSince(start));
        cpuTimes.push_back(cpuMilliseconds() - cpuStart);
        table.reset();
        std::filesystem::remove(index);
        std::printf("round %d  build %.1f ms  processor %.1f ms\n", round + 1, times.back(), cpuTimes.back());
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    std::printf("records %d  rounds %d  median build %.1f ms  processor %.1f ms\n", records, rounds,
                times[times.size() / 2], cpuTimes[cpuTimes.size() / 2]);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "build")
        return buildRounds(argc > 2 ? std::atoi(argv[2]) : 200000, argc > 3 ? std::max(1, std::atoi(argv[3])) : 9);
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
