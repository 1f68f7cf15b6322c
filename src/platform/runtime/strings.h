#pragma once
// String functions with the run time's semantics. Text is Windows-1252 bytes.

#include <string>
#include <string_view>

namespace velm::rt {

double Val(std::string_view text);  // leading number, "." as separator; "7,5" -> 7
std::string Str(double value, int width = 10, int decimals = 0);  // overflow as asterisks
std::string StrZero(double value, int width = 10, int decimals = 0);
double Round(double value, int decimals);  // halves away from zero on the decimal value

std::string AllTrim(std::string_view text);
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);
std::string Upper(std::string_view text);  // Windows-1252 letters including umlauts
std::string Lower(std::string_view text);
std::string Left(std::string_view text, int count);
std::string Right(std::string_view text, int count);
std::string SubStr(std::string_view text, int start, int count = -1);  // 1-based start
int At(std::string_view needle, std::string_view haystack);  // 1-based, 0 when absent
std::string PadR(std::string_view text, int width, char fill = ' ');
std::string PadL(std::string_view text, int width, char fill = ' ');
std::string PadC(std::string_view text, int width, char fill = ' ');
std::string Replicate(std::string_view text, int count);
std::string Space(int count);
bool EmptyText(std::string_view text);  // only blanks, tabs, CR, LF

// Comparison with SET EXACT OFF: true when `stored` begins with `searched` (any text
// equals ""); trailing blanks of `searched` count.
bool equalsNonExact(std::string_view stored, std::string_view searched);
// SET EXACT ON: equal after dropping trailing blanks of both.
bool equalsExact(std::string_view a, std::string_view b);

}  // namespace velm::rt
