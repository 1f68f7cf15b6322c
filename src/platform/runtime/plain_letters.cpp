/*
 * Replaces characters that a code page lacks by plain letters, or by "?" where none are known, and
 * records each replacement in FoldedText::changes. foldFromUtf8 turns UTF-8 into Windows-1252;
 * foldForPage takes Windows-1252 text and leaves it in that encoding, but uses replacements the
 * target page can show. Both pass a missing character to fold, which asks plainFor, which in turn
 * looks it up with plainLetterOf and checks the result against the page. letterName stands apart
 * and writes a character for display.
 */
#include "platform/runtime/plain_letters.h"

#include <cstdio>

namespace velm::rt {
namespace {

// Latin Extended-A (U+0100..U+017F) by position: the letter without its mark. "\xD6"/"\xF6"
// ("Ö"/"ö") and "\xDC"/"\xFC" ("Ü"/"ü") for the Hungarian double acute, the nearest letter.
constexpr const char* kLatinExtendedA[] = {
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",       // 0100
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",       // 0110
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",       // 0120
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L", "l", "L", "l", "L", "l", "L",     // 0130
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "'n", "N", "n", "O", "o", "O", "o",      // 0140
    "\xD6", "\xF6", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s", // 0150
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",       // 0160
    "\xDC", "\xFC", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s", // 0170
};

// Latin-1 letters (U+00C0..U+00FF), for a DOS page that lacks some of them (437).
constexpr const char* kLatin1Letters[] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",  // 00C0
    "D", "N", "O", "O", "O", "O", "O",  "x", "O", "U", "U", "U", "U", "Y", "TH", "ss", // 00D0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // 00E0
    "d", "n", "o", "o", "o", "o", "o",  ":", "o", "u", "u", "u", "u", "y", "th", "y", // 00F0
};

// One replacement outside the ranges that have their own tables. A null `shortLetters` means that
// `letters` is used whatever the room.
struct Plain {
    char32_t character;
    const char* letters;
    const char* shortLetters;  // where the field has no room for `letters`
};
// Not sorted throughout (0x1E9E comes last), so plainLetterOf searches it from the front.
constexpr Plain kOtherCharacters[] = {
    {0x00A6, "|", nullptr},      {0x0192, "f", nullptr},      {0x0218, "S", nullptr},
    {0x0219, "s", nullptr},      {0x021A, "T", nullptr},      {0x021B, "t", nullptr},
    {0x02C6, "^", nullptr},      {0x02DC, "~", nullptr},      {0x2010, "-", nullptr},
    {0x2011, "-", nullptr},      {0x2012, "-", nullptr},      {0x2013, "-", nullptr},
    {0x2014, "-", nullptr},      {0x2015, "-", nullptr},      {0x2017, "_", nullptr},
    {0x2018, "'", nullptr},      {0x2019, "'", nullptr},      {0x201A, "'", nullptr},
    {0x201B, "'", nullptr},      {0x201C, "\"", nullptr},     {0x201D, "\"", nullptr},
    {0x201E, "\"", nullptr},     {0x201F, "\"", nullptr},     {0x2020, "+", nullptr},
    {0x2021, "+", nullptr},      {0x2022, "*", nullptr},      {0x2026, "...", "."},
    {0x2030, "o/oo", "%"},       {0x2032, "'", nullptr},      {0x2033, "\"", nullptr},
    {0x2039, "<", nullptr},      {0x203A, ">", nullptr},      {0x20AC, "EUR", "E"},
    {0x2122, "(TM)", "TM"},      {0x2212, "-", nullptr},      {0x1E9E, "SS", nullptr},
};

// Box-drawing lines: horizontal ones as "-", vertical ones as "|", the rest as "+".
std::string_view boxLine(char32_t character)
{
    // Corners and junctions take the default, and so do dashed lines such as 0x2504.
    switch (character) {
    case 0x2500: case 0x2501: case 0x2550: return "-";
    case 0x2502: case 0x2503: case 0x2551: return "|";
    default: return "+";
    }
}

// The plain letters of `character` that `page` holds (and Windows-1252, in which the
// program keeps its text), or empty.
std::string plainFor(char32_t character, CodePage page, bool room)
{
    // An empty string counts as not held, so a letter without a further replacement ends in
    // failure instead of silently vanishing.
    const auto held = [page](std::string_view letters) {
        for (char c : letters)
            if (!pageHolds(characterOf(c, CodePage::Windows1252), page))
                return false;
        return !letters.empty();
    };
    std::string plain;
    for (char c : plainLetterOf(character, room)) {
        // "Ő" gives "Ö", which a page may lack in turn: then the plain letter of that.
        const std::string_view letter(&c, 1);
        // U+0150 gives the byte D6, which is U+00D6; if the page lacks that, the second lookup
        // gives "O". There is no third step, and one letter that fails both tests discards the
        // whole replacement.
        const std::string_view again = plainLetterOf(characterOf(c, CodePage::Windows1252), room);
        if (held(letter))
            plain += c;
        else if (held(again))
            plain += again;
        else
            return {};
    }
    return plain;
}

// Trailing spaces are padding and do not count as used room; a text of spaces alone has length 0.
std::size_t trimmedLength(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return end;
}

void fold(char32_t character, CodePage page, bool room, FoldedText& out)
{
    std::string plain = plainFor(character, page, room);
    if (plain.empty())
        plain = "?";
    out.text += plain;
    // A character that occurs twice is recorded twice, in text order, also when it became "?".
    out.changes.push_back({character, plain});
}

}  // namespace

