#pragma once
// Text pieces of the international result document: dates, rider names split into first
// and family name, attribute values and the number texts that keep the decimals their
// stored texts had.

#include "platform/runtime/date.h"

#include <string>
#include <string_view>

namespace velm::exchange {

// "YYYY-MM-DD"; ten blanks for the empty date.
std::string XMLDATE(const rt::Date& date);
// The n-th character (1-based), or the empty text when the text is shorter.
std::string CHARATPOS(std::string_view text, std::size_t position);

struct SplitName {
    std::string first;
    std::string family;
};
// "Family, First": both trimmed, split at the first comma; without a comma the whole
// trimmed name is the family name.
SplitName SPLITNAME(std::string_view name);

// An attribute value between double quotes: "&" becomes "+" (the federation's readers take
// no entity for it) and <, >, " and ' are written as entities, so a value never breaks
// the element it stands in.
std::string xmlValue(std::string_view value);

// A number read from a stored text together with its count of decimals; sums keep the
// larger count, so 4 + 0.25 is 4.25 and 61.5 + 4 is 65.5.
struct DecimalText {
    double value = 0;
    int decimals = 0;

    static DecimalText of(std::string_view text);
    DecimalText operator+(const DecimalText& other) const;
    bool isWhole() const;
    // Without blanks, a point as decimal separator, the decimals it carries.
    std::string text() const;
};

// The status of an elimination code of a round or jump-off ("1" EL, "2" RET, "3" WD,
// "4" DSQ, "5" EL); empty for any other code.
std::string eliminationStatus(const std::string& code);

// The federation's event identifier reduced to a plain file name with ".xml": no folder
// parts and only letters, digits, "-", "_" and "."; empty when nothing is left.
std::string resultFileName(std::string_view eventId);

}  // namespace velm::exchange
