#pragma once
// The number a user typed into a numeric field, read as exactly the number the text shows,
// or not at all: a text that holds anything else is refused by name of the field, never
// read as some other number (its leading digits, its digits without the other characters).
//
// A field's format says how many decimals it stores and which separators it takes. Amounts
// are typed the German way or the other: "12,50", "12.50", "1.234,50" and "1,234.50" are all
// read; a single separator is the decimal separator ("1.234" is one and 234 thousandths).

#include "platform/runtime/decimal.h"

#include <optional>
#include <string>
#include <string_view>

namespace velm::data {

struct NumberFormat {
    // The most decimals the field stores; more are read only when they are zeros ("2.500"
    // is 2.50 in a field of two decimals), else the text is refused.
    int decimals = 2;
    // Whether separators may group the digits before the decimal separator in threes.
    bool thousands = true;
    // The decimal separator the field takes: ',' or '.', or 0 for either.
    char decimalSeparator = 0;
};

// Money: two decimals, "," or "." before them, thousands grouped.
inline constexpr NumberFormat kAmountFormat{};
// A count or a number without decimals ("2,00" is still 2).
inline constexpr NumberFormat kWholeNumberFormat{.decimals = 0, .thousands = false};
// A grade: one "," or "." before as many decimals as are typed; no grouping.
inline constexpr NumberFormat kGradeFormat{.decimals = rt::Decimal::kMaxScale, .thousands = false};

// The number the text shows: blanks around it, an optional "-", then digits with at most one
// decimal separator (at least one digit). With `thousands`, a text with several separators
// takes the last for the decimal separator and the others, all alike and unlike it, for
// thousands separators that group the digits before it in threes ("1.234.567,50"). The
// value keeps the decimals typed, trailing zeros beyond the format's dropped ("12,5" is
// 12.5, "2.500" 2.50). A blank text is 0. Nothing when the text is no such number.
std::optional<rt::Decimal> readTypedNumber(std::string_view text, const NumberFormat& format = kAmountFormat);

// Whether the text is blank (a field left empty, which reads as 0).
bool blankNumberText(std::string_view text);

// The message that refuses `text` in the field labelled `label` when readTypedNumber does
// not read it: what was found, and what the field takes.
std::string notANumberText(std::string_view label, std::string_view text, const NumberFormat& format = kAmountFormat);

}  // namespace velm::data
