#pragma once
// Text pieces of the international result document: dates, rider names split into first
// and family name, attribute values and the number texts that keep the decimals their
// stored texts had.

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/text_page.h"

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
// A stored official's name "First names Family": split at the last blank, all words but
// the last are the first name; without a blank the whole name is the family name.
SplitName SPLITPERSONNAME(std::string_view name);
// The nation code of person position n in RINAT: characters 3n-2 to 3n, fewer where short,
// without the blanks that pad the field.
std::string GETNF(int position, const std::string& codes);

// An attribute value between double quotes, in UTF-8 as the document holds it: "&" becomes
// "+" (the federation's readers take no entity for it) and <, >, " and ' are written as
// entities, so a value never breaks the element it stands in. `value` is program text; one
// read from a table whose text is shown in `tablePage` (DbServer::textPage()) is written with
// the characters the table holds (rt::tableTextToUtf8), those of an OEM table that
// Windows-1252 lacks and those of a table of an unconverted page (852, 1250) included.
std::string xmlValue(std::string_view value, rt::TextPage tablePage = rt::CodePage::Windows1252);

// A figure read from a stored text as the grades are read, keeping the decimals the text
// carries: "65.43" has two, "65" none, "7,5" is 7.5 (a decimal comma counts as a point);
// sums keep the larger count (4 + 0.25 = 4.25). Its text is Decimal::toString: no blanks,
// a point, the decimals it carries.
rt::Decimal figure(std::string_view text);
// The value of a stored text as `figure` reads it ("7,5" is 7.5), as a double.
double textNumber(std::string_view text);
bool isWhole(const rt::Decimal& value);
// A number rounded to a whole number, without blanks ("5" for 5.0 and for 4.7).
std::string wholeText(double value);
// A number rounded to `decimals` decimals and written with exactly that many, no blanks.
std::string fixedText(double value, int decimals);

// The status of an elimination code of a round or jump-off ("1" EL, "2" RET, "3" WD,
// "4" DSQ, "5" EL); empty for any other code.
std::string eliminationStatus(const std::string& code);

// The federation's event identifier reduced to a plain file name with ".xml": no folder
// parts and only letters, digits, "-", "_" and "."; empty when nothing is left.
std::string resultFileName(std::string_view eventId);

}  // namespace velm::exchange
