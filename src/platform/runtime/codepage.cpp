#include "platform/runtime/codepage.h"

#include "platform/runtime/plain_letters.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace velm::rt {
namespace {

using HighHalf = std::array<char16_t, 128>;  // Unicode of bytes 0x80..0xFF

// Windows-1252. The five undefined positions (0x81, 0x8D, 0x8F, 0x90, 0x9D) carry the C1
// control of the same number, as Windows converts them, so they survive a UTF-8 round trip.
constexpr HighHalf kWindows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Code page 850 (multilingual Latin 1, DOS).
constexpr HighHalf kOem850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Code page 437 (original IBM PC, DOS).
constexpr HighHalf kOem437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Must equal the number of CodePage values, because an enum value is used directly as an index
// into arrays of this size.
constexpr int kPageCount = 3;

// Windows-1252 is handled after the switch, so a value outside the enum also gets that page
// instead of leaving the function without a result.
const HighHalf& highHalf(CodePage page)
{
    switch (page) {
    case CodePage::Oem850: return kOem850;
    case CodePage::Oem437: return kOem437;
    case CodePage::Windows1252: break;
    }
    return kWindows1252;
}

using ByteTable = std::array<unsigned char, 256>;

// Bytes whose character exists in both pages map to each other; the remaining positions
// of each page are paired in ascending order. Both sides have the same number of leftovers,
// so the table is a permutation and the reverse table is its inverse.
ByteTable buildTable(const HighHalf& from, const HighHalf& to)
{
    // The lower half maps to itself. convertInPlace relies on that when it skips ASCII, and byteOf
    // when it returns such code points directly.
    ByteTable table{};
    for (int b = 0; b < 128; ++b)
        table[b] = static_cast<unsigned char>(b);

    // First pass, by character: u umlaut is 0xFC in Windows-1252 and stands at index 1 of the 850
    // array, so entry 0xFC becomes 0x81. These pairs must all be settled before the leftovers are
    // dealt out, or a leftover could take a byte that a real counterpart needs.
    std::array<bool, 128> targetUsed{};
    std::array<bool, 128> sourceMapped{};
    for (int i = 0; i < 128; ++i) {
        for (int j = 0; j < 128; ++j) {
            if (!targetUsed[j] && from[i] == to[j]) {
                table[128 + i] = static_cast<unsigned char>(128 + j);
                targetUsed[j] = true;
                sourceMapped[i] = true;
                break;
            }
        }
    }
    // Second pass, by position: the euro sign (0x80 in Windows-1252) is missing from 850 and is
    // the first leftover, so it gets 0xB0, the first 850 byte without a counterpart. Building the
    // opposite direction pairs the same two leftovers, so 0xB0 comes back as 0x80.
    int next = 0;
    for (int i = 0; i < 128; ++i) {
        if (sourceMapped[i])
            continue;
        // Stays within the array: each unmapped source byte has exactly one unused target left, so
        // a free one is found before the end.
        while (targetUsed[next])
            ++next;
        table[128 + i] = static_cast<unsigned char>(128 + next);
        targetUsed[next] = true;
    }
    return table;
}

// Sorted (code point, byte) pairs of a page's high half, for UTF-8 -> page.
using ReverseIndex = std::array<std::pair<char16_t, unsigned char>, 128>;

ReverseIndex buildReverse(const HighHalf& page)
{
    ReverseIndex index{};
    for (int i = 0; i < 128; ++i)
        index[i] = {page[i], static_cast<unsigned char>(128 + i)};
    // Pairs compare by code point first, which is the order the binary search in byteOf needs. No
    // code point occurs twice in a page, so the byte never decides.
    std::sort(index.begin(), index.end());
    return index;
}

// Everything derived from the high halves, computed once: byte[from][to] maps bytes between pages,
// reverse[page] finds the byte of a code point.
struct Tables {
    std::array<std::array<ByteTable, kPageCount>, kPageCount> byte;
    std::array<ReverseIndex, kPageCount> reverse;

    Tables()
    {
        // This order must follow the declaration order of CodePage, since indexOf turns the enum
        // value into the position used here. A new page needs an entry here, in kPageCount and in
        // highHalf.
        const CodePage pages[kPageCount] = {CodePage::Windows1252, CodePage::Oem850, CodePage::Oem437};
        for (int f = 0; f < kPageCount; ++f) {
            for (int t = 0; t < kPageCount; ++t)
                byte[f][t] = buildTable(highHalf(pages[f]), highHalf(pages[t]));
            reverse[f] = buildReverse(highHalf(pages[f]));
        }
    }
};

// Built on first use; the language makes that initialisation happen once even when several threads
// arrive together. The tables do not change afterwards, so the pointers translationTable gives out
// stay usable and need no release.
const Tables& tables()
{
    static const Tables instance;
    return instance;
}

int indexOf(CodePage page)
{
    return static_cast<int>(page);
}

}  // namespace

