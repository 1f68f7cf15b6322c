/*
 * Brings a grade text into one form, commas as points and a single point kept, before gradeValue
 * reads it as a double or storedFigure as a Decimal.
 */
#include "data/grade_text.h"

#include "platform/runtime/strings.h"

#include <algorithm>

namespace velm::data {

std::string CHECKFALSCHEEINGABE(std::string_view text)
{
    if (rt::EmptyText(text))
        return {};
    std::string result;
    result.reserve(text.size());
    bool pointSeen = false;
    for (char c : text) {
        if (c == '.') {
            if (pointSeen)
                continue;
            pointSeen = true;
        }
        result += c;
    }
    return result;
}

std::string cleanGradeText(std::string_view text)
{
    std::string commaAsPoint(text);
    // Commas must be replaced first so that they count as points: "5,9.1" becomes "5.9.1", then
    // "5.91".
    std::replace(commaAsPoint.begin(), commaAsPoint.end(), ',', '.');
    return CHECKFALSCHEEINGABE(commaAsPoint);
}

double gradeValue(std::string_view text)
{
    return rt::Val(cleanGradeText(text));
}

rt::Decimal storedFigure(std::string_view text)
{
    return rt::Decimal::leadingNumber(cleanGradeText(text));
}

}  // namespace velm::data
