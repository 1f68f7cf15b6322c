// The competition slots of a payment: reading up to the first blank slot, merging places
// of one competition, sorting, and the refusals at 99.
#include "tournament/fees/competition_slots.h"

#include <gtest/gtest.h>

namespace velm::tournament::fees {
namespace {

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

TEST(CompetitionSlots, PlacesOfOneCompetitionMergeAndSlotsSort)
{
    std::vector<CompetitionSlot> slots;
    EXPECT_FALSE(addStarts(slots, "12", 5));
    EXPECT_FALSE(addStarts(slots, "03", 1));
    EXPECT_FALSE(addStarts(slots, "12", 5));
    EXPECT_EQ(slots, (std::vector<CompetitionSlot>{{"03", 1}, {"12", 10}}));
    EXPECT_EQ(totalStarts(slots), 11);
    EXPECT_EQ(writeSlots(slots).substr(0, 9), "03011210 ");
}

TEST(CompetitionSlots, RefusesMoreThan99PlacesAndAFullList)
{
    std::vector<CompetitionSlot> slots{{"01", 90}};
    ASSERT_TRUE(addStarts(slots, "01", 10));
    EXPECT_EQ(slots[0].starts, 90);
    EXPECT_FALSE(addStarts(slots, "01", 9));

    std::vector<CompetitionSlot> full;
    for (int i = 0; i < kSlotCount; ++i)
        full.push_back({std::string{static_cast<char>('A' + i / 10), static_cast<char>('0' + i % 10)}, 1});
    ASSERT_TRUE(addStarts(full, "ZZ", 1));
    EXPECT_EQ(full.size(), static_cast<std::size_t>(kSlotCount));
}

}  // namespace
}  // namespace velm::tournament::fees
