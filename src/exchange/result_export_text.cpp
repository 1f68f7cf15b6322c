/*
 * Turns stored dates, names, numbers and codes into the texts the result document is built from.
 * The functions keep no state, so they can be called in any order. Number texts come in through
 * the same helpers that read grades, as a decimal or as a double, and go out again as trimmed
 * text. The quoting of attribute values comes last, because its result already carries the quotes
 * and is UTF-8.
 */
#include "exchange/result_export_text.h"

#include "data/grade_text.h"
#include "platform/runtime/strings.h"

namespace velm::exchange {

std::string XMLDATE(const rt::Date& date)
{
    const std::string dtos = rt::DTOS(date);
    // Has to come before the slicing, which counts on eight digits: 20240315 becomes 2024-03-15.
    if (rt::EmptyText(dtos))
        return std::string(10, ' ');
    return dtos.substr(0, 4) + "-" + dtos.substr(4, 2) + "-" + dtos.substr(6, 2);
}

std::string CHARATPOS(std::string_view text, std::size_t position)
{
    // Position 0 must be refused here, since the subtraction below would wrap around.
    if (position < 1 || position > text.size())
        return {};
    return std::string(1, text[position - 1]);
}

SplitName SPLITNAME(std::string_view name)
{
    const std::size_t comma = name.find(',');
    if (comma == std::string_view::npos)
        return {{}, rt::AllTrim(name)};
    // Later commas stay with the first name: "Meier, Anna, Dr." gives "Anna, Dr." and "Meier".
    return {rt::AllTrim(name.substr(comma + 1)), rt::AllTrim(name.substr(0, comma))};
}

std::string xmlValue(std::string_view value, rt::TextPage tablePage)
{
    std::string result = "\"";
    for (const char c : value) {
        switch (c) {
        // An entity already in the value is not kept: "&lt;" comes out as "+lt;".
        case '&': result += '+'; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        case '\'': result += "&apos;"; break;
        default: result += c; break;
        }
    }
    result += '"';
    return rt::tableTextToUtf8(result, tablePage);
}

rt::Decimal figure(std::string_view text)
{
    return data::storedFigure(text);
}

double textNumber(std::string_view text)
{
    return rt::Val(data::cleanGradeText(text));
}

bool isWhole(const rt::Decimal& value)
{
    // 12.5 changes when its decimals are taken away, so it no longer equals itself and is not
    // whole.
    return value.rescaled(0) == value;
}

std::string wholeText(double value)
{
    return rt::AllTrim(rt::Str(value, 0, 0));
}

std::string fixedText(double value, int decimals)
{
    return rt::AllTrim(rt::Str(value, 0, decimals));
}

std::string eliminationStatus(const std::string& code)
{
    // The codes are compared exactly, so a code with blanks around it gives the empty text.
    if (code == "1" || code == "5")
        return "EL";
    if (code == "2")
        return "RET";
    if (code == "3")
        return "WD";
    if (code == "4")
        return "DSQ";
    return {};
}

std::string resultFileName(std::string_view eventId)
{
    std::string name = rt::AllTrim(eventId);
    const std::size_t slash = name.find_last_of("/\\:");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    std::string plain;
    for (const char c : name) {
        const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_' || c == '.';
        if (safe)
            plain += c;
    }
    // Leading dots go, so that a name such as ".." cannot remain; "..a" becomes "a.xml".
    while (!plain.empty() && plain.front() == '.')
        plain.erase(plain.begin());
    if (plain.empty())
        return {};
    return plain + ".xml";
}

}  // namespace velm::exchange
