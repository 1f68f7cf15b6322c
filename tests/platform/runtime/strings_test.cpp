/*
 * Pins down number reading, rounding, number formatting, letter case, trimming, cutting and
 * comparing of byte strings. Most tests run a table of cases, with a trace that names the failing
 * row. The number functions share one rounding rule: halves go away from zero on the decimal
 * value, and the formatted texts below depend on it. Text positions count from 1, and 0 stands for
 * not found.
 */
#include "platform/runtime/strings.h"

#include "platform/runtime/codepage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velm::rt {
namespace {

TEST(Strings, ValReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        double value;
        int decimals;
    };
    // The comma ends a number, so "7,5" reads as 7, and so does a second point: "1.2.3" gives 1.2.
    // The decimals are the digits written, not those needed: "7.50" is 7.5 with 2 decimals.
    const Case cases[] = {
        {"7,5", 7, 0},   {" 12abc", 12, 0}, {"7.50", 7.5, 2}, {"-3.25x", -3.25, 2}, {"+4", 4, 0},
        {"", 0, 0},      {"abc", 0, 0},     {"-", 0, 0},      {".5", 0.5, 1},       {"5.", 5, 0},
        {"  \t8", 8, 0}, {"1e3", 1, 0},     {"- 5", 0, 0},    {"00042", 42, 0},     {"1.2.3", 1.2, 1},
        {"-0", 0, 0},    {"true", 0, 0},    {"12 34", 12, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedNumber parsed = ValWithDecimals(c.text);
        EXPECT_DOUBLE_EQ(parsed.value, c.value);
        EXPECT_EQ(parsed.decimals, c.decimals);
        EXPECT_DOUBLE_EQ(Val(c.text), c.value);
    }
    // EXPECT_DOUBLE_EQ takes -0.0 and 0.0 as equal, so the table cannot see a zero that kept its
    // minus sign.
    EXPECT_FALSE(std::signbit(Val("-0")));
}

TEST(Strings, RoundGoesHalfAwayFromZeroOnTheDecimalValue)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // The double nearest to 1.005 lies slightly below it, so rounding the binary value would give
    // 1.00; the expected 1.01 needs the decimal reading. Negative decimals round left of the
    // point: 1250 at -2 is 12.5 hundreds, which becomes 13 hundreds, 1300.
    const Case cases[] = {
        {8.15, 1, 8.2},
        {8.25, 1, 8.3},
        {-2.5, 0, -3},
        {2.5, 0, 3},
        {7.5, 0, 8},
        {0.5, 0, 1},
        {0.4, 0, 0},
        {-0.4, 0, 0},
        {1.005, 2, 1.01},
        {2.675, 2, 2.68},
        {9.95, 1, 10},
        {99.5, 0, 100},
        {1234.5, -2, 1200},
        {1250, -2, 1300},
        {49, -2, 0},
        {7, 1, 7},
        {0, 2, 0},
        {123456789.125, 2, 123456789.13},
        {(8.1 + 8.2) / 2, 1, 8.2},  // arithmetic noise below the 15th digit does not count
        {12345678901234567.0, 0, 12345678901234567.0},  // nothing to round stays as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.decimals);
        EXPECT_DOUBLE_EQ(Round(c.value, c.decimals), c.expected);
    }
    // NaN is unequal to itself, so it cannot stand in the table as an expected value.
    EXPECT_TRUE(std::isnan(Round(std::nan(""), 2)));
    EXPECT_FALSE(std::signbit(Round(-0.4, 0)));
}

