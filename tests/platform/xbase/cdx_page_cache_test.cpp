// The index page cache: the table that finds a cached page by its number, and a cache of
// fixed size over an order larger than it, which keeps the pages above the leaves for the
// seeks, never lets go of a page that waits to be written, and sees the changes another
// handle makes.

#include "platform/xbase/cdx_impl.h"
#include "platform/xbase/cdx_page_table.h"
#include "platform/runtime/os_faults.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <unordered_map>

namespace velm::xbase {
namespace {

struct TablePage {
    std::uint32_t number = 0;
};

// Every number the model holds is found with its page, and a few it does not hold are not.
void expectSameAs(const CdxPageTable<TablePage>& table, const std::unordered_map<std::uint32_t, TablePage*>& model,
                  std::uint32_t numbers)
{
    ASSERT_EQ(table.size(), model.size());
    for (std::uint32_t number = 0; number < numbers; ++number) {
        const auto it = model.find(number);
        ASSERT_EQ(table.find(number), it == model.end() ? nullptr : it->second) << number;
    }
}

TEST(CdxPageTableTest, FindsWhatRandomInsertsAndErasesLeave)
{
    // Numbers from a narrow range collide often; an erase shifts the entries after it back,
    // also across the end of the slots, and the clock erases by slot.
    constexpr std::uint32_t kNumbers = 3000;
    std::vector<TablePage> pages(kNumbers);
    for (std::uint32_t i = 0; i < kNumbers; ++i)
        pages[i].number = i;
    CdxPageTable<TablePage> table;
    std::unordered_map<std::uint32_t, TablePage*> model;
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        for (int step = 0; step < 4000; ++step) {
            const std::uint32_t number = rng() % kNumbers;
            const bool held = model.contains(number);
            if (!held && rng() % 4 != 0) {
                table.insert(number, &pages[number], static_cast<std::uint8_t>(number % 3));
                model[number] = &pages[number];
            } else if (held) {
                table.erase(number);
                model.erase(number);
            }
        }
        for (std::size_t slot = rng() % table.slots(), n = 0; n < 200; ++n, slot = (slot + 1) % table.slots())
            if (TablePage* page = table.at(slot).page; page && rng() % 2 == 0) {
                ASSERT_EQ(table.at(slot).uses, page->number % 3) << "the count of uses moves with its page";
                ASSERT_EQ(table.numberAt(slot), page->number);
                model.erase(page->number);
                table.eraseAt(slot);
            }
        ASSERT_NO_FATAL_FAILURE(expectSameAs(table, model, kNumbers));
        ASSERT_LE(4 * table.size(), 3 * table.slots());
        table.fit(64);  // shrinks only as far as the pages held allow
        ASSERT_NO_FATAL_FAILURE(expectSameAs(table, model, kNumbers));
        ASSERT_LE(4 * table.size(), 3 * table.slots());
    }
    // The first and the last page number of a 4 GB file.
    table.clear();
    TablePage first;
    TablePage last;
    table.insert(0, &first, 0);
    table.insert(0xFFFFFFFFu / cdx::kPageSize, &last, 0);
    EXPECT_EQ(table.find(0), &first);
    EXPECT_EQ(table.find(0xFFFFFFFFu / cdx::kPageSize), &last);
    EXPECT_EQ(table.find(1), nullptr);
}

using CachePair = std::pair<std::string, std::uint32_t>;

// 40-byte keys that do not compress.
std::string spreadCacheKey(std::mt19937& rng)
{
    std::string key(40, ' ');
    for (char& c : key)
        c = static_cast<char>('A' + rng() % 26);
    return key;
}

std::vector<CachePair> walkOrder(CdxIndex& index)
{
    std::vector<CachePair> out;
    CdxCursor cursor(index, 0);
    EXPECT_TRUE(cursor.first().ok());
    while (!cursor.eof()) {
        out.emplace_back(std::string(cursor.key()), cursor.recno());
        EXPECT_TRUE(cursor.next().ok());
    }
    return out;
}

// Counts the reads of one file.
class ReadCount : public rt::FaultInjector {
public:
    explicit ReadCount(std::filesystem::path path) : path_(std::move(path)) {}
    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
    {
        if (op == rt::FileOp::Read && path == path_)
            ++reads_;
        return std::nullopt;
    }
    int reads() const { return reads_; }

private:
    std::filesystem::path path_;
    int reads_ = 0;
};

class CdxPageCacheTest : public velm::test::IsolatedFolders {
protected:
    static constexpr std::size_t kKept = CdxIndex::Impl::kCachePages;

