// The starter table's count of starters ready to start and the three forms of the
// cross-country time.

#include "data/tournament/starter_lookups.h"
#include "platform/dbserver/table_files.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

namespace velm::data::tournament {
namespace {

// Checks the starter lookups in two ways. The counting tests lay out a small table with one index
// order in a temporary folder, fill it through add(), and compare KEYCOUNTSB with and without a
// scope on that order. The time test needs no table: it hands text to QZEIT, QZEITMIN and
// QZEITMINDEC and compares the three forms for each input.
const dbs::TableLayout& starterFixture()
{
    static const dbs::TableLayout layout{
        "S000000001vapr.dbf",
        {{"PRNUM", 'C', 2}, {"SBEREIT", 'C', 1}, {"ZEITQS", 'C', 8}},
        {{"VNUMMER", "PRNUM"}},
    };
    return layout;
}

class Starters : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto path = folder_ / starterFixture().fileName;
        ASSERT_TRUE(dbs::ensureTable(path, starterFixture()));
        table_ = std::make_unique<dbs::DbServer>(dbs::OpenSpec{path});
        ASSERT_TRUE(table_->isOpen()) << table_->STATUS();
    }

    // Appends one committed and unlocked starter. An ASSERT that fails here leaves only add(), so
    // the calling test runs on with the record missing.
    void add(const std::string& competition, const std::string& ready, const std::string& time = {})
    {
        ASSERT_TRUE(table_->APPEND());
        EXPECT_TRUE(table_->FIELDPUT("PRNUM", dbs::FieldValue(competition)));
        EXPECT_TRUE(table_->FIELDPUT("SBEREIT", dbs::FieldValue(ready)));
        EXPECT_TRUE(table_->FIELDPUT("ZEITQS", dbs::FieldValue(time)));
        EXPECT_TRUE(table_->COMMIT());
        EXPECT_TRUE(table_->UNLOCK());
    }

    test::TempDir folder_;
    std::unique_ptr<dbs::DbServer> table_;
};

TEST_F(Starters, OnlyADashMarksAStarterNotReadyAndTheCurrentRecordStays)
{
    add("01", "-");
    add("01", " ");
    add("01", "X");
    ASSERT_TRUE(table_->SETORDER(1));
    // Standing on the middle record shows whether the count restores the position: a walk left at
    // the first record or at the end would fail the checks on RECNO and eof below.
    ASSERT_TRUE(table_->GOTO(2));
    EXPECT_EQ(KEYCOUNTSB(*table_), 2u);
    EXPECT_EQ(table_->RECNO(), 2u);
    EXPECT_FALSE(table_->eof());
}

TEST_F(Starters, TheCountFollowsTheScopeAndIsZeroWhenItShowsNothing)
{
    EXPECT_EQ(KEYCOUNTSB(*table_), 0u);  // empty table
    add("01", "X");
    add("02", "X");
    add("02", "-");
    add("02", "A");
    ASSERT_TRUE(table_->SETORDER(1));
    // The same value on both sides narrows the order to competition 02. Of its three records X and
    // A count and the dash does not, which gives 2; the X of competition 01 lies outside.
    ASSERT_TRUE(table_->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(std::string("02"))));
    ASSERT_TRUE(table_->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(std::string("02"))));
    EXPECT_EQ(KEYCOUNTSB(*table_), 2u);
    ASSERT_TRUE(table_->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(std::string("99"))));
    ASSERT_TRUE(table_->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(std::string("99"))));
    EXPECT_EQ(KEYCOUNTSB(*table_), 0u);
}

struct TimeCase {
    const char* zeitqs;
    const char* hms;    // QZEIT
    const char* ms;     // QZEITMIN
    const char* msDec;  // QZEITMINDEC
};

TEST(CrossCountryTime, IsShownInEachOfItsThreeForms)
{
    // 3725.5 seconds are 1 h, 2 min and 5.5 s. QZEITMIN adds the hours once there are any, while
    // QZEITMINDEC drops them and gives 02:05.50. 3599.996 is cut to 59:59 in the first two forms,
    // but its hundredths round up to a full hour, which QZEITMINDEC shows as 00:00.00.
    const TimeCase cases[] = {
        {"65.43", "00:01:05", "01:05", "01:05.43"},
        {"59.99", "00:00:59", "00:59", "00:59.99"},    // seconds cut, not rounded
        {"3600", "01:00:00", "01:00:00", "00:00.00"},  // minutes within the hour
        {"3725.5", "01:02:05", "01:02:05", "02:05.50"},
        {"90000", "01:00:00", "01:00:00", "00:00.00"},  // hours modulo 24
        {"0.5", "00:00:00", "00:00", "00:00.50"},
        {"3599.99", "00:59:59", "59:59", "59:59.99"},
        {"65.05", "00:01:05", "01:05", "01:05.05"},   // a fraction a little below .05
        {"59.996", "00:00:59", "00:59", "01:00.00"},  // hundredths carry into the minute
        {"3599.996", "00:59:59", "59:59", "00:00.00"},
        {"", "00:00:00", "00:00", "00:00.00"},
        {"0", "00:00:00", "00:00", "00:00.00"},
        {"-5", "00:00:00", "00:00", "00:00.00"},
        {"abc", "00:00:00", "00:00", "00:00.00"},
        {"  65.43 ", "00:01:05", "01:05", "01:05.43"},  // as stored, padded to the width
        {"65.4x3", "00:01:05", "01:05", "01:05.40"},    // reading stops at the first non-digit
    };
    for (const TimeCase& c : cases) {
        EXPECT_EQ(QZEIT(c.zeitqs), c.hms) << '"' << c.zeitqs << '"';
        EXPECT_EQ(QZEITMIN(c.zeitqs), c.ms) << '"' << c.zeitqs << '"';
        EXPECT_EQ(QZEITMINDEC(c.zeitqs), c.msDec) << '"' << c.zeitqs << '"';
    }
}

}  // namespace
}  // namespace velm::data::tournament
