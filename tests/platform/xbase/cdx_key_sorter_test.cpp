// Building tags from keys sorted in runs of bounded size: one run handed out from memory,
// or runs stored in the scratch file and merged, come out in index order (ties by record
// number) with the padding left out of them restored, a failing sink or scratch file
// stops the build, unique tags keep the first record of each key, trees of several
// levels come out valid, and the scratch file leaves nothing behind.

#include "platform/xbase/cdx_key_sorter.h"
#include "platform/runtime/os_faults.h"
#include "platform/xbase/cdx_index.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace velm::xbase {
namespace {

using Pair = std::pair<std::string, std::uint32_t>;

std::string sorterPadded(std::string key, int length)
{
    key.resize(static_cast<std::size_t>(length), ' ');
    return key;
}

// `count` pairs with keys drawn from `distinct` values (so with duplicates), record numbers
// 1..count, in shuffled order.
std::vector<Pair> shuffledPairs(std::uint32_t count, unsigned distinct, int keyLength, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<Pair> pairs;
    for (std::uint32_t r = 1; r <= count; ++r) {
        // A long common start makes wide keys tie in their first 16 bytes.
        const std::string start = keyLength > 16 ? "SAME-START-OF-KEY" : "";
        pairs.emplace_back(sorterPadded(start + std::to_string(rng() % distinct), keyLength), r);
    }
    std::shuffle(pairs.begin(), pairs.end(), rng);
    return pairs;
}

std::vector<Pair> drain(CdxKeySorter& sorter)
{
    struct Collect : CdxKeySorter::Sink {
        std::size_t k;
        char pad;
        std::vector<Pair> out;
        rt::Status take(const std::uint8_t* bytes, int keyEnd, std::uint32_t recno) override
        {
            std::string key(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(keyEnd));
            EXPECT_TRUE(key.empty() || key.back() != pad) << "trailing pad bytes handed out";
            key.resize(k, pad);
            out.emplace_back(std::move(key), recno);
            return {};
        }
    } collect;
    collect.k = static_cast<std::size_t>(sorter.keyLength());
    collect.pad = static_cast<char>(sorter.padByte());
    auto drained = sorter.drain(collect);
    EXPECT_TRUE(drained.ok()) << (drained ? "" : drained.error());
    return std::move(collect.out);
}

void addAll(CdxKeySorter& sorter, const std::vector<Pair>& pairs)
{
    for (const auto& [key, recno] : pairs)
        ASSERT_TRUE(sorter.add(key, recno).ok());
}

std::vector<Pair> inIndexOrder(std::vector<Pair> pairs)
{
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

std::vector<Pair> sorterWalk(CdxIndex& index, int tag)
{
    std::vector<Pair> out;
    CdxCursor cursor(index, tag);
    EXPECT_TRUE(cursor.first().ok());
    while (!cursor.eof()) {
        out.emplace_back(std::string(cursor.key()), cursor.recno());
        EXPECT_TRUE(cursor.next().ok());
    }
    return out;
}

bool folderEmpty(const std::filesystem::path& folder)
{
    return std::filesystem::is_empty(folder);
}

class CdxKeySorterTest : public velm::test::IsolatedFolders {};

// Fails one kind of operation on files in the scratch folder.
class ScratchFault : public rt::FaultInjector {
public:
    ScratchFault(rt::FileOp op, std::filesystem::path folder) : op_(op), folder_(std::move(folder)) {}
    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
    {
        if (op == op_ && (path == folder_ || path.parent_path() == folder_))
            return rt::fail(rt::ErrorKind::IO, "Input/output error");
        return std::nullopt;
    }

private:
    rt::FileOp op_;
    std::filesystem::path folder_;
};

TEST_F(CdxKeySorterTest, RunsMergeIntoIndexOrderFromTheScratchFile)
{
    struct Case {
        int keyLength;
        std::uint32_t pairs;
        unsigned distinct;
        std::size_t runBytes;  // small: many runs
        std::size_t runs;      // runs expected; 0: several
    };
    constexpr auto kRun = CdxKeySorter::kDefaultRunBytes;
    // A 3-byte key (the whole pair fits the sort prefix), a 10-byte key (the record
    // number ends the prefix), a 40-byte key with a long common start (ties in the prefix
    // are settled by the rest), one run only (handed out from memory), runs of the
    // smallest size, and two runs (merged without the heap).
    const Case cases[] = {
        {3, 5000, 50, 4096, 0},         {10, 20000, 3000, 64 * 1024, 0}, {40, 12000, 700, 100 * 1024, 0},
        {10, 1000, 100, kRun, 1},       {40, 20000, 20000, kRun, 1},     {12, 3000, 5, 1, 0},
        {10, 6000, 500, 100 * 1024, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key length " + std::to_string(c.keyLength) + ", run bytes " +
                     std::to_string(c.runBytes));
        const auto pairs = shuffledPairs(c.pairs, c.distinct, c.keyLength, 7);
        CdxKeySorter sorter(c.keyLength, 'C', c.runBytes);
        addAll(sorter, pairs);
        ASSERT_TRUE(sorter.finish().ok());
        if (c.runs > 0)
            EXPECT_EQ(sorter.runs(), c.runs);
        else
            EXPECT_GT(sorter.runs(), 2u);
        if (c.runs == 1)
            EXPECT_EQ(sorter.scratchBytes(), 0u) << "one run stays where it was sorted";
        else
            EXPECT_GT(sorter.scratchBytes(), 0u);
        EXPECT_EQ(drain(sorter), inIndexOrder(pairs));
        EXPECT_TRUE(folderEmpty(scratchFolder())) << "the scratch file has no name";
    }
}

// Keys whose trailing bytes equal the pad byte, keys of pad bytes only and keys that end
// inside a key before them come back whole, for a character and a numeric key (whose pad
// byte is zero), from stored runs and from one run kept in memory.
TEST_F(CdxKeySorterTest, PaddingLeftOutOfRunsComesBack)
{
    for (const char type : {'C', 'N'})
        for (const std::size_t runBytes : {std::size_t{8 * 1024}, CdxKeySorter::kDefaultRunBytes}) {
            SCOPED_TRACE(std::string("key type ") + type + ", run bytes " + std::to_string(runBytes));
            CdxKeySorter probe(12, type);
            const char pad = static_cast<char>(probe.padByte());
            std::vector<std::string> keys = {
                std::string(12, pad),          "ABCDEFGHIJKL", "ABC", "ABCDEFGH",
                std::string("AB") + pad + "D", "ABCDEFGHIJK",  "B",   std::string(1, pad) + "Z"};
            std::vector<Pair> pairs;
            for (std::uint32_t r = 1; r <= 3000; ++r)
                pairs.emplace_back(sorterPadded(keys[r % keys.size()], 12), r);
            for (auto& [key, recno] : pairs)
                std::replace(key.begin(), key.end(), ' ', pad);
            std::mt19937 rng(3);
            std::shuffle(pairs.begin(), pairs.end(), rng);
            CdxKeySorter sorter(12, type, runBytes);
            addAll(sorter, pairs);
            EXPECT_EQ(drain(sorter), inIndexOrder(pairs));
        }
}

// Keys of any bytes differ in more bits of their start than a sort number holds beside
// the pair's place: the bits left out are settled by comparing the pairs.
TEST_F(CdxKeySorterTest, KeysDifferingInEveryBitSortByAllOfThem)
{
    std::mt19937 rng(9);
    std::vector<Pair> pairs;
    for (std::uint32_t r = 1; r <= 20000; ++r) {
        std::string key(16, ' ');
        for (std::size_t i = 0; i < key.size(); ++i)
            key[i] = static_cast<char>(i < 8 ? rng() % 256 : rng() % 2);
        pairs.emplace_back(key, r);
    }
    CdxKeySorter sorter(16, 'C', 256 * 1024);
    addAll(sorter, pairs);
    EXPECT_EQ(drain(sorter), inIndexOrder(pairs));
}

// A sink that refuses a pair stops the drain with its reason, from a run in memory and
// from runs in the scratch file alike.
TEST_F(CdxKeySorterTest, ASinkThatRefusesAPairStopsTheDrain)
{
    struct Refusing : CdxKeySorter::Sink {
        int taken = 0;
        rt::Status take(const std::uint8_t*, int, std::uint32_t) override
        {
            if (++taken == 100)
                return rt::fail(rt::ErrorKind::IO, "disk full");
            return {};
        }
    };
    for (const std::size_t runBytes : {CdxKeySorter::kDefaultRunBytes, std::size_t{4096}}) {
        CdxKeySorter sorter(10, 'C', runBytes);
        for (const auto& [key, recno] : shuffledPairs(1000, 300, 10, 5))
            ASSERT_TRUE(sorter.add(key, recno).ok());
        Refusing sink;
        const auto drained = sorter.drain(sink);
        ASSERT_FALSE(drained.ok());
        EXPECT_TRUE(drained.is(rt::ErrorKind::IO));
        EXPECT_EQ(drained.error(), "disk full");
        EXPECT_EQ(sink.taken, 100);
    }
}

TEST_F(CdxKeySorterTest, KeysAreCutOrPaddedToTheKeyLength)
{
    CdxKeySorter sorter(4, 'C', 1);
    ASSERT_TRUE(sorter.add("LONGER", 2).ok());
    ASSERT_TRUE(sorter.add("AB", 1).ok());
    ASSERT_TRUE(sorter.add("LONG", 1).ok());
    EXPECT_EQ(drain(sorter), (std::vector<Pair>{{"AB  ", 1}, {"LONG", 1}, {"LONG", 2}}));
    EXPECT_TRUE(drain(sorter).empty()) << "a second drain hands out nothing";
    CdxKeySorter empty(10, 'C');
    EXPECT_TRUE(drain(empty).empty());
}

TEST_F(CdxKeySorterTest, TagsBuiltFromOneRunOrSpilledRunsAreValidTreesOfSeveralLevels)
{
    // 30,000 ten-byte keys fill about 750 leaves, which need two levels of interior nodes.
    const auto pairs = shuffledPairs(30000, 9000, 10, 11);
    auto index = CdxIndex::create(dataFolder() / "BUILD.CDX", CdxShare::Exclusive);
    ASSERT_TRUE(index.ok()) << index.error();
    // Tags 0 and 1 from runs in the scratch file, 2 and 3 from one run in memory.
    for (const std::size_t runBytes : {std::size_t{32 * 1024}, CdxKeySorter::kDefaultRunBytes})
        for (const bool unique : {false, true}) {
            const bool spilled = runBytes < CdxKeySorter::kDefaultRunBytes;
            const std::string name = std::string(unique ? "ONCE" : "ALL") + (spilled ? "" : "MEM");
            CdxTagSpec spec{name, "FIELD", "", 10, 'C', unique, false};
            CdxKeySorter sorter(10, 'C', runBytes);
            for (const auto& [key, recno] : pairs)
                ASSERT_TRUE(sorter.add(key, recno).ok());
            ASSERT_TRUE(sorter.finish().ok());
            if (spilled) {
                ASSERT_GT(sorter.runs(), 10u);
                ASSERT_GT(sorter.scratchBytes(), 0u);
            } else {
                ASSERT_EQ(sorter.runs(), 1u);
            }
            ASSERT_TRUE((*index)->addTag(spec, sorter).ok());
        }
    ASSERT_TRUE((*index)->flush().ok());
    index->reset();
    auto reopened = CdxIndex::open(dataFolder() / "BUILD.CDX", CdxShare::Exclusive);
    ASSERT_TRUE(reopened.ok()) << reopened.error();

    auto sorted = pairs;
    std::sort(sorted.begin(), sorted.end());
    std::vector<Pair> firsts;
    for (const Pair& p : sorted)
        if (firsts.empty() || firsts.back().first != p.first)
            firsts.push_back(p);
    for (const int tag : {0, 2}) {
        EXPECT_EQ(sorterWalk(**reopened, tag), sorted);
        EXPECT_EQ(sorterWalk(**reopened, tag + 1), firsts);
    }
    EXPECT_TRUE((*reopened)->check(30000).ok());
    EXPECT_TRUE(folderEmpty(scratchFolder()));
}

// A scratch file that cannot be written or read back stops the build with the reason; the
// index keeps its tags and stays sound, and the same build succeeds afterwards.
TEST_F(CdxKeySorterTest, AFailingScratchFileStopsTheBuildAndLeavesTheIndexSound)
{
    const auto pairs = shuffledPairs(5000, 800, 10, 3);
    const auto path = dataFolder() / "FAULT.CDX";
    auto index = CdxIndex::create(path, CdxShare::Exclusive);
    ASSERT_TRUE(index.ok());
    const CdxTagSpec spec{"KEY", "FIELD", "", 10, 'C', false, false};
    for (const rt::FileOp op : {rt::FileOp::Open, rt::FileOp::Write, rt::FileOp::Read}) {
        ScratchFault fault(op, scratchFolder());
        rt::ScopedFaultInjector injected(fault);
        CdxKeySorter sorter(10, 'C', 4096);
        rt::Status added;
        for (const auto& [key, recno] : pairs)
            if (added = sorter.add(key, recno); !added)
                break;
        if (added) {
            auto tag = (*index)->addTag(spec, sorter);
            ASSERT_FALSE(tag.ok());
            added = tag.failure();
        }
        EXPECT_TRUE(added.is(rt::ErrorKind::IO)) << added.error();
        EXPECT_NE(added.error().find("Schl\xFCssel der neuen Sortierung"), std::string::npos) << added.error();
        EXPECT_EQ((*index)->tags()->size(), 0u);
    }
    CdxKeySorter sorter(10, 'C', 4096);
    for (const auto& [key, recno] : pairs)
        ASSERT_TRUE(sorter.add(key, recno).ok());
    ASSERT_TRUE((*index)->addTag(spec, sorter).ok());
    ASSERT_TRUE((*index)->flush().ok());
    auto sorted = pairs;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorterWalk(**index, 0), sorted);
    EXPECT_TRUE((*index)->check(5000).ok());
    EXPECT_TRUE(folderEmpty(scratchFolder()));
}

}  // namespace
}  // namespace velm::xbase
