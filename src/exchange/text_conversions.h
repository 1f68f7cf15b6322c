#pragma once
// Conversions of byte strings between the program's code pages by way of UTF-16: the
// Windows ANSI page of the program's text (Windows-1252), the OEM page of the tables (850)
// and UTF-8, the encoding of the XML files the program exchanges.
//
// A failed conversion never leaves the caller without text: CONVMULTIBYTE2MULTIBYTE hands
// back the input unchanged and says so in `converted`.

#include <string>
#include <string_view>

namespace velm::exchange {

// Code-page selectors as the callers pass them: 0 ANSI, 1 OEM, 2 UTF-8, any other ANSI.
inline constexpr unsigned kAnsiPage = 0;
inline constexpr unsigned kOemPage = 1;
inline constexpr unsigned kUtf8Page = 2;

struct Conversion {
    bool converted = false;  // false: the conversion failed (the text says what is left)
    std::string bytes;       // the result; its size is the result length in bytes
};

// Text of the source page as UTF-16 code units, little-endian, two bytes each. An empty
// input gives an empty result, converted.
Conversion CONVMULTIBYTE2UNICODE(std::string_view input, unsigned sourcePage);
// UTF-16 little-endian bytes into the target page. `byteLength` 0 means: up to the first
// zero unit; an odd length drops the last byte. A character the target page lacks
// becomes "?".
Conversion CONVUNICODE2MULTIBYTE(std::string_view wide, std::size_t byteLength, unsigned targetPage);
// From one page to another. Equal selectors return the input as it is (compared by value:
// 0 and 3 differ although both mean ANSI); a failed step returns the input unchanged with
// `converted` false.
Conversion CONVMULTIBYTE2MULTIBYTE(std::string_view input, unsigned sourcePage, unsigned targetPage);

// ANSI text as UTF-8, and UTF-8 as ANSI text; the text unchanged when it cannot be converted.
std::string STR2UTF8(std::string_view ansi);
std::string CONVUTF82ANSI(std::string_view utf8);

}  // namespace velm::exchange
