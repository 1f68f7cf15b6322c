/*
 * Checks calendar dates as day numbers, as typed text and as eight-digit strings, then day
 * arithmetic and the current day. Parsing tells two cases apart: an invalid text gives no value,
 * while a blank one gives a value holding the empty date. Reading and writing text depends on
 * shared settings (epoch and century), and the current day on a replaceable clock, so the tests
 * run in a fixture that puts both back.
 */
#include "platform/runtime/date.h"

#include "platform/runtime/settings.h"

#include <gtest/gtest.h>

#include <ctime>

namespace velm::rt {
namespace {

// Settings and clock outlive a single test. TearDown also runs after a failed ASSERT, so a changed
// epoch or a fixed clock does not leak into the next test.
class DateTest : public ::testing::Test {
protected:
    void SetUp() override { resetSettings(); }
    void TearDown() override
    {
        resetSettings();
        setClock({});
    }
};

Date ymd(int y, int m, int d)
{
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. An invalid
    // date is reported, and the test goes on with the empty date instead of reading an empty
    // optional.
    auto date = Date::fromYmd(y, m, d);
    EXPECT_TRUE(date.has_value()) << y << "-" << m << "-" << d;
    return date.value_or(Date{});
}

TEST_F(DateTest, JulianDayNumbersMatchTheCalendar)
{
    struct Case {
        int y, m, d;
        std::int32_t julian;
        int dow;  // 1 = Sunday
    };
    // The weekday follows from the day number as (julian + 1) % 7 + 1: 2451546 leaves 6, which
    // gives 7, a Saturday. The last two rows are the ends of the range, with year 1 counted by
    // Gregorian rules carried backwards.
    const Case cases[] = {
        {2000, 1, 1, 2451545, 7}, {1970, 1, 1, 2440588, 5}, {2024, 2, 29, 2460370, 5},
        {1900, 3, 1, 2415080, 5}, {1, 1, 1, 1721426, 2},    {9999, 12, 31, 5373484, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.julian);
        const Date date = ymd(c.y, c.m, c.d);
        EXPECT_EQ(date.julian(), c.julian);
        EXPECT_EQ(date.dayOfWeek(), c.dow);
        const Date back = Date::fromJulian(c.julian);
        EXPECT_EQ(back.year(), c.y);
        EXPECT_EQ(back.month(), c.m);
        EXPECT_EQ(back.day(), c.d);
    }
}

TEST_F(DateTest, InvalidCalendarDatesAreRefused)
{
    // 1900 has no 29 February, being divisible by 100 but not by 400; 2000 has one. Years 0 and
    // 10000 lie just outside the range.
    const int cases[][3] = {{2024, 2, 30}, {2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1},
                            {2024, 0, 1},  {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
    for (const auto& c : cases)
        EXPECT_FALSE(Date::fromYmd(c[0], c[1], c[2])) << c[0] << "-" << c[1] << "-" << c[2];
    EXPECT_TRUE(Date::fromYmd(2000, 2, 29));
}

TEST_F(DateTest, TextFormRoundTrips)
{
    struct Case {
        const char* text;
        int y, m, d;
    };
    // A year typed with four digits is taken literally: 0900 stays 900, is not moved by the epoch,
    // and is written with its leading zero.
    const Case cases[] = {
        {"05.03.2024", 2024, 3, 5},
        {"29.02.2000", 2000, 2, 29},
        {"31.12.1999", 1999, 12, 31},
        {"01.01.0900", 900, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = Date::fromText(c.text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, ymd(c.y, c.m, c.d));
        EXPECT_EQ(parsed->toText(), c.text);
    }
}

TEST_F(DateTest, InvalidTextsAreRefused)
{
    // The whole text must match. A valid start is not enough: "05.03.2024x" and the five-digit
    // year are refused, not cut short.
    const char* cases[] = {"30.02.2024", "2024-3-5",   "2024-03-05", "05.03.2024x", "5/3/2024",
                           "32.01.2024", "01.13.2024", "05.03.",     "abc",         "05.03.20245"};
    for (const char* text : cases)
        EXPECT_FALSE(Date::fromText(text)) << text;
}

TEST_F(DateTest, BlankTextsGiveTheEmptyDate)
{
    for (const char* text : {"", "          ", "  .  .    "}) {
        const auto parsed = Date::fromText(text);
        ASSERT_TRUE(parsed) << '"' << text << '"';
        EXPECT_TRUE(parsed->empty());
    }
    // The empty date is written as a blank mask, which the loop above reads back as empty, so an
    // unfilled field survives a round trip.
    EXPECT_EQ(Date{}.toText(), "  .  .    ");
}

TEST_F(DateTest, TwoDigitYearsFallIntoTheEpochCentury)
{
    struct Case {
        const char* text;
        int epoch;
        int year;
    };
    // A two-digit year lands in the hundred years that begin with the epoch. With 1930, "30" is
    // 1930 itself and "29" is 2029; with 1960, "50" becomes 2050.
    const Case cases[] = {
        {"01.01.29", 1930, 2029}, {"01.01.30", 1930, 1930}, {"01.01.99", 1930, 1999},
        {"01.01.00", 1930, 2000}, {"01.01.50", 1960, 2050}, {"01.01.60", 1960, 1960},
        {"1.2.24", 1930, 2024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        settings().epoch = c.epoch;
        const auto parsed = Date::fromText(c.text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->year(), c.year);
    }
}

TEST_F(DateTest, CenturyOffWritesTwoDigitYears)
{
    settings().century = false;
    const Date date = ymd(2024, 3, 5);
    EXPECT_EQ(date.toText(), "05.03.24");
    // The text has lost its century, so reading it back gives 2024 only because the epoch after
    // the reset places 24 there.
    EXPECT_EQ(Date::fromText("05.03.24"), date);
}

TEST_F(DateTest, DtosForm)
{
    EXPECT_EQ(ymd(2024, 3, 5).toDtos(), "20240305");
    EXPECT_EQ(ymd(900, 1, 2).toDtos(), "09000102");
    EXPECT_EQ(Date{}.toDtos(), "        ");
    EXPECT_EQ(Date::fromDtos("20240305"), ymd(2024, 3, 5));
    for (const char* blank : {"", "        ", "00000000"}) {
        ASSERT_TRUE(Date::fromDtos(blank));
        EXPECT_TRUE(Date::fromDtos(blank)->empty());
    }
    // Eight digits alone do not suffice: "20240230" has the right form but names no day.
    for (const char* bad : {"20240230", "2024035", "2024-3-5", "202403051", "2024030x"})
        EXPECT_FALSE(Date::fromDtos(bad)) << bad;
}

// These functions return a plain Date, so a caller cannot tell an invalid text from a blank one.
TEST_F(DateTest, RunTimeNamesGiveTheEmptyDateForInvalidText)
{
    EXPECT_EQ(DTOS(ymd(2024, 3, 5)), "20240305");
    EXPECT_EQ(SToD("20240305"), ymd(2024, 3, 5));
    EXPECT_TRUE(SToD("20240230").empty());
    EXPECT_EQ(DToC(ymd(2024, 3, 5)), "05.03.2024");
    EXPECT_EQ(CToD("05.03.2024"), ymd(2024, 3, 5));
    EXPECT_TRUE(CToD("30.02.2024").empty());
    EXPECT_TRUE(CToD("2024-3-5").empty());
}

TEST_F(DateTest, DayArithmeticCrossesMonthsYearsAndLeapDays)
{
    EXPECT_EQ(ymd(2024, 2, 28).addDays(1), ymd(2024, 2, 29));
    EXPECT_EQ(ymd(2024, 2, 28).addDays(2), ymd(2024, 3, 1));
    EXPECT_EQ(ymd(2023, 12, 31).addDays(1), ymd(2024, 1, 1));
    EXPECT_EQ(ymd(2024, 3, 1).addDays(-1), ymd(2024, 2, 29));
    EXPECT_EQ(ymd(2025, 1, 1).daysSince(ymd(2024, 1, 1)), 366);
    EXPECT_TRUE(Date{}.addDays(5).empty());
    // The empty date sorts before the earliest valid day, and adding days to it leaves it empty.
    EXPECT_LT(Date{}, ymd(1, 1, 1));
    EXPECT_LT(ymd(2024, 3, 5), ymd(2024, 3, 6));
}

TEST_F(DateTest, TodayFollowsTheInjectedClock)
{
    std::tm noon{};
    noon.tm_year = 2025 - 1900;
    noon.tm_mon = 0;
    noon.tm_mday = 1;
    noon.tm_hour = 12;
    // With -1, mktime works out itself whether summer time applies. Noon keeps the moment far
    // enough from midnight that an hour's shift could not change the day.
    noon.tm_isdst = -1;
    const auto fixed = std::chrono::system_clock::from_time_t(std::mktime(&noon));
    setClock([fixed] { return fixed; });
    EXPECT_EQ(today(), ymd(2025, 1, 1));
    EXPECT_EQ(now(), fixed);
    setClock({});
    // The real day is unknown here, so only a non-empty date can be expected once the fixed clock
    // is gone.
    EXPECT_FALSE(today().empty());
}

}  // namespace
}  // namespace velm::rt
