#pragma once
// Code pages of the program's text: Windows-1252 inside the program, code page 850
// (and 437) in OEM tables, UTF-8 at the edges (Qt widgets, XML, file names).
//
// Conversion between 850/437 and 1252 is a byte-to-byte table. Characters that exist in
// both pages map to each other; the positions that have no counterpart map onto each other
// one to one, so a round trip 1252 -> 850 -> 1252 (and back) never loses a byte.

#include "platform/runtime/result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velm::rt {

enum class CodePage { Windows1252, Oem850, Oem437 };

// 256-entry translation table from one page to another (identity when equal).
const unsigned char* translationTable(CodePage from, CodePage to);

// Byte-wise conversion; bytes 0x00..0x7F never change.
std::string convert(std::string_view text, CodePage from, CodePage to);
void convertInPlace(char* data, std::size_t size, CodePage from, CodePage to);

// The character of one byte of the page, and the byte of a character (none when the page
// lacks it).
char32_t characterOf(char byte, CodePage page);
std::optional<char> byteOf(char32_t codePoint, CodePage page);

// Whether the page holds the character (every page holds the ASCII characters).
bool pageHolds(char32_t codePoint, CodePage page);
// The position of the first byte of `text` (page `from`) whose character page `to` lacks:
// convert gives it a stand-in byte, which reads back as it was here but as another character
// in every other program. None when page `to` holds every character of the text.
std::optional<std::size_t> firstWithoutCounterpart(std::string_view text, CodePage from, CodePage to);

// How a message names the text a table of `page` stores ("im DOS-Zeichensatz (Codepage 850)").
std::string_view pageName(CodePage page);

// The refusal of a text that a table would store in `page` although that page lacks the text's
// character at `at` (a Windows-1252 text): it names the character, the text, the field and the
// table, and the way on. Its kind is Invalid; isMissingCharacterRefusal recognises it.
Error missingCharacterRefusal(std::string_view text, std::size_t at, std::string_view field,
                              std::string_view table, CodePage page);
// The same for a table whose text `namedPage` names ("in Codepage 852").
Error missingCharacterRefusal(std::string_view text, std::size_t at, std::string_view field,
                              std::string_view table, std::string_view namedPage);
// The refusal of a text holding at `at` a character other than ASCII for a table whose mark
// names a code page the program does not convert (`markedPage` "852", empty when unknown;
// `mark` the header's byte): the table would store it as another character. It names the
// character, the text, the field, the table and its mark; isMissingCharacterRefusal
// recognises it.
Error unconvertedPageRefusal(std::string_view text, std::size_t at, std::string_view field, std::string_view table,
                             std::string_view markedPage, unsigned char mark);
// The refusal's text when the error is one (a server may have put the file's name before it).
std::optional<std::string> missingCharacterRefusalText(const Error& error);
inline bool isMissingCharacterRefusal(const Error& error)
{
    return missingCharacterRefusalText(error).has_value();
}

// UTF-8 edges. A character that the page cannot hold becomes "?". Text read from a table
// goes out through rt::tableTextToUtf8 (text_page.h), which shows the letters the table holds.
std::string toUtf8(std::string_view text, CodePage page = CodePage::Windows1252);
std::string fromUtf8(std::string_view utf8, CodePage page = CodePage::Windows1252);

// Appends one code point as UTF-8.
void appendUtf8(std::string& out, char32_t cp);
// Decodes one UTF-8 sequence at `pos`; returns the code point and advances `pos`.
// A malformed, overlong or truncated sequence yields U+FFFD and consumes one byte.
char32_t decodeUtf8(std::string_view s, std::size_t& pos);

}  // namespace velm::rt
