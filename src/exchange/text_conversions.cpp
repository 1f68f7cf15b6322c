/*
 * Converts byte strings between the ANSI page, the OEM page and UTF-8, with UTF-16 little-endian
 * as the common middle form. A conversion from page to page first widens the input and then
 * narrows it to the target, and the two short forms at the end are fixed pairs of pages.
 * Single-byte pages pass through UTF-8 on both legs, as the run time's tables work with that.
 */
#include "exchange/text_conversions.h"

#include "platform/runtime/codepage.h"

#include <algorithm>
#include <cstdint>

namespace velm::exchange {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

enum class Page { Ansi, Oem, Utf8 };

Page pageOf(unsigned selector)
{
    switch (selector) {
    case kOemPage: return Page::Oem;
    case kUtf8Page: return Page::Utf8;
    default: return Page::Ansi;
    }
}

// UTF-8 would fall through to Windows-1252 here, so callers deal with that page before they ask.
rt::CodePage singleBytePage(Page page)
{
    return page == Page::Oem ? rt::CodePage::Oem850 : rt::CodePage::Windows1252;
}

void appendUnit(std::string& out, std::uint16_t unit)
{
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

void appendUtf16(std::string& out, char32_t cp)
{
    if (cp < 0x10000) {
        appendUnit(out, static_cast<std::uint16_t>(cp));
        return;
    }
    // Splits the remaining 20 bits into two halves of ten. For U+1F600 the rest is 0xF600, which
    // gives the units 0xD83D and 0xDE00.
    cp -= 0x10000;
    appendUnit(out, static_cast<std::uint16_t>(0xD800 | (cp >> 10)));
    appendUnit(out, static_cast<std::uint16_t>(0xDC00 | (cp & 0x3FF)));
}

std::uint16_t unitAt(std::string_view wide, std::size_t index)
{
    // The casts keep a byte such as 0xE4 from being extended with its sign and spoiling the high
    // half. The caller must make sure that both bytes of the unit exist.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(wide[2 * index]) |
                                      (static_cast<unsigned char>(wide[2 * index + 1]) << 8));
}

}  // namespace

Conversion CONVMULTIBYTE2UNICODE(std::string_view input, unsigned sourcePage)
{
    Conversion result{true, {}};
    const Page page = pageOf(sourcePage);
    // A single-byte page goes by way of its UTF-8 form, which the run time's tables give.
    const std::string utf8 =
        page == Page::Utf8 ? std::string(input) : rt::toUtf8(input, singleBytePage(page));
    result.bytes.reserve(utf8.size() * 2);
    // The loop has no step of its own: decodeUtf8 moves the position past each character.
    for (std::size_t pos = 0; pos < utf8.size();)
        appendUtf16(result.bytes, rt::decodeUtf8(utf8, pos));
    return result;
}

Conversion CONVUNICODE2MULTIBYTE(std::string_view wide, std::size_t byteLength, unsigned targetPage)
{
    // The length is held to the bytes present, and the division drops an odd one: 5 bytes make 2
    // units.
    std::size_t units = std::min(byteLength, wide.size()) / 2;
    if (byteLength == 0) {
        units = 0;
        while (units < wide.size() / 2 && unitAt(wide, units) != 0)
            ++units;
    }
    std::string utf8;
    utf8.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        char32_t cp = unitAt(wide, i);
        // A high surrogate in the last unit has no partner to read, so it is left for the
        // replacement below. A proper pair takes up two units, hence the extra step.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units) {
            const char32_t low = unitAt(wide, i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = kReplacement;  // a lone surrogate
        rt::appendUtf8(utf8, cp);
    }
    const Page page = pageOf(targetPage);
    return {true, page == Page::Utf8 ? utf8 : rt::fromUtf8(utf8, singleBytePage(page))};
}

Conversion CONVMULTIBYTE2MULTIBYTE(std::string_view input, unsigned sourcePage, unsigned targetPage)
{
    // The bytes are not decoded on this way, so malformed UTF-8 passes through unaltered.
    if (sourcePage == targetPage)
        return {true, std::string(input)};
    const Conversion wide = CONVMULTIBYTE2UNICODE(input, sourcePage);
    if (!wide.converted)
        return {false, std::string(input)};
    // The explicit length keeps zero characters inside the text; a length of 0 arises only for
    // empty input, where the search for a zero unit also finds nothing.
    Conversion result = CONVUNICODE2MULTIBYTE(wide.bytes, wide.bytes.size(), targetPage);
    if (!result.converted)
        return {false, std::string(input)};
    return result;
}

std::string STR2UTF8(std::string_view ansi)
{
    return CONVMULTIBYTE2MULTIBYTE(ansi, kAnsiPage, kUtf8Page).bytes;
}

std::string CONVUTF82ANSI(std::string_view utf8)
{
    return CONVMULTIBYTE2MULTIBYTE(utf8, kUtf8Page, kAnsiPage).bytes;
}

}  // namespace velm::exchange
