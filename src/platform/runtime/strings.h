#pragma once
// String functions with the run time's semantics. Text is Windows-1252 bytes.

#include <string>
#include <string_view>
#include <vector>

namespace velm::rt {

double Val(std::string_view text);  // leading number, "." as separator; "7,5" -> 7
// The leading number of a text with the number of decimals it was written with
// ("7.50" -> 7.5 with 2 decimals), as the run time keeps it with the value.
struct ParsedNumber {
    double value = 0;
    int decimals = 0;
};
ParsedNumber ValWithDecimals(std::string_view text);

// Right-aligned in `width` with `decimals` digits after "."; the value is rounded as Round
// does. A number that does not fit fills the width with asterisks. A width of 0 or less
// gives the number without padding. Negative zero is written without sign.
std::string Str(double value, int width = 10, int decimals = 0);  // overflow as asterisks
// As Str, padded on the left with zeros; a negative number keeps its "-" in front of the
// zeros ("-05" for -5 in width 3).
std::string StrZero(double value, int width = 10, int decimals = 0);
// Halves away from zero on the shortest decimal text of the double, so 8.15 (stored as
// 8.1499999...) rounds to 8.2. Negative decimals round to tens, hundreds, ...
double Round(double value, int decimals);  // halves away from zero on the decimal value

// The trim functions remove blanks (spaces) only, as the run time does for field values.
std::string AllTrim(std::string_view text);
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);
std::string Upper(std::string_view text);  // Windows-1252 letters including umlauts
std::string Lower(std::string_view text);
std::string Left(std::string_view text, int count);
std::string Right(std::string_view text, int count);
// 1-based start; a start of 0 counts as 1, a negative start counts from the end; a
// negative count means "to the end".
std::string SubStr(std::string_view text, int start, int count = -1);
int At(std::string_view needle, std::string_view haystack);  // 1-based, 0 when absent
// Pad* cut a longer text to its first `width` characters.
std::string PadR(std::string_view text, int width, char fill = ' ');
std::string PadL(std::string_view text, int width, char fill = ' ');
std::string PadC(std::string_view text, int width, char fill = ' ');
std::string Replicate(std::string_view text, int count);
std::string Space(int count);
bool EmptyText(std::string_view text);  // only blanks, tabs, CR, LF
// The parts one after the other, `separator` between two of them.
std::string Joined(const std::vector<std::string>& parts, std::string_view separator = ", ");

// Comparison with SET EXACT OFF: true when `stored` begins with `searched` (any text
// equals ""); trailing blanks of `searched` count.
bool equalsNonExact(std::string_view stored, std::string_view searched);
// SET EXACT ON: equal after dropping trailing blanks of both.
bool equalsExact(std::string_view a, std::string_view b);

}  // namespace velm::rt
