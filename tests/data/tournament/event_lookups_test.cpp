// Finding the active event's record in the event settings table, and the event's days.

#include "data/tournament/event_lookups.h"
#include "platform/dbserver/table_files.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

namespace velm::data::tournament {
namespace {

dbs::TableLayout eventFixture(int vnrWidth)
{
    return {"VA.DBF", {{"BEGINN", 'C', 8}, {"DAUER", 'C', 3}, {"VNR", 'C', vnrWidth}}, {}};
}

class Events : public ::testing::Test {
protected:
    void open(int vnrWidth)
    {
        ASSERT_TRUE(dbs::ensureTable(folder_ / "VA.DBF", eventFixture(vnrWidth)));
        table_ = std::make_unique<dbs::DbServer>(dbs::OpenSpec{folder_ / "VA.DBF"});
        ASSERT_TRUE(table_->isOpen()) << table_->STATUS();
    }

    void add(const std::string& vnr, const std::string& beginn, const std::string& dauer)
    {
        ASSERT_TRUE(table_->APPEND());
        table_->FIELDPUT("VNR", dbs::FieldValue(vnr));
        table_->FIELDPUT("BEGINN", dbs::FieldValue(beginn));
        table_->FIELDPUT("DAUER", dbs::FieldValue(dauer));
        table_->COMMIT();
        table_->UNLOCK();
    }

    test::TempDir folder_;
    std::unique_ptr<dbs::DbServer> table_;
};

TEST_F(Events, TheRecordIsTheFirstWhoseNumberMatchesExactly)
{
    open(10);
    add("S000000002", "20240101", "1");
    add("S000000001", "20240315", "3");
    add("S000000001", "20250101", "1");
    ASSERT_TRUE(findEventRecord(*table_, "S000000001"));
    EXPECT_EQ(table_->RECNO(), 2u);
    const auto days = eventDays(*table_);
    ASSERT_TRUE(days);
    EXPECT_EQ(days->first.toDtos(), "20240315");
    EXPECT_EQ(days->last.toDtos(), "20240317");

    EXPECT_FALSE(findEventRecord(*table_, "S000000003"));
    EXPECT_TRUE(table_->eof());
    EXPECT_FALSE(findEventRecord(*table_, "s000000001"));
    EXPECT_FALSE(findEventRecord(*table_, "S00000000"));
}

TEST_F(Events, ANumberWithBlanksBeyondItsLengthDoesNotMatch)
{
    open(12);
    add("S000000001", "20240315", "3");
    EXPECT_FALSE(findEventRecord(*table_, "S000000001"));
}

TEST(EventDays, RunFromBeginnForDauerDays)
{
    struct Case {
        const char* beginn;
        const char* dauer;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"20240315", "3", "20240315", "20240317"},
        {"20240315", "", "20240315", "20240315"},
        {"20240315", "0", "20240315", "20240315"},
        {"20240315", "-2", "20240315", "20240315"},
        {"20240315", "1", "20240315", "20240315"},
        {"20240330", " 3", "20240330", "20240401"},   // across the month's end
        {"20241231", "2", "20241231", "20250101"},
    };
    for (const Case& c : cases) {
        const auto days = eventDays(c.beginn, c.dauer);
        ASSERT_TRUE(days) << c.beginn << '/' << c.dauer;
        EXPECT_EQ(days->first.toDtos(), c.first) << c.beginn << '/' << c.dauer;
        EXPECT_EQ(days->last.toDtos(), c.last) << c.beginn << '/' << c.dauer;
    }
    for (const char* beginn : {"", "        ", "20240230", "15.03.24"})
        EXPECT_FALSE(eventDays(beginn, "3")) << '"' << beginn << '"';
}

}  // namespace
}  // namespace velm::data::tournament
