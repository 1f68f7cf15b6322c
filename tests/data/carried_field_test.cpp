// What a rebuild carries from a field of the old table into one of another width or type:
// the exact text of the value, worked on the bytes the file stores. A blank stays blank, a
// number keeps every digit (also those a binary double would change), an overflow's stars stay
// stars, and a value that cannot arrive whole is not carried at all.

#include "data/carried_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velm::data::carried_field_test {
namespace {

TEST(CarriedField, AChangedFieldGetsTheExactTextOfItsValueOrNothing)
{
    struct Case {
        const char* what;
        dbs::FieldInfo from;
        std::string stored;
        dbs::FieldInfo to;
        std::optional<std::string> carried;  // nothing: the value cannot arrive whole
    };
    const dbs::FieldInfo n80{"F", 'N', 8, 0};
    const dbs::FieldInfo n112{"F", 'N', 11, 2};
    const dbs::FieldInfo n196{"F", 'N', 19, 6};
    const dbs::FieldInfo n207{"F", 'N', 20, 7};
    const dbs::FieldInfo c12{"F", 'C', 12, 0};
    const Case cases[] = {
        {"a whole number gains its decimals", n80, "12345678", n112, "12345678.00"},
        {"a negative one", n80, "-1234567", n112, "-1234567.00"},
        {"beyond a double's digits", n196, "123456789012.123456", n207, "123456789012.1234560"},
        {"beyond a double's digits, whole part short", n196, "  1234567890.123456", n207, "  1234567890.1234560"},
        {"seventeen digits", {"F", 'N', 17, 0}, "12345678901234567", {"F", 'N', 20, 2}, "12345678901234567.00"},
        {"a blank number stays blank", n80, "        ", n112, "           "},
        {"an overflow stays an overflow", n80, "********", n112, "***********"},
        {"a number's text that is no number", n80, "   12abc", n112, std::nullopt},
        {"more decimals than the new field holds", n196, "  1234567890.123456", {"F", 'N', 19, 4}, std::nullopt},
        {"trailing zeros are no decimals", {"F", 'N', 8, 4}, "  5.2500", {"F", 'N', 8, 2}, "    5.25"},
        {"more places before the point", n112, "12345678.00", {"F", 'N', 10, 2}, std::nullopt},
        {"a negative zero is zero", {"F", 'N', 5, 2}, "-0.00", {"F", 'N', 6, 2}, "  0.00"},
        {"a number into a text", {"F", 'N', 10, 2}, "    -12.50", c12, "-12.50      "},
        {"an overflow into a text", n80, "********", c12, std::nullopt},
        {"a text into a number, with a comma", {"F", 'C', 6, 0}, "5,25  ", n112, "       5.25"},
        {"a blank text into a number stays blank", {"F", 'C', 6, 0}, "      ", n112, "           "},
        {"a text that is no number", {"F", 'C', 6, 0}, "f\xFCnf  ", n112, std::nullopt},
        {"a text keeps its leading blanks", {"F", 'C', 6, 0}, "  ab  ", {"F", 'C', 4, 0}, "  ab"},
        {"a text wider than the new field", {"F", 'C', 6, 0}, "abcde ", {"F", 'C', 4, 0}, std::nullopt},
        {"a date into a text", {"F", 'D', 8, 0}, "20240315", {"F", 'C', 10, 0}, "2024-03-15"},
        {"a date no calendar has", {"F", 'D', 8, 0}, "20231399", {"F", 'C', 10, 0}, std::nullopt},
        {"a text into a date", {"F", 'C', 10, 0}, "2024-03-15", {"F", 'D', 8, 0}, "20240315"},
        {"a text into a logical", {"F", 'C', 1, 0}, "J", {"F", 'L', 1, 0}, "T"},
        {"a blank text into a logical stays blank", {"F", 'C', 1, 0}, " ", {"F", 'L', 1, 0}, " "},
        {"an unknown logical into a text", {"F", 'L', 1, 0}, "?", {"F", 'C', 1, 0}, std::nullopt},
        {"a blank logical into a text stays blank", {"F", 'L', 1, 0}, " ", {"F", 'C', 1, 0}, " "},
        {"a binary number of another engine into a number", {"F", 'I', 4, 0}, std::string("\x05\0\0\0", 4), n112,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(carriedBytes(c.stored, c.from, c.to), c.carried);
    }
}

// A field of the same type and width keeps its bytes, whatever they hold; a memo field's
// bytes (a block number of another memo file) are never carried.
TEST(CarriedField, AnUnchangedFieldKeepsItsBytesAndAMemoPointerIsNeverCarried)
{
    for (const auto& [field, stored] : {std::pair{dbs::FieldInfo{"F", 'N', 8, 2}, std::string("  12abc ")},
                                        std::pair{dbs::FieldInfo{"F", 'L', 1, 0}, std::string("?")},
                                        std::pair{dbs::FieldInfo{"F", 'D', 8, 0}, std::string("20231399")},
                                        std::pair{dbs::FieldInfo{"F", 'I', 4, 0}, std::string("\x05\0\0\0", 4)}}) {
        SCOPED_TRACE(field.type);
        EXPECT_EQ(carriedBytes(stored, field, field), stored);
    }
    const dbs::FieldInfo memo{"F", 'M', 10, 0};
    EXPECT_EQ(carriedBytes("         7", memo, memo), std::nullopt);
}

}  // namespace
}  // namespace velm::data::carried_field_test
