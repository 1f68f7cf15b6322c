#pragma once
// The one reading of a grade text, shared by the grade edits, the evaluation, the averages
// and the pass rule: "," is read as ".", every "." after the first is dropped, and the
// leading number of the result is the grade ("5,9" counts 5.9, "7.5.3" counts 7.53).
// Text that does not begin with a number ("true", "!!XRW!!", blank) reads as 0.

#include "platform/runtime/decimal.h"

#include <string>
#include <string_view>

namespace velm::data {

// The text with every "." after the first removed; a blank text gives "".
std::string CHECKFALSCHEEINGABE(std::string_view text);

// The text with "," turned into "." and then cleaned as above.
std::string cleanGradeText(std::string_view text);

// The numeric value of a grade text as described at the top.
double gradeValue(std::string_view text);

// A stored figure (a time, faults, points, a rate) read as a grade is, exactly and with the
// decimals its text carries: "4,5" is 4.5, "65.43" keeps two decimals, leading blanks are
// skipped and text without a leading number is 0. Every reader of a stored figure (the
// result computation, its checks, the lists and the result file) reads it so.
rt::Decimal storedFigure(std::string_view text);

}  // namespace velm::data