// `room` matters only for the last table: U+20AC gives "EUR" with it and "E" without, while "AE"
// or "ss" stay two letters. The view points into constant tables and stays valid. Characters
// without an entry, plain ASCII among them, give an empty view.
std::string_view plainLetterOf(char32_t character, bool room)
{
    // The table has one entry for each of the 128 positions, so the difference is the index:
    // U+0160 is entry 96, "S".
    if (character >= 0x0100 && character <= 0x017F)
        return kLatinExtendedA[character - 0x0100];
    if (character >= 0x00C0 && character <= 0x00FF)
        return kLatin1Letters[character - 0x00C0];
    if (character >= 0x2500 && character <= 0x257F)
        return boxLine(character);
    for (const Plain& plain : kOtherCharacters)
        if (plain.character == character)
            return room || !plain.shortLetters ? plain.letters : plain.shortLetters;
    return {};
}

FoldedText foldFromUtf8(std::string_view utf8)
{
    FoldedText out;
    out.text.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        // decodeUtf8 moves `pos` on; the loop has no step of its own.
        const char32_t character = decodeUtf8(utf8, pos);
        if (const auto byte = byteOf(character, CodePage::Windows1252))
            out.text += *byte;
        else
            fold(character, CodePage::Windows1252, true, out);
    }
    return out;
}

FoldedText foldForPage(std::string_view text, CodePage page, std::size_t room)
{
    FoldedText out;
    // Text the page can show in full is returned as it is, with no changes recorded.
    if (!firstWithoutCounterpart(text, CodePage::Windows1252, page)) {
        out.text = std::string(text);
        return out;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t character = characterOf(text[i], CodePage::Windows1252);
        if (pageHolds(character, page)) {
            out.text += text[i];
            continue;
        }
        const std::string_view longest = plainLetterOf(character, true);
        const std::size_t after = trimmedLength(text.substr(i + 1));
        // The long form is taken if it fits together with the output so far and the rest at its
        // present length. With room for 10, "Preis 20 €" has 9 + 3 + 0 = 12, so "€" becomes "E";
        // with room for 12 it becomes "EUR". Earlier characters get spare room first: "€€" in 4
        // gives "EURE".
        const bool fits = room == std::string::npos || out.text.size() + longest.size() + after <= room;
        fold(character, page, fits, out);
    }
    return out;
}

std::string letterName(char32_t letter)
{
    // The bytes 84 and 93 are the German quotation marks „ and “ in Windows-1252. Control
    // characters have a byte too but nothing to show, so a tab is written as U+0009.
    if (const auto byte = byteOf(letter, CodePage::Windows1252); byte && letter >= 0x20)
        return "\x84" + std::string(1, *byte) + "\x93";
    // "U+", at most eight hex digits and the final zero need 11 bytes.
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(letter));
    return number;
}

}  // namespace velm::rt