const unsigned char* translationTable(CodePage from, CodePage to)
{
    return tables().byte[indexOf(from)][indexOf(to)].data();
}

std::string convert(std::string_view text, CodePage from, CodePage to)
{
    std::string out(text);
    convertInPlace(out.data(), out.size(), from, to);
    return out;
}

// The length stays the same, one byte in and one byte out, so fixed-width fields can be converted
// where they lie. Characters the target page lacks are replaced by their paired leftover byte
// without any notice.
void convertInPlace(char* data, std::size_t size, CodePage from, CodePage to)
{
    if (from == to)
        return;
    // Every code page here keeps ASCII where it is: a run of eight ASCII bytes (most text,
    // and the blanks that pad every field) is passed over whole.
    std::size_t i = 0;
    // The mask tests the top bit of all eight bytes at once, which works in either byte order;
    // memcpy allows any alignment. The first block with a high byte ends the skipping and leaves i
    // at its start, so the loop below converts that block and everything after it, as well as a
    // tail shorter than eight bytes.
    for (std::uint64_t eight = 0; i + 8 <= size; i += 8) {
        std::memcpy(&eight, data + i, 8);
        if (eight & 0x8080808080808080u)
            break;
    }
    const unsigned char* table = translationTable(from, to);
    for (; i < size; ++i)
        data[i] = static_cast<char>(table[static_cast<unsigned char>(data[i])]);
}

char32_t characterOf(char byte, CodePage page)
{
    // A plain char may be signed; without the cast a high byte would be negative and pass for
    // ASCII.
    const auto b = static_cast<unsigned char>(byte);
    return b < 0x80 ? b : highHalf(page)[b - 0x80];
}

std::optional<char> byteOf(char32_t codePoint, CodePage page)
{
    if (codePoint < 0x80)
        return static_cast<char>(codePoint);
    const ReverseIndex& index = tables().reverse[indexOf(page)];
    // The comparison widens the 16-bit entries rather than narrowing the code point, so one above
    // 0xFFFF finds no match instead of being taken for the character with the same low 16 bits.
    auto it = std::lower_bound(index.begin(), index.end(), codePoint, [](const auto& entry, char32_t value) {
        return static_cast<char32_t>(entry.first) < value;
    });
    // lower_bound gives the first entry not below the code point, which may be a different
    // character or the end, so equality still has to be checked.
    if (it == index.end() || static_cast<char32_t>(it->first) != codePoint)
        return std::nullopt;
    return static_cast<char>(it->second);
}

bool pageHolds(char32_t codePoint, CodePage page)
{
    return byteOf(codePoint, page).has_value();
}

// For "Preis " followed by the euro sign, from Windows-1252 to 850, the result is 6. ASCII bytes
// are skipped because each page has them; empty text and equal pages give none.
std::optional<std::size_t> firstWithoutCounterpart(std::string_view text, CodePage from, CodePage to)
{
    if (from == to)
        return std::nullopt;
    const HighHalf& high = highHalf(from);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x80 && !pageHolds(high[b - 0x80], to))
            return i;
    }
    return std::nullopt;
}

namespace {

// Opens both kinds of refusal and is what missingCharacterRefusalText searches for. The bytes 0x84
// and 0x93 are the German quotation marks of Windows-1252.
constexpr std::string_view kMissingCharacterStart = "Das Zeichen \x84";

}  // namespace

// The phrase is set into the refusal right after "speichert Text", so a new one must fit that
// sentence.
std::string_view pageName(CodePage page)
{
    switch (page) {
    case CodePage::Oem850: return "im DOS-Zeichensatz (Codepage 850)";
    case CodePage::Oem437: return "im DOS-Zeichensatz (Codepage 437)";
    case CodePage::Windows1252: break;
    }
    return "im Windows-Zeichensatz (Codepage 1252)";
}

Error missingCharacterRefusal(std::string_view text, std::size_t at, std::string_view field, std::string_view table,
                              CodePage page)
{
    return missingCharacterRefusal(text, at, field, table, pageName(page));
}