TEST(Strings, StrWidthDecimalsAndOverflow)
{
    struct Case {
        double value;
        int width;
        int decimals;
        const char* expected;
    };
    // Rounding comes before the width check: 99.96 at one decimal becomes "100.0", which fits 5
    // places but gives four stars in 4. The minus sign takes a place too, so -123 overflows a
    // width of 3. A width of 0 or -1 means no padding and no overflow.
    const Case cases[] = {
        {12, 10, 0, "        12"}, {7.5, 5, 1, "  7.5"},  {7, 5, 1, "  7.0"},
        {8.15, 5, 1, "  8.2"},     {-2.5, 4, 0, "  -3"},  {-0.4, 3, 0, "  0"},
        {12345, 4, 0, "****"},     {-123, 3, 0, "***"},   {-12, 3, 0, "-12"},
        {99.96, 5, 1, "100.0"},    {99.96, 4, 1, "****"}, {0, 15, 2, "           0.00"},
        {3.14159, 0, 2, "3.14"},   {42, -1, 0, "42"},     {1e20, 10, 0, "**********"},
        {5, 3, -1, "  5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.width << "," << c.decimals);
        EXPECT_EQ(Str(c.value, c.width, c.decimals), c.expected);
    }
    EXPECT_EQ(Str(std::numeric_limits<double>::infinity(), 4, 0), "****");
}

TEST(Strings, StrZeroPadsWithZeros)
{
    struct Case {
        double value;
        int width;
        int decimals;
        const char* expected;
    };
    // The zeros go between the sign and the digits: -5.25 at one decimal rounds to -5.3, and width
    // 6 makes it "-005.3". A number too wide gives stars, as in Str.
    const Case cases[] = {
        {7.6, 3, 0, "008"},  {12, 10, 0, "0000000012"}, {5, 4, 1, "05.0"},
        {-5, 3, 0, "-05"},   {-5, 2, 0, "-5"},          {-5.25, 6, 1, "-005.3"},
        {1234, 3, 0, "***"}, {0, 2, 0, "00"},           {123, 3, 0, "123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.width << "," << c.decimals);
        EXPECT_EQ(StrZero(c.value, c.width, c.decimals), c.expected);
    }
}

TEST(Strings, UpperAndLowerFollowWindows1252)
{
    struct Case {
        const char* lowerUtf8;
        const char* upperUtf8;
    };
    // The pairs are written in UTF-8 and converted first, since Upper and Lower work on single
    // bytes. The distance between the cases varies in Windows-1252: "ä" to "Ä" is 0x20, "š" to "Š"
    // is 0x10.
    const Case pairs[] = {
        {"müller-lüdenscheidt", "MÜLLER-LÜDENSCHEIDT"},
        {"äöü", "ÄÖÜ"},
        {"éèêàçñøåæ", "ÉÈÊÀÇÑØÅÆ"},
        {"šœžÿ", "ŠŒŽŸ"},
        {"abc xyz 0-9", "ABC XYZ 0-9"},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.lowerUtf8);
        EXPECT_EQ(Upper(fromUtf8(p.lowerUtf8)), fromUtf8(p.upperUtf8));
        EXPECT_EQ(Lower(fromUtf8(p.upperUtf8)), fromUtf8(p.lowerUtf8));
    }
    // Letters without a capital in the page, and non-letters, stay.
    EXPECT_EQ(Upper(fromUtf8("straße µ ÷ ×")), fromUtf8("STRAßE µ ÷ ×"));
    // These bytes catch a rule that just adds 0x20: it would turn "×" (0xD7) into "÷" (0xF7) and
    // "ß" (0xDF) into "ÿ" (0xFF).
    EXPECT_EQ(Lower(fromUtf8("ß × ÷")), fromUtf8("ß × ÷"));
}

TEST(Strings, TrimPadAndSlice)
{
    EXPECT_EQ(AllTrim("  a b  "), "a b");
    EXPECT_EQ(LTrim("  a "), "a ");
    EXPECT_EQ(RTrim("  a "), "  a");
    EXPECT_EQ(AllTrim("   "), "");
    EXPECT_EQ(RTrim("a\t"), "a\t");  // only blanks are trimmed

    EXPECT_EQ(PadR("ab", 4), "ab  ");
    EXPECT_EQ(PadL("ab", 4, '0'), "00ab");
    // Of three spare places one goes left and two go right: the odd blank lands on the right.
    EXPECT_EQ(PadC("ab", 5), " ab  ");
    EXPECT_EQ(PadR("abcdef", 3), "abc");
    // Text that is too long loses its end here as well, although PadL fills on the left.
    EXPECT_EQ(PadL("abcdef", 3), "abc");
    EXPECT_EQ(PadC("abcdef", 3), "abc");
    EXPECT_EQ(PadR("ab", 0), "");

    struct SubCase {
        int start;
        int count;
        const char* expected;
    };
    // A start of 0 works like 1, a negative one counts from the end (-2 is "e"), and one before
    // the front, -9, is moved to the first letter. A count of -1 takes the rest.
    const SubCase subs[] = {
        {1, 3, "abc"}, {2, -1, "bcdef"}, {0, 2, "ab"}, {-2, -1, "ef"}, {-2, 1, "e"},
        {6, 5, "f"},   {7, 1, ""},       {3, 0, ""},   {-9, 2, "ab"},
    };
    for (const auto& s : subs)
        EXPECT_EQ(SubStr("abcdef", s.start, s.count), s.expected) << s.start << "," << s.count;

    EXPECT_EQ(Left("abc", 2), "ab");
    EXPECT_EQ(Left("abc", 5), "abc");
    EXPECT_EQ(Left("abc", -1), "");
    EXPECT_EQ(Right("abc", 2), "bc");
    EXPECT_EQ(Right("abc", 5), "abc");
    EXPECT_EQ(At("cd", "abcdcd"), 3);
    EXPECT_EQ(At("x", "abc"), 0);
    EXPECT_EQ(At("", "abc"), 0);
    EXPECT_EQ(Replicate("ab", 3), "ababab");
    EXPECT_EQ(Replicate("ab", -1), "");
    EXPECT_EQ(Space(3), "   ");
    EXPECT_TRUE(EmptyText(" \t\r\n"));
    EXPECT_TRUE(EmptyText(""));
    EXPECT_FALSE(EmptyText(" 0 "));
}

TEST(Strings, NonExactAndExactComparison)
{
    struct Case {
        const char* stored;
        const char* searched;
        bool nonExact;
        bool exact;
    };
    // The non-exact rule asks whether the stored text begins with the searched one, so the order
    // of the arguments matters and an empty search matches any of the stored texts here. The exact
    // rule disregards trailing blanks on either side, which is why "12" and "12  " are equal there
    // but not under the non-exact rule.
    const Case cases[] = {
        {"123", "12", true, false},  {"12", "123", false, false}, {"abc", "", true, false},
        {"", "", true, true},        {"", "a", false, false},     {"12  ", "12", true, true},
        {"12", "12  ", false, true}, {"12 ", "12 ", true, true},  {"Ab", "ab", false, false},
        {"   ", "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.stored << "\" vs \"" << c.searched << '"');
        EXPECT_EQ(equalsNonExact(c.stored, c.searched), c.nonExact);
        EXPECT_EQ(equalsExact(c.stored, c.searched), c.exact);
    }
}

}  // namespace
}  // namespace velm::rt
