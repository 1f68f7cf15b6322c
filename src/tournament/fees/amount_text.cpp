/*
 * Turns typed amounts into numbers and numbers into display texts. BETRAGNORMIEREN only edits
 * characters and refuses nothing, whereas the functions for typed amounts read by one common
 * format, which the refusal message uses too.
 */
#include "tournament/fees/amount_text.h"

#include "data/typed_number.h"

#include <algorithm>

namespace velm::tournament::fees {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

std::string BETRAGNORMIEREN(std::string_view text)
{
    // An empty text also passes this test, so empty and blank input both end here.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; }))
        return {};
    std::string normalised(text);
    std::replace(normalised.begin(), normalised.end(), ',', '.');
    const auto others =
        std::count_if(normalised.begin(), normalised.end(), [](char c) { return !isDigit(c); });
    if (others <= 1)
        return normalised;
    // Keep only the last character that is not a digit.
    const std::size_t last = normalised.find_last_not_of("0123456789");
    // For "1,234,567" the text is now "1.234.567" with its last point at index 5; the point at
    // index 1 is dropped and "1234.567" remains.
    std::string kept;
    for (std::size_t i = 0; i < normalised.size(); ++i)
        if (isDigit(normalised[i]) || i == last)
            kept += normalised[i];
    return kept;
}

std::optional<rt::Decimal> typedAmount(std::string_view typed)
{
    return data::readTypedNumber(typed, data::kAmountFormat);
}

std::string normalisedAmount(std::string_view typed)
{
    // Tested before reading, because a blank text reads as 0 and the field would then show a zero
    // nobody typed.
    if (data::blankNumberText(typed))
        return {};
    const std::optional<rt::Decimal> amount = typedAmount(typed);
    return amount ? amount->toString() : std::string(typed);
}

std::string notAnAmountText(std::string_view label, std::string_view typed)
{
    return data::notANumberText(label, typed, data::kAmountFormat);
}

// A number too long for the width comes out as stars, so entry fields take fieldAmount instead.
std::string amountText(const rt::Decimal& amount, int width)
{
    return amount.toFixed(width, 2);
}

std::string fieldAmount(const rt::Decimal& amount)
{
    return amount.rescaled(2).toString();
}

}  // namespace velm::tournament::fees
