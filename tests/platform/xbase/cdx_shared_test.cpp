// Shared use of one index file through two handles (two open file descriptions behave like
// two PCs): a writer's changes reach a reader's cursor after it locks again, the change
// counter moves, and the index lock excludes writers from readers.

#include "platform/xbase/cdx_index.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace velm::xbase {
namespace {

std::string key(int n)
{
    std::string k = "KEY" + std::to_string(100000 + n);
    k.resize(12, ' ');
    return k;
}

std::uint32_t changeCounter(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char b[12] = {};
    in.read(reinterpret_cast<char*>(b), sizeof b);
    return (std::uint32_t(b[8]) << 24) | (std::uint32_t(b[9]) << 16) | (std::uint32_t(b[10]) << 8) | b[11];
}

class CdxSharedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto writer = CdxIndex::create(path_, CdxShare::Shared);
        ASSERT_TRUE(writer.ok()) << writer.error();
        writer_ = std::move(*writer);
        CdxKeyBuffer keys(12, 'C');
        for (int i = 0; i < 2000; i += 2)
            keys.add(key(i), static_cast<std::uint32_t>(i + 1));
        auto tag = writer_->addTag(CdxTagSpec{"K", "KEY", "", 12, 'C', false, false}, keys);
        ASSERT_TRUE(tag.ok()) << tag.error();
        auto reader = CdxIndex::open(path_, CdxShare::Shared);
        ASSERT_TRUE(reader.ok()) << reader.error();
        reader_ = std::move(*reader);
    }

    test::TempDir dir_;
    std::filesystem::path path_ = dir_ / "SHARED.CDX";
    std::unique_ptr<CdxIndex> writer_;
    std::unique_ptr<CdxIndex> reader_;
};

TEST_F(CdxSharedTest, ReaderCursorSeesTheWritersChanges)
{
    CdxCursor cursor(*reader_, 0);
    ASSERT_TRUE(*cursor.seek(key(500)));
    EXPECT_EQ(*reader_->keyCount(0), 1000u);

    const std::uint32_t before = changeCounter(path_);
    // The writer removes the reader's current key, and fills in every odd key so that
    // the leaves split and the tree grows under the reader.
    ASSERT_TRUE(writer_->deleteKey(0, key(500), 501).ok());
    for (int i = 1; i < 2000; i += 2)
        ASSERT_TRUE(*writer_->insertKey(0, key(i), static_cast<std::uint32_t>(i + 1)));
    EXPECT_GT(changeCounter(path_), before) << "every locked write session bumps the counter";

    ASSERT_TRUE(cursor.next().ok());
    EXPECT_EQ(cursor.key(), key(501)) << "re-positioned on the successor of the deleted key";
    ASSERT_TRUE(cursor.next().ok());
    EXPECT_EQ(cursor.key(), key(502));
    ASSERT_TRUE(cursor.prev().ok());
    ASSERT_TRUE(cursor.prev().ok());
    EXPECT_EQ(cursor.key(), key(499));
    EXPECT_EQ(*reader_->keyCount(0), 1999u);
    EXPECT_EQ(*cursor.position(), 500u);
    EXPECT_TRUE(reader_->check().ok());

    // The reader writes too; the first handle sees it.
    ASSERT_TRUE(*reader_->insertKey(0, key(5000), 9));
    CdxCursor other(*writer_, 0);
    ASSERT_TRUE(other.last().ok());
    EXPECT_EQ(other.key(), key(5000));

    // Dropping every tag is seen by the other handle as well.
    ASSERT_TRUE(writer_->dropAllTags().ok());
    EXPECT_TRUE(reader_->tags()->empty());
    EXPECT_FALSE(cursor.next().ok()) << "the tag is gone";
}

TEST_F(CdxSharedTest, WriteLockExcludesOtherHandlesUntilReleased)
{
    std::atomic<bool> done{false};
    std::uint64_t counted = 0;
    std::thread reader;
    {
        CdxWriteLock lock(*writer_);
        ASSERT_TRUE(lock.ok());
        // Several changes under one lock are written together when it is released.
        for (int i = 1; i < 200; i += 2)
            ASSERT_TRUE(*writer_->insertKey(0, key(i), static_cast<std::uint32_t>(i + 1)));
        reader = std::thread([&] {
            auto n = reader_->keyCount(0);
            counted = n ? *n : 0;
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_FALSE(done) << "the reader waits for the write lock";
    }
    reader.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(counted, 1100u);
}

TEST_F(CdxSharedTest, ReadLocksShareAndNest)
{
    CdxReadLock outer(*reader_);
    ASSERT_TRUE(outer.ok());
    {
        CdxReadLock inner(*reader_);
        EXPECT_TRUE(inner.ok());
    }
    // Another handle reads while this one holds its read lock.
    EXPECT_EQ(*writer_->keyCount(0), 1000u);
    // Writing needs the exclusive lock, which a held read lock cannot become.
    auto refused = reader_->insertKey(0, key(1), 2);
    EXPECT_FALSE(refused.ok());
}

TEST_F(CdxSharedTest, ExclusiveUseKeepsItsCacheAndWritesOnFlush)
{
    writer_.reset();
    reader_.reset();
    auto index = CdxIndex::open(path_, CdxShare::Exclusive);
    ASSERT_TRUE(index.ok());
    const std::uint32_t before = changeCounter(path_);
    ASSERT_TRUE(*(*index)->insertKey(0, key(1), 2));
    auto peek = CdxIndex::open(path_, CdxShare::Shared, true);
    ASSERT_TRUE(peek.ok());
    EXPECT_EQ(*(*peek)->keyCount(0), 1000u) << "not written before flush";
    ASSERT_TRUE((*index)->flush().ok());
    auto after = CdxIndex::open(path_, CdxShare::Shared, true);
    EXPECT_EQ(*(*after)->keyCount(0), 1001u);
    EXPECT_EQ(changeCounter(path_), before) << "no other user to tell in exclusive use";
}

}  // namespace
}  // namespace velm::xbase
