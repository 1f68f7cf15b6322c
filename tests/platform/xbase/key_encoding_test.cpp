/*
 * Checks that index keys have a fixed byte layout and that comparing their bytes gives the same
 * order as comparing the values. Small helpers build typed values and 8-byte keys, which the tests
 * compare with known bytes, decode again, or sort. The order tests mix boundary values with seeded
 * random ones, sort by key bytes alone and then look at the original values. The last test covers
 * the reversed text order used for descending keys.
 */
#include "platform/xbase/key_encoding.h"

#include "platform/runtime/date.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace velm::xbase {
namespace {

using Bytes = std::vector<unsigned char>;

// Like the three helpers below, sets the type together with the one member that belongs to it,
// because the encoder picks the member by type.
Value characterValue(std::string_view text)
{
    Value value;
    value.type = ValueType::Character;
    value.text = text;
    return value;
}

Value numericValue(double number)
{
    Value value;
    value.type = ValueType::Numeric;
    value.number = number;
    return value;
}

Value dateValue(std::int32_t julian)
{
    Value value;
    value.type = ValueType::Date;
    value.julian = julian;
    return value;
}

Value logicalValue(bool logical)
{
    Value value;
    value.type = ValueType::Logical;
    value.logical = logical;
    return value;
}

// A numeric key has 8 bytes whatever the width of the field, so the buffer size is fixed.
Bytes numericKey(double value)
{
    Bytes key(8);
    encodeNumericKey(value, key.data());
    return key;
}

// Dates use the numeric format and therefore the same 8 bytes.
Bytes dateKey(std::int32_t julian)
{
    Bytes key(8);
    encodeDateKey(julian, key.data());
    return key;
}

TEST(KeyEncodingTest, NumericKeysMatchTheFormatExamplesByteForByte)
{
    struct Example {
        double value;
        Bytes key;
    };
    // Positive numbers are the big-endian double with the sign bit set, so 100.5 goes from 40 59
    // 20 to C0 59 20. Negative numbers have all bits inverted, so -1.0 goes from BF F0 00 to 40 0F
    // FF. This puts negatives below positives and larger magnitudes first among them. Negative
    // zero must share the key of zero, or two equal values would have different keys.
    const Example examples[] = {
        {0.0, {0x80, 0, 0, 0, 0, 0, 0, 0}},
        {-0.0, {0x80, 0, 0, 0, 0, 0, 0, 0}},
        {1.0, {0xBF, 0xF0, 0, 0, 0, 0, 0, 0}},
        {-1.0, {0x40, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {100.5, {0xC0, 0x59, 0x20, 0, 0, 0, 0, 0}},
        {-100.5, {0x3F, 0xA6, 0xDF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& e : examples) {
        EXPECT_EQ(numericKey(e.value), e.key) << e.value;
        EXPECT_EQ(decodeNumericKey(e.key.data()), e.value + 0.0) << e.value;
    }
    // Since -0.0 == 0.0 holds, the comparison in the loop cannot tell them apart; only the sign
    // bit shows that zero comes back positive.
    EXPECT_FALSE(std::signbit(decodeNumericKey(numericKey(-0.0).data())));
}

TEST(KeyEncodingTest, DateKeysAreTheJulianDayAsNumericKey)
{
    const auto newYear = rt::Date::fromYmd(2024, 1, 1);
    ASSERT_TRUE(newYear);
    // The Julian day is 2460311, as a double 0x4142C54B80000000; setting the sign bit changes the
    // first byte from 41 to C1.
    EXPECT_EQ(dateKey(newYear->julian()), (Bytes{0xC1, 0x42, 0xC5, 0x4B, 0x80, 0, 0, 0}));
    // Day 0 stands for the empty date and gets the key of the number 0.
    EXPECT_EQ(dateKey(0), (Bytes{0x80, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(decodeDateKey(dateKey(newYear->julian()).data()), newYear->julian());
}

TEST(KeyEncodingTest, EncodeKeyFillsExactlyTheKeyLengthForEveryType)
{
    struct Example {
        Value value;
        std::size_t length;
        std::string bytes;
    };
    // Text is filled with blanks when shorter than the key and cut when longer. The numeric bytes
    // need an explicit length because they contain zeros.
    const Example examples[] = {
        {characterValue("ABC"), 6, "ABC   "},
        {characterValue("ABCDEFGH"), 4, "ABCD"},
        {logicalValue(true), 1, "T"},
        {logicalValue(false), 1, "F"},
        {numericValue(1.0), 8, std::string("\xBF\xF0\0\0\0\0\0\0", 8)},
    };
    for (const auto& e : examples) {
        // Two guard bytes after the key reveal an encoder that writes more than the given length.
        std::string out(e.length + 2, '#');
        encodeKey(e.value, e.length, reinterpret_cast<unsigned char*>(out.data()));
        EXPECT_EQ(out.substr(0, e.length), e.bytes);
        EXPECT_EQ(out.substr(e.length), "##") << "wrote past the key";
    }
    // The width passed in counts only for text; the other types have fixed key lengths.
    EXPECT_EQ(keyLengthFor(ValueType::Numeric, 30), 8u);
    EXPECT_EQ(keyLengthFor(ValueType::Date, 30), 8u);
    EXPECT_EQ(keyLengthFor(ValueType::Logical, 30), 1u);
    EXPECT_EQ(keyLengthFor(ValueType::Character, 30), 30u);
    EXPECT_EQ(keyPadByte(ValueType::Character), ' ');
    EXPECT_EQ(keyPadByte(ValueType::Numeric), 0);
}

TEST(KeyEncodingTest, DecodeKeyRestoresEveryType)
{
    unsigned char key[8];
    encodeKey(numericValue(-1234.5678), 8, key);
    // Exact comparison is right here, since encoding only rearranges and flips bits and loses no
    // precision.
    EXPECT_EQ(decodeKey(ValueType::Numeric, key, 8).number, -1234.5678);

    encodeKey(dateValue(2451545), 8, key);
    EXPECT_EQ(decodeKey(ValueType::Date, key, 8).julian, 2451545);

    encodeKey(logicalValue(true), 1, key);
    EXPECT_TRUE(decodeKey(ValueType::Logical, key, 1).logical);

    const unsigned char text[] = {'A', 'B', ' '};
    // The blank stays, as a decoder cannot tell padding from blanks that belong to the text.
    EXPECT_EQ(decodeKey(ValueType::Character, text, 3).text, "AB ");
}

TEST(KeyEncodingTest, ByteOrderOfNumericKeysIsValueOrder)
{
    std::mt19937_64 random(20240101);
    // Both zeros, the smallest normal and subnormal numbers and the largest magnitudes cover the
    // places where sign or exponent changes.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  std::numeric_limits<double>::min(),
                                  -std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::lowest(),
                                  0.1,
                                  -0.1};
    std::uniform_real_distribution<double> wide(-1e9, 1e9);
    std::uniform_int_distribution<int> small(-1000, 1000);
    std::uniform_int_distribution<int> exponent(-300, 300);
    for (int i = 0; i < 3000; ++i) {
        values.push_back(wide(random));
        // Only 2001 different values are possible in 3000 draws, so duplicates are certain and the
        // check for equal keys below has work to do.
        values.push_back(small(random) / 100.0);
        // Scaling by powers of two spreads the values over many exponents; at most about 2e99
        // results, well inside the range of a double.
        values.push_back(std::ldexp(wide(random), exponent(random)));
    }
    std::vector<std::pair<double, Bytes>> encoded;
    for (double v : values)
        encoded.emplace_back(v, numericKey(v));
    // Vectors of unsigned bytes compare lexicographically, which is the order of a byte-wise index
    // search. The numbers themselves play no part in the sort.
    std::sort(encoded.begin(), encoded.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });  // byte order
    for (std::size_t i = 1; i < encoded.size(); ++i) {
        // If byte order were not value order, some neighbouring pair would decrease here. Equal
        // values end up side by side, so comparing neighbours also finds differing keys for them.
        ASSERT_LE(encoded[i - 1].first, encoded[i].first) << "at " << i;
        if (encoded[i - 1].first == encoded[i].first) {
            ASSERT_EQ(encoded[i - 1].second, encoded[i].second) << "equal values, different keys";
        }
    }
}

TEST(KeyEncodingTest, ByteOrderOfDateKeysIsDateOrderWithTheEmptyDateFirst)
{
    std::mt19937 random(7);
    const auto first = rt::Date::fromYmd(1800, 1, 1)->julian();
    const auto last = rt::Date::fromYmd(2200, 12, 31)->julian();
    std::uniform_int_distribution<std::int32_t> day(first, last);
    // The empty date is added by hand, as the random range covers only 1800 to 2200.
    std::vector<std::int32_t> days = {0, first, last};
    for (int i = 0; i < 2000; ++i)
        days.push_back(day(random));
    std::vector<std::pair<std::int32_t, Bytes>> encoded;
    for (auto d : days)
        encoded.emplace_back(d, dateKey(d));
    std::sort(encoded.begin(), encoded.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    // Real dates have positive day numbers, so the key of day 0 must sort before all of them.
    EXPECT_EQ(encoded.front().first, 0);
    for (std::size_t i = 1; i < encoded.size(); ++i)
        ASSERT_LE(encoded[i - 1].first, encoded[i].first);
}

TEST(KeyEncodingTest, DescendReversesTheOrderOfEqualLengthTextsAndUndoesItself)
{
    // Each text has exactly four bytes, which the fixed memcmp length below requires. The bytes
    // include both 0x01 and 0xFF, which change places when reversed.
    const std::vector<std::string> texts = {"AAAA",
                                            "AAAB",
                                            "ABCD",
                                            "M\xFC"
                                            "ll",
                                            "zzzz",
                                            "\xFF\xFF\xFF\xFF",
                                            "\x01\x01\x01\x01"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Applying the reversal twice restores the text: 0x41 becomes 0xBF and then 0x41 again.
        EXPECT_EQ(descendText(descendText(texts[i])), texts[i]);
        for (std::size_t j = 0; j < texts.size(); ++j) {
            const auto& a = texts[i];
            const auto& b = texts[j];
            const bool before = std::memcmp(a.data(), b.data(), 4) < 0;
            const auto da = descendText(a);
            const auto db = descendText(b);
            // The operands are swapped, so a text that came first must now come last. For i equal
            // to j both sides are false, which also holds.
            EXPECT_EQ(before, std::memcmp(db.data(), da.data(), 4) < 0) << i << " " << j;
        }
    }
}

}  // namespace
}  // namespace velm::xbase
