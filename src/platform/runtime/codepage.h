#pragma once
// Code pages of the program's text: Windows-1252 inside the program, code page 850
// (and 437) in OEM tables, UTF-8 at the edges (Qt widgets, XML, file names).
//
// Conversion between 850/437 and 1252 is a byte-to-byte table. Characters that exist in
// both pages map to each other; the positions that have no counterpart map onto each other
// one to one, so a round trip 1252 -> 850 -> 1252 (and back) never loses a byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace velm::rt {

enum class CodePage { Windows1252, Oem850, Oem437 };

// 256-entry translation table from one page to another (identity when equal).
const unsigned char* translationTable(CodePage from, CodePage to);

// Byte-wise conversion; bytes 0x00..0x7F never change.
std::string convert(std::string_view text, CodePage from, CodePage to);
void convertInPlace(char* data, std::size_t size, CodePage from, CodePage to);

// UTF-8 edges. A character that the page cannot hold becomes "?".
std::string toUtf8(std::string_view text, CodePage page = CodePage::Windows1252);
std::string fromUtf8(std::string_view utf8, CodePage page = CodePage::Windows1252);

// Appends one code point as UTF-8.
void appendUtf8(std::string& out, char32_t cp);
// Decodes one UTF-8 sequence at `pos`; returns the code point and advances `pos`.
// A malformed, overlong or truncated sequence yields U+FFFD and consumes one byte.
char32_t decodeUtf8(std::string_view s, std::size_t& pos);

}  // namespace velm::rt
