#pragma once
// Amount texts as the user types them: "," or "." as the decimal separator, thousands
// separators allowed.

#include "platform/runtime/decimal.h"

#include <string>
#include <string_view>

namespace velm::tournament::fees {

// BETRAGNORMIEREN: an empty or blank text gives "". Otherwise every "," becomes "."; when
// more than one character is not a digit, all of them but the last are removed, so the
// last separator stays the decimal point: "1.234,56" -> "1234.56", "1,5" -> "1.5", while
// "1.234" stays as it is (a single separator is always the decimal point).
std::string BETRAGNORMIEREN(std::string_view text);

// The amount of a typed text: normalised as above and read as the run time reads numbers
// (its leading number; "" and text without one give 0).
rt::Decimal amountOf(std::string_view typed);

// The amount with two decimals, `width` wide, as the captions show balances.
std::string amountText(const rt::Decimal& amount, int width = 8);

}  // namespace velm::tournament::fees
