#pragma once
// Whether the active event is a pre-capture data set: the nine characters of its number
// after the prefix letter have the numeric value 0 (leading blanks ignored; a text that
// does not begin with a digit is 0) and are not exactly "000000000".

#include <string_view>

namespace velm::tournament::fees {

bool isPreCaptureDataSet(std::string_view eventNumber);
// Whether that numeric value is 0, "000000000" included: the fee-capture window then offers
// the delete of a payer, which refuses outside a pre-capture data set.
bool eventValueIsZero(std::string_view eventNumber);

}  // namespace velm::tournament::fees
