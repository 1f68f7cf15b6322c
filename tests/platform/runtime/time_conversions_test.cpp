/*
 * Converts between clock texts and seconds since midnight, and checks that the two directions undo
 * each other over a day. Input that makes no sense gives zero rather than an error. The last test
 * covers numbers rounded and padded with leading zeros.
 */
#include "platform/runtime/time_conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velm::rt {
namespace {

TEST(TimeConversions, TimeTextToSeconds)
{
    struct Case {
        const char* text;
        double seconds;
    };
    // Two digits alone are seconds, but in "123" the 12 counts as hours and the 3 adds nothing: 12
    // * 3600 = 43200.
    const Case cases[] = {
        {"01:05:30", 3930},
        {"1:05:30", 3930},
        {"65:30", 3930},  // 65:30 reads as 00:65:30
        {"45", 45},
        {"5:30", 330},
        {"", 0},
        {"        ", 0},
        {"123", 43200},
        {"23:59:59", 86399},
        {"00:00:00", 0},
        {"12:30:", 12 * 3600 + 30 * 60},  // missing characters read as 0
        {"ab:cd:ef", 0},
        {"10:20:30 Uhr", 10 * 3600 + 20 * 60 + 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZEITZUSEKUNDEN(c.text), c.seconds) << '"' << c.text << '"';
}

TEST(TimeConversions, SecondsToTimeText)
{
    struct Case {
        double seconds;
        const char* text;
    };
    // Fractions are cut, not rounded, so 86399.99 does not spill into the next day. 3600 * 49 + 61
    // is 176461; less two days of 86400 that leaves 3661, one hour, one minute and one second.
    const Case cases[] = {
        {3930, "01:05:30"},         {59.9, "00:00:59"},
        {90000, "01:00:00"},  // whole days removed
        {86400, "00:00:00"},        {86399.99, "23:59:59"},
        {-5, "00:00:00"},           {0, "00:00:00"},
        {0.5, "00:00:00"},          {3600 * 49 + 61, "01:01:01"},
        {std::nan(""), "00:00:00"}, {std::numeric_limits<double>::infinity(), "00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SEKUNDENZUZEIT(c.seconds), c.text) << c.seconds;
}

TEST(TimeConversions, RoundTripOfEveryMinuteOfADay)
{
    // A step of 59 is shorter than a minute, so no minute is skipped, and the seconds part moves
    // by one each time.
    for (int s = 0; s < 86400; s += 59)
        EXPECT_EQ(ZEITZUSEKUNDEN(SEKUNDENZUZEIT(s)), s) << s;
}

TEST(TimeConversions, RoundedNumberWithLeadingZeros)
{
    EXPECT_EQ(RUNDSTRZERO(7.6, 3), "008");
    EXPECT_EQ(RUNDSTRZERO(12), "0000000012");
    EXPECT_EQ(RUNDSTRZERO(5, 4, 1), "05.0");
    EXPECT_EQ(RUNDSTRZERO(2.5, 2), "03");  // halves away from zero
    EXPECT_EQ(RUNDSTRZERO(7.4, 3), "007");
    EXPECT_EQ(RUNDSTRZERO(0, 2), "00");
}

}  // namespace
}  // namespace velm::rt
