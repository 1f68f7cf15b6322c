#include "tournament/fees/amount_text.h"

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
    std::string kept;
    for (std::size_t i = 0; i < normalised.size(); ++i)
        if (isDigit(normalised[i]) || i == last)
            kept += normalised[i];
    return kept;
}

rt::Decimal amountOf(std::string_view typed)
{
    return rt::Decimal::leadingNumber(BETRAGNORMIEREN(typed));
}

std::string amountText(const rt::Decimal& amount, int width)
{
    return amount.toFixed(width, 2);
}

}  // namespace velm::tournament::fees
