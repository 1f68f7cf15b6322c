// Compound index speed over 200,000 records with 10- and 40-byte character keys: building a
// tag, exact seeks, skipping in key order (exclusive and shared use) and single inserts.

#include "platform/xbase/cdx_index.h"
#include "velm_benchmark.h"

#include <unistd.h>
#include <filesystem>
#include <random>

namespace {

using namespace velm::xbase;

// Times the compound index through CdxIndex and CdxCursor with generated keys. builtIndex writes
// an index with one tag, closes it and opens it again in the wanted share mode; the seek, skip and
// insert runs start from that file, while the build run creates its own in each iteration. The
// benchmark argument is the key length, and makeKeys and specFor must be given the same one.
constexpr std::uint32_t kRecords = 200000;

std::filesystem::path scratchFile(const char* name)
{
    // The process number in the folder name keeps two runs at the same time off each other's
    // files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("velm_cdx_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

std::string makeKey(std::uint32_t n, int length)
{
    // The product wraps at 32 bits and the remainder spreads neighbouring record numbers over the
    // key order: n = 1 gives 427799, so "NAME427799". Nothing prevents two records from sharing a
    // key.
    std::string key = "NAME" + std::to_string((n * 2654435761u) % 1000003u);
    // Pads with blanks or cuts: at length 10 a remainder of seven digits, 1000000 to 1000002,
    // loses its last digit.
    key.resize(static_cast<std::size_t>(length), ' ');
    return key;
}

CdxKeyBuffer makeKeys(int length)
{
    CdxKeyBuffer keys(length, 'C');
    keys.reserve(kRecords);
    for (std::uint32_t r = 1; r <= kRecords; ++r)
        keys.add(makeKey(r, length), r);
    return keys;
}

CdxTagSpec specFor(int length)
{
    return CdxTagSpec{"NAME", "NAME", "", length, 'C', false, false};
}

std::unique_ptr<CdxIndex> builtIndex(int length, CdxShare share)
{
    const auto path = scratchFile(length == 10 ? "SHORT.CDX" : "LONG.CDX");
    {
        // This index must be gone before the file is opened again below, or the exclusive use
        // would still be held; hence the block.
        auto index = CdxIndex::create(path, CdxShare::Exclusive);
        CdxKeyBuffer keys = makeKeys(length);
        (void)(*index)->addTag(specFor(length), keys);
        (void)(*index)->flush();
    }
    auto index = CdxIndex::open(path, share);
    return std::move(*index);
}

void BM_CdxBuild(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    CdxKeyBuffer keys = makeKeys(length);
    const auto path = scratchFile("BUILD.CDX");
    for (auto _ : state) {
        // Creating, flushing and closing the file are inside the measured time; making the keys is
        // not.
        auto index = CdxIndex::create(path, CdxShare::Exclusive);
        auto tag = (*index)->addTag(specFor(length), keys);
        if (!tag)
            state.SkipWithError(tag.error().c_str());
        (void)(*index)->flush();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
VELM_BENCHMARK(BM_CdxBuild)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_CdxSeekExact(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    auto index = builtIndex(length, CdxShare::Exclusive);
    CdxCursor cursor(*index, 0);
    std::vector<std::string> wanted;
    std::mt19937 rng(5);
    // Drawn before the loop so that making keys is not timed. The fixed seed gives the same
    // sequence in every run, and 1 + rng() % kRecords stays within the records that were indexed.
    for (int i = 0; i < 4096; ++i)
        wanted.push_back(makeKey(1 + rng() % kRecords, length));
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the counter only because 4096 is a power of two.
        auto found = cursor.seek(wanted[i++ & 4095]);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
VELM_BENCHMARK(BM_CdxSeekExact)->Arg(10)->Arg(40);

void skipAll(benchmark::State& state, CdxShare share)
{
    const int length = static_cast<int>(state.range(0));
    auto index = builtIndex(length, share);
    CdxCursor cursor(*index, 0);
    (void)cursor.first();
    for (auto _ : state) {
        (void)cursor.next();
        // Starts over at the end of the order, so that the number of iterations may exceed the
        // number of records.
        if (cursor.eof())
            (void)cursor.first();
        benchmark::DoNotOptimize(cursor.recno());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_CdxSkip(benchmark::State& state)
{
    skipAll(state, CdxShare::Exclusive);
}
VELM_BENCHMARK(BM_CdxSkip)->Arg(10)->Arg(40);

void BM_CdxSkipShared(benchmark::State& state)
{
    skipAll(state, CdxShare::Shared);
}
VELM_BENCHMARK(BM_CdxSkipShared)->Arg(10)->Arg(40);

void BM_CdxInsert(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    auto index = builtIndex(length, CdxShare::Exclusive);
    std::uint32_t recno = kRecords;
    for (auto _ : state) {
        // Counts on from the last record built, so the first insert is record 200001 and no record
        // number comes twice. The index grows as the run goes on.
        ++recno;
        (void)index->insertKey(0, makeKey(recno, length), recno);
    }
    (void)index->flush();
    state.SetItemsProcessed(state.iterations());
}
VELM_BENCHMARK(BM_CdxInsert)->Arg(10)->Arg(40);

}  // namespace