    // One tag of 80,000 keys: about 7,300 leaves and 800 pages above them, more than the
    // cache keeps.
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        path_ = dataFolder() / "LARGE.CDX";
        std::mt19937 rng(5);
        for (std::uint32_t r = 1; r <= 80000; ++r)
            pairs_.emplace_back(spreadCacheKey(rng), r);
        auto index = CdxIndex::create(path_, CdxShare::Exclusive);
        ASSERT_TRUE(index.ok());
        CdxKeyBuffer keys(40, 'C');
        for (const auto& [key, recno] : pairs_)
            keys.add(key, recno);
        ASSERT_TRUE((*index)->addTag(CdxTagSpec{"KEY", "KEY", "", 40, 'C', false, false}, keys).ok());
        ASSERT_TRUE((*index)->flush().ok());
        sorted_ = pairs_;
        std::sort(sorted_.begin(), sorted_.end());
    }

    std::unique_ptr<CdxIndex> openIndex(CdxShare share)
    {
        auto index = CdxIndex::open(path_, share);
        EXPECT_TRUE(index.ok()) << (index ? "" : index.error());
        return index ? std::move(index.value()) : nullptr;
    }

    std::filesystem::path path_;
    std::vector<CachePair> pairs_;
    std::vector<CachePair> sorted_;
};

TEST_F(CdxPageCacheTest, AWalkOverTheWholeOrderKeepsTheCacheAtItsSizeAndTheSeeksReadOnlyTheirLeaf)
{
    auto index = openIndex(CdxShare::Exclusive);
    ASSERT_TRUE(index);
    // Seeks of every 40th key pass every page above the leaves.
    CdxCursor cursor(*index, 0);
    for (std::size_t i = 0; i < sorted_.size(); i += 40)
        ASSERT_TRUE(*cursor.seekPair(sorted_[i].first, sorted_[i].second));
    EXPECT_TRUE(walkOrder(*index) == sorted_);
    const CdxIndex::Impl& cache = index->impl();
    EXPECT_GT(cache.evictions, 0u);
    EXPECT_LE(cache.cache.size(), kKept + 2) << "a step of the walk adds a leaf or two beyond the size kept";

    // The pages above the leaves stayed through the walk: a seek reads its leaf at most.
    ReadCount count(path_);
    rt::ScopedFaultInjector installed(count);
    std::mt19937 rng(9);
    constexpr int kSeeks = 300;
    for (int i = 0; i < kSeeks; ++i) {
        const CachePair& wanted = pairs_[rng() % pairs_.size()];
        auto found = cursor.seekPair(wanted.first, wanted.second);
        ASSERT_TRUE(found.ok() && *found) << i;
    }
    EXPECT_LE(count.reads(), kSeeks);
    EXPECT_LE(cache.cache.size(), kKept + 2);
}

// Walks and seeks over the order read right in exclusive and shared use, and keys added
// in exclusive use between them are walked with the rest and written at the flush.
TEST_F(CdxPageCacheTest, AnOrderLargerThanTheCacheReadsRightInBothUses)
{
    std::mt19937 rng(5);
    for (const CdxShare share : {CdxShare::Exclusive, CdxShare::Shared}) {
        SCOPED_TRACE(share == CdxShare::Shared ? "shared" : "exclusive");
        auto index = openIndex(share);
        ASSERT_TRUE(index);
        EXPECT_TRUE(walkOrder(*index) == sorted_);
        CdxCursor cursor(*index, 0);
        for (int i = 0; i < 3000; ++i) {
            const CachePair& wanted = pairs_[rng() % pairs_.size()];
            auto found = cursor.seekPair(wanted.first, wanted.second);
            ASSERT_TRUE(found.ok() && *found) << i;
            EXPECT_EQ(cursor.recno(), wanted.second);
        }
        if (share == CdxShare::Exclusive) {
            for (std::uint32_t r = 80001; r <= 80500; ++r) {
                std::string key = "NEW" + std::to_string(r);
                key.resize(40, ' ');
                ASSERT_TRUE(index->insertKey(0, key, r).ok());
                sorted_.emplace_back(key, r);
            }
            std::sort(sorted_.begin(), sorted_.end());
            EXPECT_TRUE(walkOrder(*index) == sorted_);
            ASSERT_TRUE(index->flush().ok());
        }
        EXPECT_TRUE(index->check(80500).ok());
    }
}

