// Shared use of one index file through two handles (two open file descriptions behave like
// two PCs): a writer's changes reach a reader's cursor after it locks again, the change
// counter moves, the index lock excludes writers from readers, and reads with nothing
// changed run on the cached pages.

#include "platform/runtime/os_faults.h"
#include "platform/runtime/os_file.h"
#include "platform/xbase/cdx_index.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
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

    velm::test::TempDir dir_;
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

// Counts the gateway's calls by kind, can refuse one kind, and can run a change by
// another handle at the moment the index lock is next asked for.
class GatewayWatch : public rt::FaultInjector {
public:
    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path&) override
    {
        if (inside_)
            return std::nullopt;  // the calls of the change run at a lock
        ++calls_[op];
        if (op == rt::FileOp::Lock && atNextLock_) {
            inside_ = true;
            auto change = std::exchange(atNextLock_, nullptr);
            change();
            inside_ = false;
        }
        if (refused_ && *refused_ == op)
            return rt::fail(rt::ErrorKind::IO, "refused by the test");
        return std::nullopt;
    }
    int calls(rt::FileOp op) const
    {
        const auto it = calls_.find(op);
        return it == calls_.end() ? 0 : it->second;
    }
    int readsAndLocks() const { return calls(rt::FileOp::Read) + calls(rt::FileOp::Lock); }
    void reset() { calls_.clear(); }
    void refuse(rt::FileOp op) { refused_ = op; }
    void atNextLock(std::function<void()> change) { atNextLock_ = std::move(change); }
    bool changeDone() const { return !atNextLock_; }

private:
    std::map<rt::FileOp, int> calls_;
    std::optional<rt::FileOp> refused_;
    std::function<void()> atNextLock_;
    bool inside_ = false;
};

// Reads of a shared index on a local file system that find the change counter unchanged
// run on the cached pages without a system call; every change by another handle, a page
// not cached, a refused mapping or a file system that is not local goes through the lock.
class CdxSnapshotReadTest : public CdxSharedTest {
protected:
    void SetUp() override
    {
        CdxSharedTest::SetUp();
        auto probe = rt::OsFile::open(path_, rt::OpenMode::ReadOnly);
        ASSERT_TRUE(probe.ok());
        if (!probe->onLocalFileSystem())
            GTEST_SKIP() << "the temporary folder is not on a local file system";
    }

    std::unique_ptr<CdxIndex> openReader()
    {
        auto reader = CdxIndex::open(path_, CdxShare::Shared);
        EXPECT_TRUE(reader.ok()) << reader.error();
        return reader ? std::move(*reader) : nullptr;
    }

    // A handle maps the index's counter once it has read under the lock a number of
    // times; from then on it reads without the lock while nothing changes.
    static void readOften(CdxIndex& index)
    {
        CdxCursor cursor(index, 0);
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(*cursor.seek(key(0)));
    }

    // The writer fills in every odd key: leaves split and the tree grows.
    void fillOddKeys()
    {
        for (int i = 1; i < 2000; i += 2)
            ASSERT_TRUE(*writer_->insertKey(0, key(i), static_cast<std::uint32_t>(i + 1)));
    }
};

TEST_F(CdxSnapshotReadTest, CachedReadsCostNoCallUntilAnotherHandleChangesTheIndex)
{
    auto reader = openReader();
    ASSERT_TRUE(reader);
    readOften(*reader);
    CdxCursor cursor(*reader, 0);
    ASSERT_TRUE(*cursor.seek(key(500)));  // caches the pages on the way

    GatewayWatch watch;
    rt::ScopedFaultInjector installed(watch);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(*cursor.seek(key(500)));
        ASSERT_TRUE(cursor.next().ok());
        EXPECT_EQ(cursor.key(), key(502));
        ASSERT_TRUE(cursor.prev().ok());
        ASSERT_TRUE(cursor.skip(1).ok());
    }
    EXPECT_EQ(watch.readsAndLocks(), 0) << "nothing changed: every read ran on the cached pages";

    // A key added and one removed by the other handle move the counter: the next read
    // locks, re-reads and sees both.
    ASSERT_TRUE(*writer_->insertKey(0, key(501), 502));
    ASSERT_TRUE(*writer_->deleteKey(0, key(502), 503));
    watch.reset();
    ASSERT_TRUE(*cursor.seek(key(500)));
    EXPECT_GE(watch.calls(rt::FileOp::Lock), 1);
    ASSERT_TRUE(cursor.next().ok());
    EXPECT_EQ(cursor.key(), key(501));
    ASSERT_TRUE(cursor.next().ok());
    EXPECT_EQ(cursor.key(), key(504));
    EXPECT_FALSE(*cursor.seek(key(502)));
    EXPECT_EQ(*reader->keyCount(0), 1000u);

    // Once read again, the new state is cached in its turn.
    watch.reset();
    EXPECT_TRUE(*cursor.seek(key(501)));
    EXPECT_EQ(watch.readsAndLocks(), 0);
}

