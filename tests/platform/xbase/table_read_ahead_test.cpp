// Walks read records in blocks; what they read must still follow the rules of shared use:
// a locked record is read again, a new walk reads what others wrote, and this handle's
// own writes are seen at once.

#include "table_fixture.h"

#include <cstdio>

namespace velm::xbase::test {
namespace {

class TableReadAheadTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        makeWalkTable();
    }

    // WALK.DBF: 60 records named R01..R60 in record order, tag NAME.
    void makeWalkTable()
    {
        create("WALK.DBF", {{"NAME", 'C', 10, 0}});
        auto table = open("WALK.DBF");
        ASSERT_TRUE(table);
        std::vector<std::vector<FieldValue>> rows;
        for (int i = 1; i <= 60; ++i)
            rows.push_back({nameOf(i)});
        appendRows(*table, rows);
        ASSERT_TRUE(table->orderCreate(OrderSpec{"NAME", "NAME", "", false, false, {}}));
    }

    static std::string nameOf(int i)
    {
        char name[8];
        std::snprintf(name, sizeof name, "R%02d", i);
        return name;
    }

    static void change(Table& table, std::uint32_t recno, const std::string& name)
    {
        ASSERT_TRUE(table.goTo(recno));
        ASSERT_TRUE(table.rlock());
        ASSERT_TRUE(table.fieldPut("NAME", name));
        ASSERT_TRUE(table.commit());
        table.unlock();
    }

    // Skips from the current record to `recno` in record order and reads the name there.
    static std::string skipTo(Table& table, std::uint32_t recno)
    {
        EXPECT_TRUE(table.skip(std::int64_t(recno) - std::int64_t(table.recNo())));
        EXPECT_EQ(table.recNo(), recno);
        return trimmed(table.fieldGet("NAME"));
    }
};

TEST_F(TableReadAheadTest, SharedWalkSeesOtherWritersAtTheLockAndAtTheNextWalk)
{
    for (const int order : {0, 1}) {
        SCOPED_TRACE(order == 0 ? "record order" : "index order");
        auto walker = open("WALK.DBF", true);
        auto other = open("WALK.DBF", true);
        ASSERT_TRUE(walker && other);
        ASSERT_TRUE(walker->setOrder(order));
        ASSERT_TRUE(walker->goTop());
        EXPECT_EQ(skipTo(*walker, 2), nameOf(2));  // the walk has read ahead

        // A record changed by the other handle: the walker's lock reads it again.
        change(*other, 10, nameOf(10) + "B");
        (void)skipTo(*walker, 10);
        ASSERT_TRUE(walker->rlock());
        EXPECT_EQ(trimmed(walker->fieldGet("NAME")), nameOf(10) + "B");
        walker->unlock();

        // A new walk reads what was written since the last one.
        change(*other, 20, nameOf(20) + "B");
        ASSERT_TRUE(walker->goTop());
        EXPECT_EQ(skipTo(*walker, 20), nameOf(20) + "B");

        // The walker's own change is seen when the walk comes back to the record.
        change(*walker, 30, nameOf(30) + "W");
        ASSERT_TRUE(walker->goTo(29));
        EXPECT_EQ(skipTo(*walker, 30), nameOf(30) + "W");

        // Records the other handle appends are walked once the header counts them.
        ASSERT_TRUE(other->append());
        ASSERT_TRUE(other->fieldPut("NAME", nameOf(61)));
        ASSERT_TRUE(other->commit());
        other->unlock();
        ASSERT_TRUE(walker->goTop());
        EXPECT_EQ(walk(*walker).size(), 61u);
        ASSERT_TRUE(walker->goBottom());
        EXPECT_EQ(trimmed(walker->fieldGet("NAME")), nameOf(61));

        walker.reset();
        other.reset();
        makeWalkTable();  // the table as it was, for the next order
    }
}

TEST_F(TableReadAheadTest, ExclusiveWalkSeesItsOwnChangesDeletionsAndPack)
{
    auto table = open("WALK.DBF");
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->goTop());
    EXPECT_EQ(skipTo(*table, 3), nameOf(3));
    ASSERT_TRUE(table->goTo(40));
    ASSERT_TRUE(table->fieldPut("NAME", std::string("CHANGED")));
    ASSERT_TRUE(table->goTo(41));
    ASSERT_TRUE(table->deleteRecord());
    ASSERT_TRUE(table->goTo(1));
    EXPECT_EQ(skipTo(*table, 40), "CHANGED");
    ASSERT_TRUE(table->skip(1));
    EXPECT_TRUE(table->deleted());

    ASSERT_TRUE(table->pack());
    ASSERT_TRUE(table->goTop());
    EXPECT_EQ(skipTo(*table, 41), nameOf(42));
    EXPECT_EQ(walk(*table).size(), 59u);
}

}  // namespace
}  // namespace velm::xbase::test