// In exclusive use inserts keep their leaves decoded and splits leave changed pages; both
// wait in memory until the flush, while walks let clean pages go around them.
TEST_F(CdxPageCacheTest, PagesThatWaitToBeWrittenStayWhileCleanOnesGo)
{
    std::mt19937 rng(17);
    {
        auto index = openIndex(CdxShare::Exclusive);
        ASSERT_TRUE(index);
        for (std::uint32_t r = 80001; r <= 83000; ++r) {
            const std::string key = spreadCacheKey(rng);
            ASSERT_TRUE(index->insertKey(0, key, r).ok());
            sorted_.emplace_back(key, r);
            if (r % 1000 == 0) {  // a walk between the inserts
                std::sort(sorted_.begin(), sorted_.end());
                ASSERT_TRUE(walkOrder(*index) == sorted_);
            }
        }
        for (std::uint32_t r = 1; r <= 2000; ++r)
            ASSERT_TRUE(*index->deleteKey(0, pairs_[r - 1].first, r));
        sorted_.erase(std::remove_if(sorted_.begin(), sorted_.end(), [](const CachePair& p) { return p.second <= 2000; }),
                      sorted_.end());
        ASSERT_TRUE(walkOrder(*index) == sorted_);
        EXPECT_GT(index->impl().evictions, 0u);
        ASSERT_TRUE(index->flush().ok());
    }
    auto reopened = openIndex(CdxShare::Exclusive);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(walkOrder(*reopened) == sorted_);
    EXPECT_TRUE(reopened->check().ok());
}

// The most pages the handle ever held at once: pages let go are handed out again before
// a chunk gives a new one.
std::size_t pagesHandedOut(const CdxIndex::Impl& impl)
{
    std::size_t pages = impl.chunkUsed;
    for (std::size_t chunk = 0; chunk < impl.chunkIndex && chunk < impl.pageChunks.size(); ++chunk)
        pages += impl.pageChunks[chunk].size();
    return pages;
}

// A key count, the position of the last key (counted leaf by leaf from the end), the
// structural check, and a cursor walk or seeks inside one read lock each read every leaf
// of the order in one operation; each gives its answer with the cache held near its size
// all the way, in both uses.
TEST_F(CdxPageCacheTest, WalksOverTheWholeOrderInOneOperationKeepTheCacheAtItsSize)
{
    struct Walk {
        const char* what;
        std::function<void(CdxIndex&)> run;
    };
    const Walk walks[] = {
        {"key count", [](CdxIndex& index) { EXPECT_EQ(*index.keyCount(0), 80000u); }},
        {"position of the last key",
         [](CdxIndex& index) {
             CdxCursor cursor(index, 0);
             ASSERT_TRUE(cursor.last().ok());
             EXPECT_EQ(*cursor.position(false), 80000u);
         }},
        {"check", [](CdxIndex& index) { EXPECT_TRUE(index.check(80000).ok()); }},
        {"walk inside one read lock",
         [&](CdxIndex& index) {
             CdxReadLock lock(index);
             ASSERT_TRUE(lock.ok());
             EXPECT_TRUE(walkOrder(index) == sorted_);
         }},
        {"seeks inside one read lock",
         [&](CdxIndex& index) {
             CdxReadLock lock(index);
             ASSERT_TRUE(lock.ok());
             CdxCursor cursor(index, 0);
             for (std::size_t i = 0; i < sorted_.size(); i += 7)
                 ASSERT_TRUE(*cursor.seekPair(sorted_[i].first, sorted_[i].second)) << i;
         }},
    };
    for (const CdxShare share : {CdxShare::Exclusive, CdxShare::Shared})
        for (const Walk& walk : walks) {
            SCOPED_TRACE(std::string(walk.what) + (share == CdxShare::Shared ? ", shared" : ", exclusive"));
            auto index = openIndex(share);
            ASSERT_TRUE(index);
            walk.run(*index);
            EXPECT_GT(index->impl().evictions, 0u);
            // Beyond the walk's pages: those one step reads (a seek reads a page on every level).
            EXPECT_LE(pagesHandedOut(index->impl()), kKept + CdxIndex::Impl::kWalkPages + cdx::kMaxTreeDepth);
        }
}

