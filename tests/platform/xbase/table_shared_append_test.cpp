// A shared append reads the header's record count only when the file's size says that
// someone else appended since this handle last knew the count.

#include "table_fixture.h"

#include "platform/runtime/os_faults.h"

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
        create("APPEND.DBF", {{"NAME", 'C', 12, 0}});
        auto table = open("APPEND.DBF");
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

}  // namespace
}  // namespace velm::xbase::test