// Another program that cuts the index file to nothing while a handle reads it through
// the mapping: the read reports the damage instead of ending the process.
TEST_F(CdxSnapshotReadTest, AnIndexCutToNothingUnderAMappedReaderIsReportedNotFatal)
{
    auto reader = openReader();
    ASSERT_TRUE(reader);
    readOften(*reader);
    CdxCursor cursor(*reader, 0);
    ASSERT_TRUE(*cursor.seek(key(500)));

    std::filesystem::resize_file(path_, 0);
    const auto seek = cursor.seek(key(500));
    EXPECT_FALSE(seek.ok());
    EXPECT_FALSE(reader->keyCount(0).ok());
}

TEST_F(CdxSnapshotReadTest, OwnWritesAreReadBackWithoutACall)
{
    readOften(*writer_);
    ASSERT_TRUE(*writer_->insertKey(0, key(3), 4));
    CdxCursor cursor(*writer_, 0);
    ASSERT_TRUE(*cursor.seek(key(3)));
    ASSERT_TRUE(*writer_->deleteKey(0, key(3), 4));
    ASSERT_TRUE(*writer_->insertKey(0, key(5), 6));

    GatewayWatch watch;
    rt::ScopedFaultInjector installed(watch);
    EXPECT_FALSE(*cursor.seek(key(3)));
    EXPECT_TRUE(*cursor.seek(key(5)));
    EXPECT_EQ(cursor.recno(), 6u);
    EXPECT_EQ(watch.readsAndLocks(), 0) << "the counter the handle wrote itself is the one it knows";
}

// A read on cached pages that needs one page more takes the lock. If the index changed
// just before, the pages it used so far are from an older tree: the read is redone from
// the start under the lock, with the cursor where it stood before.
TEST_F(CdxSnapshotReadTest, ChangeBeforeAnUncachedPageRedoesTheReadUnderTheLock)
{
    auto reader = openReader();
    ASSERT_TRUE(reader);
    readOften(*reader);

    // Only pages the seek of the lowest key read are cached; a walk leaves its first
    // leaf within a few dozen keys.
    CdxCursor walker(*reader, 0);
    ASSERT_TRUE(*walker.seek(key(0)));
    GatewayWatch watch;
    rt::ScopedFaultInjector installed(watch);
    watch.atNextLock([this] { fillOddKeys(); });
    int previous = 0;
    while (!watch.changeDone()) {
        ASSERT_TRUE(walker.next().ok());
        ASSERT_FALSE(walker.eof());
        const int now = std::stoi(std::string(walker.key()).substr(3)) - 100000;
        if (!watch.changeDone())
            ASSERT_EQ(now, previous + 2) << "before the change the walk sees the even keys";
        else
            EXPECT_EQ(now, previous + 1) << "the step redone under the lock starts from " << key(previous);
        previous = now;
    }
    ASSERT_TRUE(walker.next().ok());
    EXPECT_EQ(walker.key(), key(previous + 1));

    // The same for a seek into a part of the tree the handle never read.
    auto other = openReader();
    ASSERT_TRUE(other);
    readOften(*other);
    CdxCursor seeker(*other, 0);
    watch.atNextLock([this] {
        ASSERT_TRUE(*writer_->insertKey(0, key(3001), 3002));
        ASSERT_TRUE(*writer_->deleteKey(0, key(1998), 1999));
    });
    EXPECT_FALSE(*seeker.seek(key(1998)));
    EXPECT_TRUE(watch.changeDone());
    EXPECT_TRUE(*seeker.seek(key(3001)));
    EXPECT_EQ(*other->keyCount(0), 2000u);
    EXPECT_TRUE(other->check().ok());
}

// Without the mapping, or on a file system that is not known to be local, every read
// takes the lock and reads the counter from the file, as over a network share.
TEST_F(CdxSnapshotReadTest, ReadsLockWhenTheMappingIsRefusedOrTheFileSystemIsNotLocal)
{
    for (const rt::FileOp refused : {rt::FileOp::Map, rt::FileOp::QueryFileSystem}) {
        SCOPED_TRACE(refused == rt::FileOp::Map ? "mapping refused" : "not local");
        GatewayWatch watch;
        rt::ScopedFaultInjector installed(watch);
        watch.refuse(refused);
        auto reader = openReader();
        ASSERT_TRUE(reader);
        readOften(*reader);
        CdxCursor cursor(*reader, 0);
        ASSERT_TRUE(*cursor.seek(key(500)));

        watch.reset();
        ASSERT_TRUE(*cursor.seek(key(500)));
        EXPECT_EQ(watch.calls(rt::FileOp::Lock), 1);
        EXPECT_EQ(watch.calls(rt::FileOp::Read), 1) << "the counter, read from the file";

        ASSERT_TRUE(*writer_->insertKey(0, key(2501), 2502));
        EXPECT_TRUE(*cursor.seek(key(2501)));
        ASSERT_TRUE(*writer_->deleteKey(0, key(2501), 2502));
        EXPECT_FALSE(*cursor.seek(key(2501)));
    }
}

}  // namespace
}  // namespace velm::xbase
