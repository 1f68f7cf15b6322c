/*
 * Checks the string table's lookups, including unknown numbers and small buffers, and that the
 * tick count is the low 32 bits of the millisecond clock.
 */
#include "platform/win/string_table.h"
#include "platform/win/tick_count.h"

#include <gtest/gtest.h>
#include <thread>

namespace velm::win {
namespace {

TEST(StringTableTest, LooksUpTextsByNumber)
{
    StringTable table{{100, "Richterarchiv"}, {101, "Verein"}};
    table.add(101, "Vereine");  // a later text replaces an earlier one

    EXPECT_EQ(table.text(100), "Richterarchiv");
    EXPECT_EQ(table.text(101), "Vereine");
    EXPECT_EQ(table.text(999, "Vorgabe"), "Vorgabe");
    EXPECT_FALSE(table.find(999).has_value());
    EXPECT_EQ(table.load(999, 1024), "");
    EXPECT_EQ(table.load(100, 6), "Richt");  // LoadString keeps bufferSize - 1 characters
    // A size of 0 leaves no room even for the terminator, so the bufferSize - 1 rule can't be
    // applied.
    EXPECT_EQ(table.load(100, 0), "");
}

TEST(TickCountTest, IsMonotonicMillisecondsCutTo32Bits)
{
    const auto start = monotonicMilliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto later = monotonicMilliseconds();
    EXPECT_GE(later - start, 20u);
    EXPECT_LT(later - start, 60000u);
    const std::uint32_t ticks = tickCount();
    const std::uint32_t low = static_cast<std::uint32_t>(monotonicMilliseconds());
    // The ticks are read first, so the unsigned difference stays small even across a wrap: 4 -
    // 0xFFFFFFFF gives 5.
    EXPECT_LE(static_cast<std::uint32_t>(low - ticks), 1000u);
}

}  // namespace
}  // namespace velm::win
