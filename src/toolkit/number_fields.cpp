/*
 * Joins parsing and refusal for numeric fields, and narrows what an edit accepts beforehand; the
 * text is still parsed on reading.
 */
#include "toolkit/number_fields.h"

#include "platform/gui/text.h"
#include "toolkit/message_boxes.h"
#include "toolkit/typing_limit.h"

#include <QLineEdit>

namespace velm::toolkit {

std::optional<rt::Decimal> readNumberField(QWidget* field, std::string_view label, const data::NumberFormat& format)
{
    auto* edit = qobject_cast<QLineEdit*>(field);
    const std::string text = edit ? gui::fromQt(edit->text()) : std::string();
    if (auto number = data::readTypedNumber(text, format))
        return number;
    refuseAt(field, data::notANumberText(label, text, format));
    return std::nullopt;
}

void acceptNumbersOnly(QLineEdit* edit, const data::NumberFormat& format)
{
    // A format with 2 decimals lets separators through, one with 0 only digits.
    limitCharacters(edit, format.decimals > 0 ? kNumberCharacters : kDigitCharacters);
}

}  // namespace velm::toolkit
