// A shared append: the record waits under the header lock until it is written whole with
// its keys and counted; the header's record count is read only when the file's size says
// that someone else appended since this handle last knew the count.

#include "table_fixture.h"

#include "platform/runtime/os_faults.h"
#include "platform/runtime/os_file.h"

#include <gtest/gtest.h>

namespace velm::xbase::test {
namespace {

// Counts the reads of table files (.DBF) through the OS gateway.
class TableReads : public rt::FaultInjector {
public:
    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
    {
        if (op == rt::FileOp::Read && path.extension() == ".DBF")
            ++reads;
        return std::nullopt;
    }
    int reads = 0;
};

class TableSharedAppendTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        makeTable("APPEND.DBF");
    }

    // One record "first", a tag on NAME.
    void makeTable(const std::string& name)
    {
        create(name, {{"NAME", 'C', 12, 0}});
        auto table = open(name);
        appendRows(*table, {{std::string("first")}});
        ASSERT_TRUE(table->orderCreate(OrderSpec{"NAME", "NAME", "", false, false, {}}));
    }

    static void appendNamed(Table& table, const std::string& name)
    {
        ASSERT_TRUE(table.append());
        ASSERT_TRUE(table.fieldPut("NAME", name));
        ASSERT_TRUE(table.commit());
        table.unlock();
    }
};

TEST_F(TableSharedAppendTest, ReadsTheHeaderCountOnlyAfterAnotherWriterAppended)
{
    auto first = open("APPEND.DBF", true);
    auto second = open("APPEND.DBF", true);
    ASSERT_TRUE(first && second);
    TableReads watch;
    rt::ScopedFaultInjector installed(watch);

    appendNamed(*first, "a");
    appendNamed(*first, "b");
    EXPECT_EQ(watch.reads, 0) << "the file holds exactly the records this handle counts";
    EXPECT_EQ(first->recNo(), 3u);

    appendNamed(*second, "c");  // the file grew under this handle: the count is read
    EXPECT_EQ(watch.reads, 1);
    EXPECT_EQ(second->recNo(), 4u);
    appendNamed(*first, "d");
    EXPECT_EQ(watch.reads, 2);
    EXPECT_EQ(first->recNo(), 5u);

    for (Table* table : {first.get(), second.get()}) {
        EXPECT_EQ(table->lastRec(), 5u);
        expectConsistent(*table);
    }
}

// An engine that writes back the whole header from an old copy may leave the count one
// behind the records in the file. The next append numbers its record after the file's
// records and counts them all, each with its key once.
TEST_F(TableSharedAppendTest, AStaleCountInTheHeaderIsCaughtUpByTheNextAppend)
{
    auto table = open("APPEND.DBF", true);
    ASSERT_TRUE(table);
    appendNamed(*table, "a");
    std::string bytes = readFile(table->path());
    bytes[4] = 1;  // the header counts 1 of the 2 records
    writeFile(table->path(), bytes);

    appendNamed(*table, "b");
    EXPECT_EQ(table->recNo(), 3u);
    EXPECT_EQ(readFile(table->path())[4], 3);
    expectConsistent(*table);
}

// Makes the first write to a file whose name ends with `suffix` fail; the writes that
// take it back go through.
class FailFirstWrite : public rt::FaultInjector {
public:
    explicit FailFirstWrite(std::string suffix) : suffix_(std::move(suffix)) {}
    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
    {
        if (failed || op != rt::FileOp::Write || !path.string().ends_with(suffix_))
            return std::nullopt;
        failed = true;
        return rt::Error{"injected fault on " + path.filename().string(), rt::ErrorKind::IO};
    }
    bool failed = false;

private:
    std::string suffix_;
};

// A handle appending record after record writes the count through the mapped header after
// its first appends: the file's header counts every committed record at once, for a
// reader of the file as for another handle.
TEST_F(TableSharedAppendTest, TheHeaderCountsEveryCommittedRecordAtOnce)
{
    auto writer = open("APPEND.DBF", true);
    auto reader = open("APPEND.DBF", true);
    ASSERT_TRUE(writer && reader);
    for (std::uint32_t recno = 2; recno <= 30; ++recno) {
        appendNamed(*writer, "n" + std::to_string(recno));
        ASSERT_EQ(writer->recNo(), recno);
        const std::string header = readFile(writer->path()).substr(0, 8);
        EXPECT_EQ(static_cast<unsigned char>(header[4]) | static_cast<unsigned char>(header[5]) << 8, recno);
        EXPECT_EQ(reader->lastRec(), recno);
    }
    writer.reset();
    expectConsistent(*reader);
}

// Whether some handle holds the header (append) lock of the table.
bool headerLocked(const std::filesystem::path& path)
{
    auto file = rt::OsFile::open(path, rt::OpenMode::ReadOnly);
    if (!file)
        return false;
    auto locked = file->isLockedByOther(0x7FFFFFFE, 1, true);
    return locked && *locked;
}

