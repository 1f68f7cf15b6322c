// Table engine speed over 200,000 records with a 10- and a 40-character key, in
// exclusive and shared use: append (with the key's tag kept current), index build,
// exact seek, skip in index order, and pack.
//
// Arguments of every benchmark: key length, use; append also: indexed (0/1).
// use 0 = exclusive; 1 = shared, every operation on its own (each append locks the header
// and its record and writes at once, each seek and skip takes the index lock); 2 = shared
// the way a batch job runs: appends under the file lock (written in batches), seeks and
// skips inside a Table::ReadBatch. Index build always needs the file lock in shared use.
//
// System calls per operation in shared use with no writer in between (strace -c -f over
// the benchmark, pages already cached), and why each is needed:
//   seek, skip: 0 on a local file system. Once a handle has read under the lock 24 times
//     the index's first page is mapped (a mapping costs about 100 us on the benchmark
//     machine, its first touch and its unmapping, which a handle opened for a look or two
//     does not pay); a read compares the free-list pointer and change counter there with
//     what the handle saw when it last read pages under the lock, and when both are
//     unchanged and every page it needs is cached it runs on the cached pages with no call
//     (the reasoning is at CdxIndex::Impl::acquire). A change by anyone makes the next
//     read take the lock once: lock, size (when the counter moved), unlock, plus the
//     pages it reads. The
//     table header is not read: a key of a record beyond the known count refreshes the
//     count when it is met. On a network share (or when the mapping is refused) every
//     read takes the lock, which makes the client look at the server's file again: 3
//     calls (lock, 8-byte read of free list and counter, unlock), about 2 us each on a
//     network-less virtual machine, more over the wire.
//     Measured (RelWithDebInfo, 3 runs, busy 8-core VM), shared use 1 against exclusive:
//       BM_Seek key 10: 0.67-0.91 us against 0.64-0.75 us (before: 6.0-6.6 us, 3 calls)
//       BM_Seek key 40: 0.52-0.60 us against 0.49-0.56 us (before: 5.9-7.2 us)
//       BM_SkipInOrder key 10: 15.6-17.9 ms against 10.5-12.2 ms (before: 964-1106 ms)
//       BM_SkipInOrder key 40: 30.0-34.3 ms against 16.5-20.8 ms (before: 964-1060 ms)
//     A shared read step keeps where the cursor stood (its key) so that a read that meets
//     a change halfway can be redone under the lock; that and the counter loads are the
//     cost left over exclusive use.
//   open and close (BM_Open use 1): 31 calls where there were 36: the index's state is
//     read once under its lock at open, not also before it; the tag list and the key
//     types are taken in one lock session, not one each; and the header count is not read
//     again right after the header. What stays: the table file's open, "in use" lock,
//     shared flock(), the check that its name still names it (fstat, stat), size and
//     header read, the index file's name lookup, open and size; under the index lock its counter,
//     header, tag directory and tag headers; a lock session for the tag list; under the
//     lock again each tag's root page with the table's size as the bound; two closes.
//     No mapping at open (see seek). 0.07-0.10 ms shared against 0.05-0.08 ms exclusive.
//   append one at a time (BM_Append use 1, BM_AppendShared), per record 7.2 (was 20,
//     17 by the count, which left out the counter read and the index's size, then
//     8.07): at the append the file size and the new record's lock, under the header
//     lock; the record then waits in memory under the header lock, and when it is left
//     (here: by the next append) it goes out whole: the record with the end mark, the
//     index round (lock, the leaf, unlock; the change counter is a store through the
//     mapped first page), the header count (a store through the mapped header) and one
//     unlock of the record locks. The next append keeps the header lock (the record before
//     is counted, so letting it go and taking it again at once would only cost two calls);
//     every 8th lets it go with the record locks (one range) and takes it again, so that a
//     station polling for it gets in: 7 calls, 8 at every 8th append. Page splits add
//     their pages (0.07 writes per record with the 10-character key). Gone: the blank
//     record, its keys and the second index round at the commit (the record is written
//     once, with its fields), the counter read and the size question of each index round,
//     the separate header and record unlocks, most header relocks. What stays is what
//     other stations and engines rely on: the header lock around an append, the file size
//     (another writer's records, or a stale count), the new record's lock (it lies in the
//     file lock's range, which keeps out a station batching appends under its file lock),
//     record before keys before count, the index lock. bench/engine_speed.md has the
//     figures and the commands.
//   the same per-record protocol in both modes (BM_AppendForm: append, fields, commit,
//     unlock): exclusive 4 writes, 1 size and 2 data syncs per record; shared the calls
//     above with the header and the record unlocked apart (the commit keeps the record
//     locked), about 9.4 with the fixed cost, and the same 2 syncs (before: 20 and 2), so
//     the syncs dominate and shared use costs about the same as exclusive use: key 10, 3
//     runs, shared 936-1120 ms against exclusive 1024-1070 ms for 2,000 records (before:
//     shared 829-1456 ms, exclusive 761-1385 ms; measured before the deferred append).

