// The competition slots of a payment: reading up to the first blank slot, and the rows the
// competition dialog edits: merging places of one competition, sorting, clearing, the
// refusals of bad numbers, of more than 99 places and of a full list.
#include "tournament/fees/competition_slots.h"

#include <gtest/gtest.h>
#include <optional>

namespace velm::tournament::fees {
namespace {

std::string blanks(std::size_t count)
{
    return std::string(count, ' ');
}

TEST(CompetitionSlots, ReadStopsAtTheFirstBlankCompetition)
{
    std::string assignment = writeSlots({{"05", 2}});
    assignment.replace(8, 4, "0703");  // slot 3, behind the blank slot 2
    const auto slots = readSlots(assignment);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0], (CompetitionSlot{"05", 2}));
    EXPECT_EQ(assignment.size(), 396u);
    EXPECT_TRUE(readSlots(std::string(396, ' ')).empty());
}

TEST(CompetitionSlots, ARidersCompetitionsOfTheEventBecomeItsAssignment)
{
    std::string competitions(198, ' ');
    competitions.replace(0, 2, " 2");    // competition 1, two places as they stand
    competitions.replace(20, 2, "00");   // competition 11: none
    competitions.replace(196, 2, "01");  // competition 99
    EXPECT_EQ(assignmentOfRider(competitions), "01 29901");
    EXPECT_EQ(assignmentOfRider(""), "");
}

TEST(AssignmentRows, PlacesOfOneCompetitionMergeAndUsedRowsSortFirst)
{
    AssignmentRows rows(blanks(396));
    ASSERT_EQ(rows.rows().size(), 99u);
    EXPECT_FALSE(rows.add("12", "5").refusal);
    EXPECT_FALSE(rows.add("3", "1").refusal);
    const SlotAnswer again = rows.add("12", "5");
    EXPECT_FALSE(again.refusal);
    EXPECT_TRUE(again.merged);
    EXPECT_EQ(rows.text(), "03011210" + blanks(388));
    EXPECT_EQ(rows.total(), 11);

    rows.clear(0);
    EXPECT_EQ(rows.rows()[0], (SlotRow{"12", "10"}));
    EXPECT_EQ(rows.rows()[1], (SlotRow{"  ", "  "}));
    rows.clear(5);  // a free row: nothing happens
    EXPECT_EQ(rows.total(), 10);
}

TEST(AssignmentRows, LoadedRowsStayInTheirOrderUntilAChangeAndAreWrittenWithTwoDigits)
{
    AssignmentRows rows("0702 5 1" + blanks(388));
    EXPECT_EQ(rows.text(), "07020501" + blanks(388));
    EXPECT_EQ(rows.total(), 3);
    EXPECT_FALSE(rows.add("9", "1").refusal);
    EXPECT_EQ(rows.text(), "050107020901" + blanks(384));
}

TEST(AssignmentRows, AChangeToTheNumberOfAnotherRowAddsThePlacesThere)
{
    AssignmentRows rows("05020703" + blanks(388));
    const SlotAnswer merged = rows.change(1, "05", "3", ChangeBy::Save);
    EXPECT_TRUE(merged.merged);
    EXPECT_EQ(rows.text(), "05050703" + blanks(388));  // row 2 keeps its values

    const SlotAnswer stored = rows.change(1, "02", "4", ChangeBy::Save);
    EXPECT_FALSE(stored.merged);
    EXPECT_FALSE(stored.refusal);
    EXPECT_EQ(rows.text(), "02040505" + blanks(388));
}

TEST(AssignmentRows, RefusesBadNumbersTooManyPlacesAndAFullList)
{
    // An addition (no change), or the change of row 1 asked for by Enter or by "Speichern";
    // each refusal names the field it is about.
    struct Case {
        const char* competition;
        const char* starts;
        std::optional<ChangeBy> change;
        int number;
        const char* field;
    };
    const Case cases[] = {
        {"", "2", std::nullopt, 862, kCompetitionField},  {"0", "2", std::nullopt, 862, kCompetitionField},
        {"x", "2", std::nullopt, 862, kCompetitionField}, {"5", "", std::nullopt, 864, kStartsField},
        {"5", "0", std::nullopt, 864, kStartsField},      {"5", "-1", std::nullopt, 864, kStartsField},
        {"5", "0", ChangeBy::Save, 863, kStartsField},    {"0", "0", ChangeBy::Save, 862, kCompetitionField},
        {"5", "0", ChangeBy::Enter, 864, kStartsField},   {"0", "5", ChangeBy::Enter, 862, kCompetitionField},
    };
    for (const Case& c : cases) {
        AssignmentRows rows("0590" + blanks(392));
        const SlotAnswer answer =
            c.change ? rows.change(0, c.competition, c.starts, *c.change) : rows.add(c.competition, c.starts);
        ASSERT_TRUE(answer.refusal) << c.competition << "/" << c.starts;
        EXPECT_EQ(answer.refusal->number, c.number) << c.competition << "/" << c.starts;
        EXPECT_EQ(answer.refusal->caption, "Erlaubt 1 - 99");
        EXPECT_EQ(answer.refusal->field, c.field) << c.competition << "/" << c.starts;
        EXPECT_EQ(rows.text(), "0590" + blanks(392));
    }

    AssignmentRows rows("0590" + blanks(392));
    const SlotAnswer tooMany = rows.add("05", "10");
    ASSERT_TRUE(tooMany.refusal);
    EXPECT_NE(tooMany.refusal->text.find("99"), std::string::npos);
    EXPECT_EQ(rows.text(), "0590" + blanks(392));
    EXPECT_FALSE(rows.add("05", "9").refusal);
    EXPECT_FALSE(rows.totalRefusal());
    EXPECT_FALSE(rows.add("06", "1").refusal);
    EXPECT_TRUE(rows.totalRefusal());  // 100 places do not fit PFANZ

    // Every row holds a number (a loaded list may hold one twice): no row is left for 99.
    std::string full;
    for (int i = 1; i <= 98; ++i)
        full += (i < 10 ? "0" : "") + std::to_string(i) + "01";
    full += "0101";
    AssignmentRows fullRows(full);
    const SlotAnswer noRow = fullRows.add("99", "1");
    ASSERT_TRUE(noRow.refusal);
    EXPECT_EQ(fullRows.text(), full);
}

}  // namespace
}  // namespace velm::tournament::fees
