// Typed amounts and bank data: the amount normaliser, the strict reading of a typed
// amount, and the IBAN and BIC forms.
#include "tournament/fees/amount_text.h"
#include "tournament/fees/bank_checks.h"

#include <gtest/gtest.h>

namespace velm::tournament::fees {
namespace {

TEST(AmountText, NormaliserKeepsOnlyTheLastSeparatorAsTheDecimalPoint)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"1.234,56", "1234.56"},
        {"1,5", "1.5"},
        {"1.234", "1.234"},
        {"", ""},
        {"   ", ""},
        {"2.500,75", "2500.75"},
        {"2.500", "2.500"},
        {"12,50", "12.50"},
        {"1.000.000", "1000.000"},
        {"0,50", "0.50"},
        {"150", "150"},
    };
    for (const auto& [typed, normalised] : cases)
        EXPECT_EQ(BETRAGNORMIEREN(typed), normalised) << typed;
    // "2.500" is the amount 2.50: a single separator is always the decimal point.
    EXPECT_EQ(typedAmount("2.500")->toString(), "2.50");
    EXPECT_EQ(typedAmount("0,50"), rt::Decimal::fromUnits(50, 2));
    EXPECT_EQ(typedAmount(""), rt::Decimal());
    EXPECT_EQ(amountText(*typedAmount("150")), "  150.00");
}

// What the amount fields show once their text was read: "." before the decimals typed, no
// thousands separators, the sign kept; a text that is no amount stays as typed.
TEST(AmountText, TheFieldsShowTheAmountReadOrWhatWasTyped)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"1.234,56", "1234.56"}, {"12,5", "12.5"}, {"2.500", "2.50"}, {"-5.00", "-5.00"},
        {"", ""},                {" ", ""},        {"12,5,3", "12,5,3"}, {"125c9", "125c9"},
    };
    for (const auto& [typed, shown] : cases)
        EXPECT_EQ(normalisedAmount(typed), shown) << typed;
    EXPECT_FALSE(typedAmount("12,5ab-c9"));
}

TEST(BankChecks, IbanNeedsCountryLengthAndCheckDigits)
{
    for (std::string_view iban :
         {"DE89370400440532013000", "DE89 3704 0044 0532 0130 00", "de89370400440532013000",
          "GB82WEST12345698765432", "AT611904300234573201", "NO9386011117947"}) {
        EXPECT_TRUE(isValidIban(iban)) << iban;
    }
    for (std::string_view iban : {"DE88370400440532013000",  // check digits
                                  "DE8937040044053201300",   // one short for DE
                                  "XX89370400440532013000",  // no such country
                                  "DE89370400440532013O00",  // letter O for zero: fails mod 97
                                  "DE89-3704-0044-0532-0130", "", "DE"}) {
        EXPECT_FALSE(isValidIban(iban)) << iban;
    }
}

TEST(BankChecks, BicHasEightOrElevenCharacters)
{
    for (std::string_view bic : {"COBADEFF", "COBADEFFXXX", "cobadeff", "DEUTDEDB101", "MARKDEF1100"})
        EXPECT_TRUE(isValidBic(bic)) << bic;
    for (std::string_view bic : {"COBADEF", "COBADEFFXX", "C0BADEFF", "COBA1EFF", "COBADEFF-XX", ""})
        EXPECT_FALSE(isValidBic(bic)) << bic;
    // The messages name the field, never the value.
    EXPECT_EQ(std::string(kInvalidIbanText).find("DE"), std::string::npos);
}

}  // namespace
}  // namespace velm::tournament::fees