#include "platform/xbase/table.h"
#include "scratch_folder.h"
#include "spread_key.h"
#include "velm_benchmark.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "require.h"

using velm::bench::require;

namespace {

using namespace velm::xbase;

constexpr int kRecords = 200000;

using velm::bench::ScratchFolder;

std::string keyOf(int i, int length)
{
    return velm::bench::spreadKey(i, length, 'x');
}

enum Use { kExclusive = 0, kSharedEach = 1, kSharedBatch = 2 };

std::unique_ptr<Table> openTable(const std::filesystem::path& path, bool shared)
{
    OpenOptions options;
    options.shared = shared;
    auto table = Table::open(path, options);
    if (!table)
        velm::bench::stop(table.error());
    return std::move(table.value());
}

void check(const velm::rt::Status& status)
{
    if (!status)
        velm::bench::stop(status.error());
}

// Creates the table with `records` rows (every tenth marked deleted when asked) and,
// when `indexed`, the KEY tag.
void makeTable(const std::filesystem::path& path, int keyLength, int records, bool indexed,
               bool withDeleted = false)
{
    check(Table::create(path, {{"KEY", 'C', keyLength, 0}, {"AMOUNT", 'N', 10, 2}, {"NOTE", 'C', 20, 0}},
                        true));
    auto table = openTable(path, false);
    for (int i = 0; i < records; ++i) {
        check(table->append());
        check(table->fieldPut(1, keyOf(i, keyLength)));
        check(table->fieldPut(2, i * 0.5));
        if (withDeleted && i % 10 == 0)
            check(table->deleteRecord());
    }
    if (indexed)
        check(table->orderCreate(OrderSpec{"KEY", "KEY", "", false, false, {}}));
    check(table->commit());
}

// `records` appends with two field writes each into a new table, opened as `use` says,
// with the KEY tag kept current when `indexed`.
void runAppends(benchmark::State& state, int keyLength, int use, bool indexed, int records)
{
    ScratchFolder folder;
    const auto path = folder / "APPEND.DBF";
    for (auto _ : state) {
        state.PauseTiming();
        makeTable(path, keyLength, 0, indexed);
        auto table = openTable(path, use != kExclusive);
        check(table->setOrder(indexed ? 1 : 0));
        state.ResumeTiming();
        if (use == kSharedBatch && !table->flock())
            velm::bench::stop();
        for (int i = 0; i < records; ++i) {
            check(table->append());
            check(table->fieldPut(1, keyOf(i, keyLength)));
            check(table->fieldPut(2, i * 0.5));
        }
        check(table->flush());
        if (use == kSharedBatch)
            table->unlock();
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * records);
}

void BM_Append(benchmark::State& state)
{
    const int use = static_cast<int>(state.range(1));
    const int records = use == kSharedEach ? kRecords / 10 : kRecords;  // per-record I/O
    runAppends(state, static_cast<int>(state.range(0)), use, state.range(2) != 0, records);
}

// Shared appends one record at a time with no other writer, `records` of them in one run:
// append, two field writes, and the next append (or the flush after the last) commits the
// record, as BM_Append use 1 does. Two runs with different counts under strace give the
// system calls of one appended record (bench/engine_speed.md).
void BM_AppendShared(benchmark::State& state)
{
    runAppends(state, static_cast<int>(state.range(0)), kSharedEach, true, static_cast<int>(state.range(1)));
}

// Appends the way a data-entry form saves one record: append, write the fields, commit
// (to the disk) and unlock, record by record, in exclusive and in shared use, so that the
// two modes do the same per-record work.
void BM_AppendForm(benchmark::State& state)
{
    const int keyLength = static_cast<int>(state.range(0));
    const int use = static_cast<int>(state.range(1));
    constexpr int kFormRecords = 2000;
    ScratchFolder folder;
    const auto path = folder / "FORM.DBF";
    for (auto _ : state) {
        state.PauseTiming();
        makeTable(path, keyLength, 0, true);
        auto table = openTable(path, use != kExclusive);
        check(table->setOrder(1));
        state.ResumeTiming();
        for (int i = 0; i < kFormRecords; ++i) {
            check(table->append());
            check(table->fieldPut(1, keyOf(i, keyLength)));
            check(table->fieldPut(2, i * 0.5));
            check(table->commit());
            table->unlock();
        }
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFormRecords);
}

void BM_IndexBuild(benchmark::State& state)
{
    const int keyLength = static_cast<int>(state.range(0));
    const bool shared = state.range(1) != 0;
    ScratchFolder folder;
    const auto path = folder / "BUILD.DBF";
    makeTable(path, keyLength, kRecords, false);
    int round = 0;
    for (auto _ : state) {
        auto table = openTable(path, shared);
        if (shared)
            require(table->flock());
        check(table->orderCreate(OrderSpec{"K" + std::to_string(round), "KEY", "", false, false,
                                           folder / ("I" + std::to_string(round) + ".CDX")}));
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_Seek(benchmark::State& state)
{
    const int keyLength = static_cast<int>(state.range(0));
    const int use = static_cast<int>(state.range(1));
    ScratchFolder folder;
    const auto path = folder / "SEEK.DBF";
    makeTable(path, keyLength, kRecords, true);
    auto table = openTable(path, use != kExclusive);
    check(table->setOrder(1));
    std::optional<Table::ReadBatch> batch;
    if (use == kSharedBatch)
        batch.emplace(*table);
    std::vector<std::string> keys;
    for (int i = 0; i < 4096; ++i)
        keys.push_back(keyOf((i * 7919) % kRecords, keyLength));
    std::size_t next = 0;
    for (auto _ : state) {
        auto found = table->seek(keys[next++ & 4095]);
        if (!found || !*found)
            velm::bench::stop();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SkipInOrder(benchmark::State& state)
{
    const int keyLength = static_cast<int>(state.range(0));
    const int use = static_cast<int>(state.range(1));
    ScratchFolder folder;
    const auto path = folder / "SKIP.DBF";
    makeTable(path, keyLength, kRecords, true);
    auto table = openTable(path, use != kExclusive);
    check(table->setOrder(1));
    std::int64_t skipped = 0;
    for (auto _ : state) {
        std::optional<Table::ReadBatch> batch;
        if (use == kSharedBatch)
            batch.emplace(*table);
        check(table->goTop());
        while (!table->eof()) {
            check(table->skip(1));
            ++skipped;
        }
    }
    state.SetItemsProcessed(skipped);
}

void BM_Pack(benchmark::State& state)
{
    const int keyLength = static_cast<int>(state.range(0));
    ScratchFolder folder;
    const auto master = folder / "MASTER.DBF";
    makeTable(master, keyLength, kRecords, true, true);
    const auto path = folder / "PACK.DBF";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(master, path, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(folder / "MASTER.CDX", folder / "PACK.CDX",
                                   std::filesystem::copy_options::overwrite_existing);
        auto table = openTable(path, false);
        state.ResumeTiming();
        check(table->pack(PackIndex::Rebuild));
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// Opening the table with its structural index (the index is checked at every open).
void BM_Open(benchmark::State& state)
{
    const int keyLength = static_cast<int>(state.range(0));
    const bool shared = state.range(1) != 0;
    ScratchFolder folder;
    const auto path = folder / "OPEN.DBF";
    makeTable(path, keyLength, kRecords, true);
    for (auto _ : state) {
        auto table = openTable(path, shared);
        benchmark::DoNotOptimize(table->orderCount());
    }
}

void keyAndShare(benchmark::internal::Benchmark* bench)
{
    for (int keyLength : {10, 40})
        for (int use : {kExclusive, kSharedEach})
            bench->Args({keyLength, use});
    bench->ArgNames({"key", "use"});
    bench->Unit(benchmark::kMillisecond);
}

void keyAndEveryUse(benchmark::internal::Benchmark* bench)
{
    for (int keyLength : {10, 40})
        for (int use : {kExclusive, kSharedEach, kSharedBatch})
            bench->Args({keyLength, use});
    bench->ArgNames({"key", "use"});
    bench->Unit(benchmark::kMillisecond);
}

}  // namespace

VELM_BENCHMARK(BM_Append)
    ->ArgsProduct({{10, 40}, {kExclusive, kSharedEach, kSharedBatch}, {0, 1}})
    ->ArgNames({"key", "use", "indexed"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
VELM_BENCHMARK(BM_AppendShared)
    ->ArgsProduct({{10}, {1000, 11000}})
    ->ArgNames({"key", "records"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
VELM_BENCHMARK(BM_AppendForm)->Apply(keyAndShare)->Iterations(3)->UseRealTime();
VELM_BENCHMARK(BM_IndexBuild)->Apply(keyAndShare)->Iterations(3);
VELM_BENCHMARK(BM_Seek)->Apply(keyAndEveryUse)->Unit(benchmark::kMicrosecond);
VELM_BENCHMARK(BM_SkipInOrder)->Apply(keyAndEveryUse)->Iterations(5);
VELM_BENCHMARK(BM_Open)->Apply(keyAndShare);
VELM_BENCHMARK(BM_Pack)
    ->Args({10, 0})
    ->Args({40, 0})
    ->ArgNames({"key", "use"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
