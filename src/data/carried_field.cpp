#include "data/carried_field.h"

#include "data/text_helpers.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <cstddef>

namespace velm::data {

namespace {

bool isNumberType(char type)
{
    return type == 'N' || type == 'F';
}

// The types whose values a rebuild converts into one another; the others (the binary
// numbers and date-times another engine writes) keep their bytes or are not carried.
bool isConvertedType(char type)
{
    return type == 'C' || isNumberType(type) || type == 'D' || type == 'L';
}

bool isBlank(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' ' || c == '\0'; });
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A number field's text that is the stars of a value too wide for it.
bool isOverflow(std::string_view stored)
{
    const std::string_view text = trimmed(stored);
    return !text.empty() && text.find_first_not_of('*') == std::string_view::npos;
}

// A number as its decimal digits: the sign, the digits before the point without leading
// zeros, those after it without trailing zeros (zero has no sign).
struct ExactNumber {
    bool negative = false;
    std::string whole;
    std::string fraction;
};

// The whole text (blanks around it aside) read as a number: a sign, digits with at most one
// point ("." or, where `commaToo`, ","), a digit on at least one side; nothing for any other.
std::optional<ExactNumber> exactNumber(std::string_view text, bool commaToo)
{
    text = trimmed(text);
    ExactNumber number;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        number.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto point = text.find_first_of(commaToo ? ".," : ".");
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction))
        return std::nullopt;
    whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    number.whole = whole;
    number.fraction = fraction;
    number.negative = number.negative && !(whole.empty() && fraction.empty());
    return number;
}

// The number with `decimals` decimals ("-12.50"); nothing when it has more.
std::optional<std::string> decimalText(const ExactNumber& number, int decimals)
{
    const auto places = static_cast<std::size_t>(std::max(decimals, 0));
    if (number.fraction.size() > places)
        return std::nullopt;
    std::string text = number.negative ? "-" : "";
    text += number.whole.empty() ? "0" : number.whole;
    if (places > 0)
        text += "." + number.fraction + std::string(places - number.fraction.size(), '0');
    return text;
}

// `text` in a field of `length` places, right-aligned as numbers are stored or left-aligned
// as texts are; nothing when it is wider.
std::optional<std::string> aligned(const std::string& text, int length, bool right)
{
    const auto width = static_cast<std::size_t>(length);
    if (text.size() > width)
        return std::nullopt;
    const std::string padding(width - text.size(), ' ');
    return right ? padding + text : text + padding;
}

// The value of a field of a type the rebuild converts as text: a text without its trailing
// blanks, a number's decimal text with (at least) its field's decimals, a date as text date
// fields store it, a logical as "T" or "F"; nothing for a value that is none of its type's.
std::optional<std::string> valueText(std::string_view stored, const dbs::FieldInfo& from)
{
    switch (from.type) {
    case 'C': return rt::RTrim(std::string(stored));
    case 'N':
    case 'F': {
        const auto number = exactNumber(stored, false);
        if (!number)
            return std::nullopt;
        return decimalText(*number, std::max(from.decimals, static_cast<int>(number->fraction.size())));
    }
    case 'D':
        if (const auto day = rt::Date::fromDtos(stored))
            return DATUMZUTEXT(*day);
        return std::nullopt;
    case 'L':
        switch (stored.empty() ? ' ' : stored.front()) {
        case 'T':
        case 't':
        case 'Y':
        case 'y': return std::string("T");
        case 'F':
        case 'f':
        case 'N':
        case 'n': return std::string("F");
        default: return std::nullopt;
        }
    default: return std::nullopt;
    }
}

// A text (or a number's text) as a date, as a date field stores it ("YYYYMMDD").
std::optional<std::string> dateBytes(const std::string& text)
{
    if (const auto day = rt::Date::fromDtos(text))
        return day->toDtos();
    if (const auto day = rt::Date::fromText(text))
        return day->toDtos();
    const rt::Date stored = TEXTZUDATUM(text);
    if (stored.empty())
        return std::nullopt;
    return stored.toDtos();
}

std::optional<std::string> logicalBytes(const std::string& text)
{
    const std::string upper = rt::Upper(text);
    if (upper == "T" || upper == "Y" || upper == "J" || upper == "TRUE" || upper == "1")
        return std::string("T");
    if (upper == "F" || upper == "N" || upper == "FALSE" || upper == "0")
        return std::string("F");
    return std::nullopt;
}

}  // namespace

bool isMemoField(const dbs::FieldInfo& field)
{
    return field.type == 'M' || field.type == 'G' || field.type == 'P' || field.type == 'W' ||
           (field.type == 'B' && field.length == 10);
}

bool keepsBytes(const dbs::FieldInfo& from, const dbs::FieldInfo& to)
{
    return from.type == to.type && from.length == to.length && from.decimals == to.decimals;
}

bool sameTextPage(const dbs::DbServer& a, const dbs::DbServer& b)
{
    return a.codePage() == b.codePage() && a.textPage() == b.textPage();
}

std::optional<std::string> carriedBytes(std::string_view stored, const dbs::FieldInfo& from,
                                        const dbs::FieldInfo& to)
{
    if (isMemoField(from) || isMemoField(to))
        return std::nullopt;
    if (keepsBytes(from, to))
        return std::string(stored);
    if (!isConvertedType(from.type) || !isConvertedType(to.type))
        return std::nullopt;
    // No value stays no value: a blank number is no 0, a blank logical no "F".
    if (isBlank(stored))
        return std::string(static_cast<std::size_t>(to.length), ' ');
    if (isNumberType(to.type)) {
        // A value that was too wide for its field is lost already: it stays marked so.
        if (isNumberType(from.type) && isOverflow(stored))
            return std::string(static_cast<std::size_t>(to.length), '*');
        const auto number = from.type == 'C'          ? exactNumber(stored, true)
                            : isNumberType(from.type) ? exactNumber(stored, false)
                                                      : std::nullopt;
        if (!number)
            return std::nullopt;
        const auto text = decimalText(*number, to.decimals);
        return text ? aligned(*text, to.length, true) : std::nullopt;
    }
    const auto text = valueText(stored, from);
    if (!text)
        return std::nullopt;
    switch (to.type) {
    case 'C': return aligned(*text, to.length, false);
    case 'D': return from.type == 'L' ? std::nullopt : dateBytes(rt::AllTrim(*text));
    case 'L': return from.type == 'D' ? std::nullopt : logicalBytes(rt::AllTrim(*text));
    default: return std::nullopt;
    }
}

}  // namespace velm::data