// Keys inserted one by one into leaves with room wait there as decoded forms, newer than
// their pages, which stay clean until the form is encoded (keys of 20 bytes: leaves of
// fewer than 16 keys are not kept decoded); keys that split leaves leave changed pages.
// A count, a position and a check that let clean pages go as they pass keep both kinds,
// and the flush writes every key.
TEST_F(CdxPageCacheTest, AWalkThatLetsPagesGoKeepsTheChangesNotWrittenYet)
{
    const auto path = dataFolder() / "SHORT.CDX";
    std::mt19937 rng(23);
    std::vector<CachePair> pairs;
    const auto shortKey = [&] { return spreadCacheKey(rng).substr(0, 20); };
    {
        auto created = CdxIndex::create(path, CdxShare::Exclusive);
        ASSERT_TRUE(created.ok());
        CdxKeyBuffer keys(20, 'C');
        for (std::uint32_t r = 1; r <= 200000; ++r) {  // about 10,000 full leaves
            pairs.emplace_back(shortKey(), r);
            keys.add(pairs.back().first, r);
        }
        ASSERT_TRUE((*created)->addTag(CdxTagSpec{"KEY", "KEY", "", 20, 'C', false, false}, keys).ok());
        ASSERT_TRUE((*created)->flush().ok());
    }
    constexpr std::uint32_t kRecords = 200500;
    std::vector<CachePair> sorted;
    {
        auto opened = CdxIndex::open(path, CdxShare::Exclusive);
        ASSERT_TRUE(opened.ok());
        CdxIndex& index = **opened;
        // Room in 3,000 leaves, written; 1,500 of the keys back in, kept decoded; 500 new
        // keys, most of which split a full leaf.
        for (std::size_t i = 0; i < 3000; ++i)
            ASSERT_TRUE(*index.deleteKey(0, pairs[i * 33].first, pairs[i * 33].second));
        ASSERT_TRUE(index.flush().ok());
        for (std::size_t i = 0; i < 3000; i += 2)
            ASSERT_TRUE(index.insertKey(0, pairs[i * 33].first, pairs[i * 33].second).ok());
        for (std::uint32_t r = 200001; r <= kRecords; ++r) {
            pairs.emplace_back(shortKey(), r);
            ASSERT_TRUE(index.insertKey(0, pairs.back().first, r).ok());
        }
        for (std::size_t i = 0; i < pairs.size(); ++i)
            if (i % 33 != 0 || i >= 3000 * 33 || (i / 33) % 2 == 0)
                sorted.push_back(pairs[i]);
        std::sort(sorted.begin(), sorted.end());
        CdxIndex::Impl& impl = index.impl();
        std::size_t newerThanCleanPage = 0;
        for (std::size_t slot = 0; slot < impl.cache.slots(); ++slot)
            if (const auto* page = impl.cache.at(slot).page;
                page && !page->dirty && page->decoded && page->decoded->dirty)
                ++newerThanCleanPage;
        ASSERT_GT(newerThanCleanPage, 500u);
        ASSERT_GT(impl.dirtyCount, 500u);
        const std::size_t evictions = impl.evictions;
        EXPECT_EQ(*index.keyCount(0), sorted.size());
        EXPECT_GT(impl.evictions, evictions) << "the count let pages go";
        CdxCursor cursor(index, 0);
        ASSERT_TRUE(cursor.last().ok());
        EXPECT_EQ(*cursor.position(false), sorted.size());
        EXPECT_TRUE(index.check(kRecords).ok());
        EXPECT_TRUE(walkOrder(index) == sorted);
        ASSERT_TRUE(index.flush().ok());
    }
    auto reopened = CdxIndex::open(path, CdxShare::Exclusive);
    ASSERT_TRUE(reopened.ok());
    EXPECT_TRUE(walkOrder(**reopened) == sorted);
    EXPECT_TRUE((*reopened)->check(kRecords).ok());
}

TEST_F(CdxPageCacheTest, ACacheFullFromAWalkSeesAnotherHandlesChange)
{
    auto reader = openIndex(CdxShare::Shared);
    auto writer = openIndex(CdxShare::Shared);
    ASSERT_TRUE(reader && writer);
    EXPECT_TRUE(walkOrder(*reader) == sorted_);
    EXPECT_LE(reader->impl().cache.size(), kKept + 2);

    // The writer removes a key whose leaf the reader holds and adds one beside it.
    const CachePair& gone = sorted_.back();
    const std::string added = gone.first.substr(0, 39) + "+";
    ASSERT_TRUE(*writer->deleteKey(0, gone.first, gone.second));
    ASSERT_TRUE(*writer->insertKey(0, added, 90000));
    ASSERT_TRUE(writer->flush().ok());

    CdxCursor cursor(*reader, 0);
    EXPECT_FALSE(*cursor.seekPair(gone.first, gone.second));
    ASSERT_TRUE(*cursor.seek(added));
    EXPECT_EQ(cursor.recno(), 90000u);
    EXPECT_EQ(*reader->keyCount(0), sorted_.size());
}

}  // namespace
}  // namespace velm::xbase