// A pending append written by a step that releases every lock (the next append, unlock)
// lets the header and each record lock of the handle go at once; a step that keeps locks
// keeps them all.
TEST_F(TableSharedAppendTest, LocksGoOrStayWithThePendingAppend)
{
    auto writer = open("APPEND.DBF", true);
    auto other = open("APPEND.DBF", true);
    ASSERT_TRUE(writer && other);
    ASSERT_TRUE(writer->rlock(1));
    ASSERT_TRUE(writer->append(false));  // 2, keeping 1
    ASSERT_TRUE(writer->append(false));  // 3, keeping 1 and 2
    EXPECT_EQ(writer->lockList(), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_FALSE(other->rlock(2));
    ASSERT_TRUE(writer->append());  // 4, releasing the others
    EXPECT_EQ(writer->lockList(), (std::vector<std::uint32_t>{4}));
    for (std::uint32_t recno : {1u, 2u, 3u})
        EXPECT_TRUE(other->rlock(recno, false)) << recno;
    other->unlock();
    writer->unlock();
    EXPECT_TRUE(writer->lockList().empty());
    EXPECT_FALSE(headerLocked(writer->path()));
    EXPECT_TRUE(other->rlock(4));
    EXPECT_EQ(other->lastRec(), 4u);
    other->unlock();
    expectConsistent(*other);
}

// Between append and commit another station sees nothing of the new record: neither the
// file nor the count nor a key changes, and the header lock keeps other appenders out so
// that the number stays the record's. The commit brings record, key and count at once.
TEST_F(TableSharedAppendTest, AnotherHandleSeesTheAppendedRecordWholeOrNotAtAll)
{
    auto writer = open("APPEND.DBF", true);
    auto reader = open("APPEND.DBF", true);
    ASSERT_TRUE(writer && reader);
    ASSERT_TRUE(reader->setOrder("NAME"));
    const std::string filesBefore = readFile(writer->path());

    ASSERT_TRUE(writer->append());
    EXPECT_EQ(writer->recNo(), 2u);
    EXPECT_EQ(writer->lockList(), (std::vector<std::uint32_t>{2}));
    ASSERT_TRUE(writer->fieldPut("NAME", std::string("pending")));
    EXPECT_EQ(writer->lastRec(), 2u) << "the writer counts its own record";
    EXPECT_EQ(trimmed(writer->fieldGet("NAME")), "pending");
    EXPECT_TRUE(headerLocked(writer->path()));
    EXPECT_EQ(readFile(writer->path()), filesBefore);
    EXPECT_EQ(reader->lastRec(), 1u);
    auto seen = reader->seek(std::string("pending"));
    ASSERT_TRUE(seen);
    EXPECT_FALSE(*seen);
    EXPECT_FALSE(reader->rlock(2)) << "a record nobody counts cannot be locked";

    ASSERT_TRUE(writer->commit());
    EXPECT_FALSE(headerLocked(writer->path()));
    EXPECT_EQ(writer->lockList(), (std::vector<std::uint32_t>{2})) << "the appended record stays locked";
    EXPECT_EQ(reader->lastRec(), 2u);
    seen = reader->seek(std::string("pending"));
    ASSERT_TRUE(seen);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(reader->recNo(), 2u);
    EXPECT_FALSE(reader->rlock(2));
    writer->unlock();
    EXPECT_TRUE(reader->rlock(2));
    expectConsistent(*reader);
}

// An append that writes the one before keeps the header lock for its own record: at every
// step the record before is counted, found by its key and free to lock for another
// station, and the header stays locked for the one just appended.
TEST_F(TableSharedAppendTest, AnAppendRightAfterAnotherCountsThatOneAndKeepsTheHeader)
{
    auto writer = open("APPEND.DBF", true);
    auto reader = open("APPEND.DBF", true);
    ASSERT_TRUE(writer && reader);
    ASSERT_TRUE(reader->setOrder("NAME"));
    for (std::uint32_t recno = 2; recno <= 40; ++recno) {
        SCOPED_TRACE(recno);
        ASSERT_TRUE(writer->append());
        ASSERT_EQ(writer->recNo(), recno);
        ASSERT_TRUE(writer->fieldPut("NAME", "n" + std::to_string(recno)));
        EXPECT_TRUE(headerLocked(writer->path()));
        EXPECT_EQ(writer->lockList(), (std::vector<std::uint32_t>{recno}));
        EXPECT_EQ(reader->lastRec(), recno - 1);
        if (recno > 2) {
            auto found = reader->seek("n" + std::to_string(recno - 1));
            ASSERT_TRUE(found);
            EXPECT_TRUE(*found);
            EXPECT_EQ(reader->recNo(), recno - 1);
            EXPECT_TRUE(reader->rlock(recno - 1));
            reader->unlock();
        }
    }
    writer->unlock();
    EXPECT_FALSE(headerLocked(writer->path()));
    EXPECT_EQ(reader->lastRec(), 40u);
    writer.reset();
    expectConsistent(*reader);
}

// The moves and reads that end an appended record write it, each with its key and count.
TEST_F(TableSharedAppendTest, EveryStepThatLeavesTheRecordWritesIt)
{
    const std::vector<std::pair<const char*, std::function<void(Table&)>>> steps{
        {"next append", [](Table& t) { ASSERT_TRUE(t.append()); }},
        {"append keeping locks", [](Table& t) { ASSERT_TRUE(t.append(false)); }},
        {"move", [](Table& t) { ASSERT_TRUE(t.goTop()); }},
        {"seek", [](Table& t) { ASSERT_TRUE(t.seek(std::string("first"))); }},
        {"unlock", [](Table& t) { t.unlock(); }},
        {"lock of another record", [](Table& t) { ASSERT_TRUE(t.rlock(1, false)); }},
        {"file lock", [](Table& t) { ASSERT_TRUE(t.flock()); }},
        {"flush", [](Table& t) { ASSERT_TRUE(t.flush()); }},
        {"close", [](Table&) {}},
    };
    int round = 0;
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        const std::string tableName = "STEP" + std::to_string(++round) + ".DBF";
        makeTable(tableName);
        auto writer = open(tableName, true);
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->setOrder("NAME"));
        ASSERT_TRUE(writer->append());
        ASSERT_TRUE(writer->fieldPut("NAME", std::string("second")));
        step(*writer);
        if (std::string_view(name) == "close")
            writer.reset();
        // An append holds the header for its own new record.
        EXPECT_EQ(headerLocked(file(tableName)), std::string_view(name).starts_with("append") ||
                                                     std::string_view(name) == "next append");
        auto reader = open(tableName, true);
        ASSERT_TRUE(reader);
        ASSERT_TRUE(reader->setOrder("NAME"));
        auto found = reader->seek(std::string("second"));
        ASSERT_TRUE(found);
        EXPECT_TRUE(*found);
        EXPECT_EQ(reader->recNo(), 2u);
        EXPECT_GE(reader->lastRec(), 2u);
        writer.reset();
        reader.reset();
        auto exclusive = open(tableName);
        ASSERT_TRUE(exclusive);
        expectConsistent(*exclusive);
    }
}

