#pragma once
// Amount texts as the user types them: "," or "." as the decimal separator, thousands
// separators allowed.

#include "platform/runtime/decimal.h"

#include <optional>
#include <string>
#include <string_view>

namespace velm::tournament::fees {

// BETRAGNORMIEREN: an empty or blank text gives "". Otherwise every "," becomes "."; when
// more than one character is not a digit, all of them but the last are removed, so the
// last separator stays the decimal point: "1.234,56" -> "1234.56", "1,5" -> "1.5", while
// "1.234" stays as it is (a single separator is always the decimal point).
std::string BETRAGNORMIEREN(std::string_view text);

// The amount a typed text shows, read strictly (data::readTypedNumber: "12,5", "1.234,50",
// "12.50"; blank is 0); nothing when the text is no amount, which is then refused, never
// read as another number ("12,5ab-c9" is none, not 125).
std::optional<rt::Decimal> typedAmount(std::string_view typed);

// The typed amount as the fields show it once it was read: "." before the decimals typed,
// no thousands separators ("1.234,5" -> "1234.5"); blank stays "". A text that is no amount
// is kept as it is, so that the user sees what the refusal is about.
std::string normalisedAmount(std::string_view typed);

// The message refusing the text of an amount field labelled `label`.
std::string notAnAmountText(std::string_view label, std::string_view typed);

// The amount with two decimals, `width` wide, as the captions show balances.
std::string amountText(const rt::Decimal& amount, int width = 8);

// A stored or computed amount as an entry field shows it: two decimals, "." and no blanks,
// however many digits it has (never cut to a width, never shown as "*").
std::string fieldAmount(const rt::Decimal& amount);

}  // namespace velm::tournament::fees