// The text is read as Windows-1252 whatever page the table has. A position past the end shows "?"
// instead of reading outside the text, and the suggested replacement is added only when
// plainLetterOf has one. The words " der Tabelle " must stay, as the recogniser looks for them.
Error missingCharacterRefusal(std::string_view text, std::size_t at, std::string_view field, std::string_view table,
                              std::string_view namedPage)
{
    const char lost = at < text.size() ? text[at] : '?';
    const std::string character(1, lost);
    std::string wayOn = "Bitte geben Sie den Text ohne dieses Zeichen ein";
    if (const std::string_view plain = plainLetterOf(characterOf(lost, CodePage::Windows1252)); !plain.empty())
        wayOn += " (etwa \x84" + std::string(plain) + "\x93 statt \x84" + character + "\x93)";
    std::string message(kMissingCharacterStart);
    message += character + "\x93 in \x84" + std::string(text) + "\x93 kann nicht gespeichert werden: Das Feld " +
               std::string(field) + " der Tabelle " + std::string(table) + " speichert Text " +
               std::string(namedPage) + ", der dieses Zeichen nicht kennt; andere Programme l\xE4sen dort ein anderes Zeichen.\r\n" + wayOn +
               ". Es wurde nichts gespeichert.";
    return Error{std::move(message), ErrorKind::Invalid, 0};
}

Error unconvertedPageRefusal(std::string_view text, std::size_t at, std::string_view field, std::string_view table,
                             std::string_view markedPage, unsigned char mark)
{
    const std::string character(1, at < text.size() ? text[at] : '?');
    // Holds "0x", the two digits of a byte and the terminating zero, five characters in all.
    char markText[8];
    std::snprintf(markText, sizeof markText, "0x%02X", mark);
    std::string message(kMissingCharacterStart);
    message += character + "\x93 in \x84" + std::string(text) + "\x93 kann nicht gespeichert werden: Das Feld " +
               std::string(field) + " der Tabelle " + std::string(table) + " speichert Text " +
               (markedPage.empty() ? std::string("in einem unbekannten Zeichensatz")
                                   : "in Codepage " + std::string(markedPage)) +
               " (Kennung " + markText +
               " im Tabellenkopf), den Velm nicht umsetzt; dort st\xFCnde ein anderes Zeichen.\r\n"
               "Bitte geben Sie den Text ohne Umlaute und Sonderzeichen ein, oder bearbeiten Sie die Tabelle mit "
               "dem Programm, das sie angelegt hat. Es wurde nichts gespeichert.";
    return Error{std::move(message), ErrorKind::Invalid, 0};
}

// Recognition rests on the kind, a system error of 0 and two pieces of wording. The second piece
// is searched only after the first, so a file name put in front cannot supply it, and that prefix
// is dropped from the returned text.
std::optional<std::string> missingCharacterRefusalText(const Error& error)
{
    if (error.kind != ErrorKind::Invalid || error.systemError != 0)
        return std::nullopt;
    const std::size_t start = error.message.find(kMissingCharacterStart);
    if (start == std::string::npos || error.message.find(" der Tabelle ", start) == std::string::npos)
        return std::nullopt;
    return error.message.substr(start);
}

std::string toUtf8(std::string_view text, CodePage page)
{
    const HighHalf& high = highHalf(page);
    std::string out;
    // The extra quarter is only an estimate: an umlaut takes two bytes and a box-drawing character
    // three, and the string grows further if needed.
    out.reserve(text.size() + text.size() / 4);
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else
            appendUtf8(out, high[b - 0x80]);
    }
    return out;
}

std::string fromUtf8(std::string_view utf8, CodePage page)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = decodeUtf8(utf8, pos);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        out += byteOf(cp, page).value_or('?');
    }
    return out;
}

// Picks the shortest form for the value: U+20AC goes the three-byte way and becomes E2 82 AC. The
// code point is taken as given; surrogates and the upper limit are checked in decodeUtf8, not
// here.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `pos`; returns the code point and advances `pos`.
// A malformed, overlong or truncated sequence yields U+FFFD and consumes one byte.
char32_t decodeUtf8(std::string_view s, std::size_t& pos)
{
    // pos must be below s.size(); the caller checks for the end, as the loop in fromUtf8 does.
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t cp = 0;
    // The smallest value that needs a sequence of this length. C0 AF would decode to 0x2F, which
    // is below 0x80, and is therefore rejected as overlong.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        // Reached by a continuation byte without a lead and by 0xF8 to 0xFF, which start no
        // sequence.
        ++pos;
        return 0xFFFD;
    }
    // Has to come before the loop, which reads length - 1 further bytes without checking the end
    // again.
    if (pos + length > s.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(s[pos + k]);
        if ((c & 0xC0) != 0x80) {
            // Steps over the lead byte alone, so the byte that broke the sequence is decoded
            // afresh: C3 followed by "A" gives U+FFFD and then "A", not a lost letter.
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // The bit patterns alone still admit values above 0x10FFFF (lead bytes F4 to F7) and the
    // surrogates D800 to DFFF, which are not characters, so both are refused here.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += length;
    return cp;
}

}  // namespace velm::rt
