/*
 * Turns typed text into a decimal in stages: blanks and one leading minus come off, the separators
 * are given their roles, the digit groups are checked, and the pieces are put together again as
 * plain digits with a "." for rt::Decimal::parse. A stage that cannot read its part ends the whole
 * read with no value, so no partly read number leaves here. The pieces are views into the caller's
 * text until wholeDigits copies the digits out. The refusal message is built apart from the read
 * and fits it only when given the same format.
 */
#include "data/typed_number.h"

#include <algorithm>

namespace velm::data {
namespace {

// A plain range comparison does not depend on the C locale and takes negative char values, which
// std::isdigit must not be given.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSeparator(char c)
{
    return c == ',' || c == '.';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// True for an empty text as well, which lets ",5" and "5," through; readTypedNumber itself refuses
// the case where both sides are empty.
bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

// The digits before the decimal separator, read through the thousands separator `mark`
// (0: none may stand there): the first group of one to three digits, every further group of
// exactly three. Nothing when the groups are not so.
std::optional<std::string> wholeDigits(std::string_view whole, char mark)
{
    if (mark == 0 || whole.find(mark) == std::string_view::npos)
        return allDigits(whole) ? std::optional<std::string>(whole) : std::nullopt;
    std::string digits;
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        // The minimum turns "not found" into the end of the text, so the last group runs through
        // the same check. After a trailing mark, as in "1.,50", that last group is empty and is
        // refused.
        const std::size_t end = std::min(whole.find(mark, start), whole.size());
        const std::string_view group = whole.substr(start, end - start);
        // "1.234.567" gives 1, 234 and 567, joined to 1234567; "1.23" fails at its second group.
        const bool fits = first ? (group.size() >= 1 && group.size() <= 3) : group.size() == 3;
        if (!fits || !allDigits(group))
            return std::nullopt;
        digits += group;
        if (end == whole.size())
            return digits;
        start = end + 1;
    }
}

// Where the decimal separator stands in `body` (npos for none), and which character groups
// the thousands (0 for none); false when the separators cannot be read so.
bool findSeparators(std::string_view body, const NumberFormat& format, std::size_t& decimalAt, char& thousands)
{
    decimalAt = std::string_view::npos;
    thousands = 0;
    const std::size_t last = body.find_last_of(",.");
    if (last == std::string_view::npos)
        return true;
    // In "1.234,50" the last separator is the comma, so the point becomes the thousands mark.
    if (format.decimalSeparator == 0) {
        // Either separator: the last is the decimal one, the others group the thousands.
        decimalAt = last;
        const char other = body[last] == ',' ? '.' : ',';
        if (body.substr(0, last).find(body[last]) != std::string_view::npos)
            return false;  // "1.234.567" or "12,5,3": the same mark twice
        if (body.substr(0, last).find(other) != std::string_view::npos)
            thousands = other;
    } else {
        const char other = format.decimalSeparator == ',' ? '.' : ',';
        // With a fixed separator a lone other mark groups: where "," is the decimal separator,
        // "1.234" reads as 1234, not as 1.234.
        decimalAt = body.find(format.decimalSeparator);
        if (decimalAt != std::string_view::npos && decimalAt != body.rfind(format.decimalSeparator))
            return false;
        const std::string_view before = body.substr(0, std::min(decimalAt, body.size()));
        if (before.find(other) != std::string_view::npos)
            thousands = other;
        // A grouping mark may stand only before the decimal separator, so "1,234.5" is refused
        // where "," is the fixed one.
        if (decimalAt != std::string_view::npos && body.find(other, decimalAt) != std::string_view::npos)
            return false;
    }
    // A format without grouping refuses here whatever needs a thousands mark, such as "1.234,5"
    // for a grade.
    return thousands == 0 || format.thousands;
}

}  // namespace

bool blankNumberText(std::string_view text)
{
    return trimmed(text).empty();
}

std::optional<rt::Decimal> readTypedNumber(std::string_view text, const NumberFormat& format)
{
    std::string_view body = trimmed(text);
    if (body.empty())
        return rt::Decimal::fromInteger(0);
    const bool negative = body.front() == '-';
    if (negative)
        body.remove_prefix(1);
    // A lone "-" is refused, although a blank text reads as 0. A second minus or a blank inside
    // the number fails the character test.
    if (body.empty() || !std::all_of(body.begin(), body.end(), [](char c) { return isDigit(c) || isSeparator(c); }))
        return std::nullopt;
    std::size_t decimalAt = 0;
    char thousands = 0;
    if (!findSeparators(body, format, decimalAt, thousands))
        return std::nullopt;
    const std::string_view whole = body.substr(0, std::min(decimalAt, body.size()));
    std::string_view decimals = decimalAt == std::string_view::npos ? std::string_view() : body.substr(decimalAt + 1);
    const std::optional<std::string> digits = wholeDigits(whole, thousands);
    if (!digits || !allDigits(decimals) || (digits->empty() && decimals.empty()))
        return std::nullopt;
    // Decimals beyond the field's count are read only when they are zeros.
    const std::size_t kept = static_cast<std::size_t>(std::max(format.decimals, 0));
    // Surplus digits are never rounded: at two decimals "2,005" is refused, while "2,00" in a
    // whole-number field loses both zeros and the separator with them.
    if (decimals.size() > kept) {
        if (decimals.substr(kept).find_first_not_of('0') != std::string_view::npos)
            return std::nullopt;
        decimals = decimals.substr(0, kept);
    }
    std::string number = negative ? "-" : "";
    // A text that starts with its separator gets a zero in front: ",5" is parsed as "0.5".
    number += digits->empty() ? std::string("0") : *digits;
    if (!decimals.empty())
        number += "." + std::string(decimals);
    auto value = rt::Decimal::parse(number);
    return value ? std::optional<rt::Decimal>(*value) : std::nullopt;
}

std::string notANumberText(std::string_view label, std::string_view text, const NumberFormat& format)
{
    // The whole-number wording is chosen first, whatever the thousands flag says. The literal with
    // \xF6 is split because the "c" after it is a hex digit and would be taken into the escape.
    std::string takes;
    if (format.decimals <= 0)
        takes = "nur Ziffern, eine ganze Zahl (z.B. 12)";
    else if (format.thousands)
        takes = "Ziffern mit h\xF6" "chstens " + std::to_string(format.decimals) +
                " Nachkommastellen nach \",\" oder \".\" (z.B. 12,50 oder 1.234,50)";
    else
        takes = "Ziffern mit einem \",\" oder \".\" vor den Nachkommastellen (z.B. 7,5)";
    return "Im Feld \"" + std::string(label) + "\" steht \"" + std::string(trimmed(text)) +
           "\": das ist keine Zahl, die dieses Feld aufnimmt. Erlaubt sind " + takes + ".";
}

}  // namespace velm::data
