#pragma once
// Reading a numeric field at the moment its dialog acts on it (a save, a run): the number its
// text shows, or a refusal that names the field and puts the focus into it. A text that is
// no number of the field's format is never read as some other number.

#include "data/typed_number.h"
#include "platform/runtime/decimal.h"

#include <optional>
#include <string_view>

class QLineEdit;
class QWidget;

namespace velm::toolkit {

// The number the edit's text shows (blank reads as 0). Nothing when it shows none: then the
// message (data::notANumberText) named the field by `label`, and the field has the focus.
std::optional<rt::Decimal> readNumberField(QWidget* field, std::string_view label,
                                           const data::NumberFormat& format = data::kAmountFormat);

// Makes the edit take only the characters of numbers, typed or pasted (digits, "," and ".";
// digits only for a format without decimals).
void acceptNumbersOnly(QLineEdit* edit, const data::NumberFormat& format = data::kAmountFormat);

}  // namespace velm::toolkit