// A write of the appended record that fails takes back what it wrote: the table file is
// as before, the count right, the index without the key, no lock left behind, and the
// next append goes through.
TEST_F(TableSharedAppendTest, AFailedWriteOfTheAppendLeavesTheTableAsBefore)
{
    create("NOTES.DBF", {{"NAME", 'C', 12, 0}, {"NOTE", 'M', 10, 0}});
    {
        auto table = open("NOTES.DBF");
        appendRows(*table, {{std::string("first"), std::string("memo")}});
        ASSERT_TRUE(table->orderCreate(OrderSpec{"NAME", "NAME", "", false, false, {}}));
    }
    for (const char* failing : {".DBF", ".CDX", ".FPT"}) {
        SCOPED_TRACE(failing);
        auto writer = open("NOTES.DBF", true);
        ASSERT_TRUE(writer);
        const std::string tableBefore = readFile(writer->path());
        const std::string indexBefore = readFile(file("NOTES.CDX"));
        ASSERT_TRUE(writer->append());
        ASSERT_TRUE(writer->fieldPut("NAME", std::string("lost")));
        ASSERT_TRUE(writer->fieldPut("NOTE", std::string("a note")));
        {
            FailFirstWrite plan(failing);
            rt::ScopedFaultInjector guard(plan);
            auto status = writer->commit();
            EXPECT_TRUE(plan.failed);
            EXPECT_TRUE(status.is(rt::ErrorKind::IO)) << (status ? "success" : status.error());
        }
        EXPECT_TRUE(writer->eof());
        EXPECT_TRUE(writer->lockList().empty());
        EXPECT_EQ(writer->lastRec(), 1u);
        EXPECT_FALSE(headerLocked(writer->path()));
        EXPECT_EQ(readFile(writer->path()), tableBefore);
        EXPECT_EQ(readFile(file("NOTES.CDX")), indexBefore);

        auto other = open("NOTES.DBF", true);
        ASSERT_TRUE(other);
        appendNamed(*other, "other");
        EXPECT_EQ(other->recNo(), 2u);
        other.reset();
        appendNamed(*writer, "again");
        EXPECT_EQ(writer->recNo(), 3u);
        writer.reset();

        auto exclusive = open("NOTES.DBF");
        ASSERT_TRUE(exclusive);
        expectConsistent(*exclusive);
        ASSERT_TRUE(exclusive->setOrder("NAME"));
        auto lost = exclusive->seek(std::string("lost"));
        ASSERT_TRUE(lost);
        EXPECT_FALSE(*lost);
        // Back to the one record for the next case.
        ASSERT_TRUE(exclusive->goTo(2));
        ASSERT_TRUE(exclusive->deleteRecord());
        ASSERT_TRUE(exclusive->goTo(3));
        ASSERT_TRUE(exclusive->deleteRecord());
        ASSERT_TRUE(exclusive->pack());
    }
}

}  // namespace
}  // namespace velm::xbase::test
