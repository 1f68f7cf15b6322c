// A typed number is read as exactly the number its text shows, or refused: never as its
// leading digits, never as its digits with the rest dropped.
#include "data/typed_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velm::data {
namespace {

struct Case {
    const char* typed;
    const char* read;  // the value's text, or nullptr when the text is refused
};

void expectReadings(const NumberFormat& format, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        const std::optional<rt::Decimal> value = readTypedNumber(c.typed, format);
        if (c.read == nullptr)
            EXPECT_FALSE(value) << '"' << c.typed << "\" read as " << value->toString();
        else if (!value)
            ADD_FAILURE() << '"' << c.typed << "\" refused, expected " << c.read;
        else
            EXPECT_EQ(value->toString(), c.read) << c.typed;
    }
}

TEST(TypedNumber, AnAmountIsReadWithEitherDecimalSeparatorAndGroupedThousands)
{
    expectReadings(kAmountFormat, {
                                      {"12,50", "12.50"},
                                      {"12,5", "12.5"},
                                      {"12.50", "12.50"},
                                      {" 12 ", "12"},
                                      {"1.234,50", "1234.50"},
                                      {"1,234.50", "1234.50"},
                                      {"1.234.567,89", "1234567.89"},
                                      {"2.500", "2.50"},  // one separator is the decimal one
                                      {"2.500,75", "2500.75"},
                                      {",5", "0.5"},
                                      {"12,", "12"},
                                      {"-5.00", "-5.00"},
                                      {"", "0"},
                                      {"   ", "0"},
                                  });
}

TEST(TypedNumber, AnAmountThatShowsNoNumberIsRefusedNotReadAsAnother)
{
    expectReadings(kAmountFormat, {
                                      {"12,5ab-c9", nullptr},  // not 125 nor 12.5
                                      {"x1y2,5", nullptr},
                                      {"125c9", nullptr},
                                      {"12,5,3", nullptr},   // the same mark twice
                                      {"1.234.567", nullptr},  // ambiguous: thousands or decimals?
                                      {"1.2,5", nullptr},    // a group of thousands needs three digits
                                      {"1234.567,5", nullptr},
                                      {"1.234", nullptr},    // 1.234 does not fit two decimals
                                      {"12,505", nullptr},
                                      {",", nullptr},
                                      {"-", nullptr},
                                      {"--5", nullptr},
                                      {"5-", nullptr},
                                      {"1 000", nullptr},
                                  });
}

TEST(TypedNumber, WholeNumbersGradesAndAFixedSeparator)
{
    expectReadings(kWholeNumberFormat, {{"3", "3"}, {"2.00", "2"}, {"2,5", nullptr}, {"1.000", "1"}});
    expectReadings(kGradeFormat, {{"7,5", "7.5"}, {"07,25", "7.25"}, {"10", "10"}, {"7.5.3", nullptr},
                                  {"1.234,5", nullptr}});
    // A field whose decimal separator is "." takes "," only for grouped thousands.
    const NumberFormat points{.decimals = 2, .thousands = true, .decimalSeparator = '.'};
    expectReadings(points, {{"  1,234.50", "1234.50"}, {"1,234", "1234"}, {"12,5", nullptr}, {"1.2.3", nullptr}});
}

TEST(TypedNumber, TheRefusalNamesTheFieldAndWhatItTakes)
{
    EXPECT_EQ(notANumberText("Bareingang", " 12,5,3 "),
              "Im Feld \"Bareingang\" steht \"12,5,3\": das ist keine Zahl, die dieses Feld aufnimmt. Erlaubt "
              "sind Ziffern mit h\xF6" "chstens 2 Nachkommastellen nach \",\" oder \".\" (z.B. 12,50 oder "
              "1.234,50).");
    EXPECT_NE(notANumberText("Anzahl", "2,5", kWholeNumberFormat).find("eine ganze Zahl"), std::string::npos);
}

}  // namespace
}  // namespace velm::data
