// Finding the active event's record in the event settings table, and the event's days.

#include "data/tournament/event_lookups.h"
#include "data/tournament/event_tables.h"
#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/table_files.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

namespace velm::data::tournament {
namespace {

// Checks how an event's settings record is found by its number and how BEGINN and DAUER become a
// first and a last day. The Events tests use a real VA.DBF in a temporary folder: open creates it,
// from the registered layout or from this three-field one with another VNR width, and must run
// before add, which writes through the server open leaves in table_. The other tests need no file
// and check the registered layout and the day calculation directly.
dbs::TableLayout eventFixture(int vnrWidth)
{
    return {"VA.DBF", {{"BEGINN", 'C', 8}, {"DAUER", 'C', 3}, {"VNR", 'C', vnrWidth}}, {}};
}

class Events : public ::testing::Test {
protected:
    // The registered fixture layout, or one whose VNR has another width.
    void open(int vnrWidth = 0)
    {
        if (vnrWidth == 0)
            ASSERT_TRUE(createFromLayout(*findTable("VA"), folder_.path(), ""));
        else
            ASSERT_TRUE(dbs::ensureTable(folder_ / "VA.DBF", eventFixture(vnrWidth)));
        table_ = std::make_unique<dbs::DbServer>(dbs::OpenSpec{folder_ / "VA.DBF"});
        ASSERT_TRUE(table_->isOpen()) << table_->STATUS();
    }

    // Records are numbered in the order of these calls, which the tests rely on when they check
    // RECNO.
    void add(const std::string& vnr, const std::string& beginn, const std::string& dauer)
    {
        ASSERT_TRUE(table_->APPEND());
        EXPECT_TRUE(table_->FIELDPUT("VNR", dbs::FieldValue(vnr)));
        EXPECT_TRUE(table_->FIELDPUT("BEGINN", dbs::FieldValue(beginn)));
        EXPECT_TRUE(table_->FIELDPUT("DAUER", dbs::FieldValue(dauer)));
        EXPECT_TRUE(table_->COMMIT());
        EXPECT_TRUE(table_->UNLOCK());
    }

    // Members are destroyed in reverse order, so the server goes before the folder that holds its
    // file.
    test::TempDir folder_;
    std::unique_ptr<dbs::DbServer> table_;
};

TEST_F(Events, TheRecordIsTheFirstWhoseNumberMatchesExactly)
{
    open();
    add("S000000002", "20240101", "1");
    add("S000000001", "20240315", "3");
    add("S000000001", "20250101", "1");
    ASSERT_TRUE(findEventRecord(*table_, "S000000001"));
    // Record 1 has another number and record 3 repeats the one sought, so 2 proves that the first
    // match wins.
    EXPECT_EQ(table_->RECNO(), 2u);
    const auto days = eventDays(*table_);
    ASSERT_TRUE(days);
    EXPECT_EQ(days->first.toDtos(), "20240315");
    // The first day counts as one of the three: 15, 16 and 17 March.
    EXPECT_EQ(days->last.toDtos(), "20240317");

    EXPECT_FALSE(findEventRecord(*table_, "S000000003"));
    // A failed search leaves the table at its end, not on the record found before.
    EXPECT_TRUE(table_->eof());
    EXPECT_FALSE(findEventRecord(*table_, "s000000001"));
    // One character short must fail too; a comparison by prefix would accept it.
    EXPECT_FALSE(findEventRecord(*table_, "S00000000"));
}

TEST_F(Events, ANumberWithBlanksBeyondItsLengthDoesNotMatch)
{
    // At width 12 the stored ten-character number is followed by two blanks, and the comparison
    // does not trim them.
    open(12);
    add("S000000001", "20240315", "3");
    EXPECT_FALSE(findEventRecord(*table_, "S000000001"));
}

TEST(EventSettingsFixture, HoldsWhatItsUsersFix)
{
    const dbs::TableLayout& layout = eventSettingsLayout();
    EXPECT_TRUE(layout.tags.empty());
    struct Fixed {
        const char* name;
        int minLength;
    };
    // Text fields the users read or write by name: BEGINN eight digits, VNR the event
    // number's ten characters, the driving sets' codes at least five characters.
    const Fixed fixed[] = {{"BEGINN", 8},    {"DAUER", 1},     {"VNR", 10},      {"ORT", 1},
                           {"VABLZ", 1},     {"VABANK", 1},    {"VAKONTO", 1},   {"VABANK2", 1},
                           {"VABLZ2", 1},    {"VAKONTO2", 1},  {"MAHNTXT1", 1},  {"MAHNTXT2", 1},
                           {"FREITXT1", 1},  {"CHECKNO", 1},   {"CURRENCY", 1},  {"SHOW_ID", 1},
                           {"VEN_NAME", 1},  {"VEN_LAND", 1},  {"IDENT_DRE", 1}, {"EVNAM_JMP", 1},
                           {"DIS_EV", 1},    {"CODE_CAI1", 5}, {"CODE_CAI2", 5}, {"CODE_CAI3", 5},
                           {"CODE_CAIW", 5}, {"DIS_CAIW", 1},  {"NF_CAI3", 1},   {"ID_CAI2", 1}};
    for (const Fixed& f : fixed) {
        const dbs::FieldDef* field = layout.field(f.name);
        // Stops the test when a field is absent, since the checks below read through the pointer.
        ASSERT_NE(field, nullptr) << f.name;
        EXPECT_EQ(field->type, 'C') << f.name;
        EXPECT_GE(field->length, f.minLength) << f.name;
    }
    // The loop sets only lower limits, but these two widths must be exact. A wider VNR would pad
    // the number with blanks, and the search would then miss it.
    EXPECT_EQ(layout.field("BEGINN")->length, 8);
    EXPECT_EQ(layout.field("VNR")->length, 10);
}

TEST(EventDays, RunFromBeginnForDauerDays)
{
    struct Case {
        const char* beginn;
        const char* dauer;
        const char* first;
        const char* last;
    };
    // The last day is BEGINN plus DAUER minus one, with an empty, zero or negative DAUER counting
    // as one day. From 30 March, three days are the 30th, the 31st and 1 April; the blank before
    // that 3 is ignored.
    const Case cases[] = {
        {"20240315", "3", "20240315", "20240317"},
        {"20240315", "", "20240315", "20240315"},
        {"20240315", "0", "20240315", "20240315"},
        {"20240315", "-2", "20240315", "20240315"},
        {"20240315", "1", "20240315", "20240315"},
        {"20240330", " 3", "20240330", "20240401"},  // across the month's end
        {"20241231", "2", "20241231", "20250101"},
    };
    for (const Case& c : cases) {
        const auto days = eventDays(c.beginn, c.dauer);
        ASSERT_TRUE(days) << c.beginn << '/' << c.dauer;
        EXPECT_EQ(days->first.toDtos(), c.first) << c.beginn << '/' << c.dauer;
        EXPECT_EQ(days->last.toDtos(), c.last) << c.beginn << '/' << c.dauer;
    }
    // An empty or blank start, a day the calendar lacks (30 February) and eight characters that
    // are not all digits give no days at all, even with a valid DAUER.
    for (const char* beginn : {"", "        ", "20240230", "15.03.24"})
        EXPECT_FALSE(eventDays(beginn, "3")) << '"' << beginn << '"';
}

}  // namespace
}  // namespace velm::data::tournament
