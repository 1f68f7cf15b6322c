// The fixed-point decimal: exact parsing of typed and stored texts, rounding half away from
// zero, sums that keep the larger scale, and comparison across scales.
#include "platform/runtime/decimal.h"

#include <gtest/gtest.h>

namespace velm::rt {
namespace {

// Serves both the strict parse and the lenient leadingNumber; the two tables show where they
// differ.
struct ParseCase {
    std::string_view text;
    std::string_view shown;  // toString of the result
};

TEST(Decimal, ParsesTypedTextsExactlyWithCommaOrPoint)
{
    // The scale is kept as typed, so "0.10" does not become "0.1", and a comma comes out as a
    // point. At most nine decimals are held: a tenth digit of 4 is dropped, while a 5 raises
    // ...789 to ...790. A negative zero loses its sign.
    const ParseCase cases[] = {
        {"1234.56", "1234.56"},
        {"1,5", "1.5"},
        {" -7,50 ", "-7.50"},
        {"+3", "3"},
        {".5", "0.5"},
        {"5.", "5"},
        {"0.10", "0.10"},
        {"9999999.01", "9999999.01"},
        {"0000012", "12"},
        {"-0", "0"},
        {"0.1234567894", "0.123456789"},
        {"0.1234567895", "0.123456790"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const auto value = Decimal::parse(c.text);
        ASSERT_TRUE(value.ok()) << value.error();
        EXPECT_EQ(value->toString(), c.shown);
    }
    // 0.1 + 0.2 is exactly 0.3, unlike binary doubles.
    EXPECT_EQ(*Decimal::parse("0.1") + *Decimal::parse("0.2"), *Decimal::parse("0.3"));
}

TEST(Decimal, RefusesWhatIsNotOneNumber)
{
    // Grouped thousands are refused rather than guessed at, since comma and point each count as
    // the decimal mark. The last text has only digits, but 19 of them are too many.
    for (std::string_view text :
         {"", "   ", "1.234,56", "12a", "-", ".", "1 000", "--1", "1234567890123456789"}) {
        SCOPED_TRACE(std::string(text));
        const auto value = Decimal::parse(text);
        ASSERT_FALSE(value.ok());
        EXPECT_TRUE(value.is(ErrorKind::Invalid));
    }
}

TEST(Decimal, LeadingNumberReadsAsTheRunTimeReadsStoredTexts)
{
    // leadingNumber does not refuse these texts: it reads as far as a number goes and gives 0 if
    // there is none. Here only the point is a decimal mark, so "0,50" stops at the comma and gives
    // 0, whereas parse takes "1,5" as 1.5.
    const ParseCase cases[] = {
        {"  12.50", "12.50"},
        {"0,50", "0"},
        {"12 kg", "12"},
        {"", "0"},
        {"abc", "0"},
        {"-3.5x", "-3.5"},
        {"1.2.3", "1.2"},
        {"       ", "0"},
        {"0.0000000005", "0.000000001"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(Decimal::leadingNumber(c.text).toString(), c.shown);
    }
}

TEST(Decimal, RoundsHalfAwayFromZeroWhenDecimalsGo)
{
    struct Case {
        std::string_view text;
        int scale;
        std::string_view rounded;
    };
    // Halves go away from zero on both sides: 2.345 becomes 2.35 and -2.345 becomes -2.35. Going
    // to a larger scale only appends zeros, as in 12.50.
    const Case cases[] = {
        {"2.345", 2, "2.35"}, {"-2.345", 2, "-2.35"}, {"2.344", 2, "2.34"}, {"0.5", 0, "1"},
        {"-0.5", 0, "-1"},    {"0.49", 0, "0"},       {"12.5", 2, "12.50"}, {"7.5", 2, "7.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(Decimal::parse(c.text)->rescaled(c.scale).toString(), c.rounded);
    }
}

TEST(Decimal, SumsKeepTheLargerScaleAndValuesCompareAcrossScales)
{
    const Decimal a = *Decimal::parse("1.5");
    const Decimal b = *Decimal::parse("2.25");
    EXPECT_EQ((a + b).toString(), "3.75");
    EXPECT_EQ((a - b).toString(), "-0.75");
    // The scale comes from the operands and not from the result, so even a zero keeps two
    // decimals.
    EXPECT_EQ((b - b).scale(), 2);
    EXPECT_EQ(*Decimal::parse("1.50"), *Decimal::parse("1.5"));
    // Scales must be aligned before comparing: -12.50 lies below -12.49, though the bare digits
    // 125 and 1249 would suggest otherwise.
    EXPECT_LT(*Decimal::parse("-12.5"), *Decimal::parse("-12.49"));
    EXPECT_GT(*Decimal::parse("9999999.01"), Decimal::fromInteger(9999999));
}

TEST(Decimal, MultipliesAndDividesWithOneRoundingAtTheScaleAsked)
{
    // The second currency at its factor in millionths: 12,50 at factor 2 is 6.25.
    const Decimal factor = *Decimal::parse("2.000000");
    EXPECT_EQ(Decimal::parse("12,50")->dividedBy(factor, 2).toString(), "6.25");
    // A withheld share: 10.00 of 105.00 at 10 % is 10.50; 1/3 rounds once.
    EXPECT_EQ(Decimal::parse("105.00")->times(*Decimal::parse("0.10"), 2).toString(), "10.50");
    EXPECT_EQ(Decimal::fromInteger(1).dividedBy(Decimal::fromInteger(3), 2).toString(), "0.33");
    EXPECT_EQ(Decimal::fromInteger(-2).dividedBy(Decimal::fromInteger(3), 2).toString(), "-0.67");
    // The exact product is 24.4447875. Rounding it first to 24.445 and then to two places would
    // give 24.45, so this row fails if an intermediate rounding creeps in.
    EXPECT_EQ(Decimal::parse("1.955583")->times(*Decimal::parse("12.5"), 2).toString(), "24.44");
    // Dividing by zero gives zero at the scale asked, not an error, so a caller who must notice a
    // zero divisor has to test for it beforehand.
    EXPECT_EQ(Decimal::fromInteger(5).dividedBy(Decimal(), 2).toString(), "0.00");
}

// The width counts sign, point and decimals, and shorter numbers are padded on the left. 123456
// would need nine characters with its decimals, so a field of five is filled with stars instead of
// showing a cut and therefore wrong number.
TEST(Decimal, FixedWidthTextsAsNFieldsShowThem)
{
    EXPECT_EQ(Decimal::parse("-12.5")->toFixed(10, 2), "    -12.50");
    EXPECT_EQ(Decimal::parse("150")->toFixed(7, 2), " 150.00");
    // The decimal holds 2.005 exactly and rounds up; the nearest binary double lies slightly below
    // and could come out as 2.00.
    EXPECT_EQ(Decimal::parse("2.005")->toFixed(5, 2), " 2.01");
    EXPECT_EQ(Decimal::parse("123456")->toFixed(5, 2), "*****");
    EXPECT_EQ(Decimal::parse("7.5")->toFixed(6, 2), "  7.50");
}

}  // namespace
}  // namespace velm::rt
