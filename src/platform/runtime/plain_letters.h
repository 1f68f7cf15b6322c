#pragma once
// The nearest plain letter of a character a code page lacks, and the fold of imported text
// into what a table can hold: "Ł" is stored as "L", "ő" as "ö", "’" as "'", "„" and "“" as
// '"', "–" as "-", "€" as "EUR" (as "E" where the field has no room for three letters).
// Every change is listed, so that the import can name it; a character without a plain
// letter becomes "?" and is listed all the same.

#include "platform/runtime/codepage.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velm::rt {

// The plain letters of a character, or empty when it has none. `room` false asks for the
// shortest form ("E" for "€").
std::string_view plainLetterOf(char32_t character, bool room = true);

// One character changed by a fold: the character, and what was stored in its place.
struct LetterChange {
    char32_t letter = 0;
    std::string stored;  // Windows-1252
    bool operator==(const LetterChange&) const = default;
};

struct FoldedText {
    std::string text;  // Windows-1252
    std::vector<LetterChange> changes;
    bool operator==(const FoldedText&) const = default;
};

// UTF-8 into the program's Windows-1252 text: a character Windows-1252 lacks becomes its
// plain letter.
FoldedText foldFromUtf8(std::string_view utf8);

// Windows-1252 text into text that a table stored in `page` holds: a character the page
// lacks becomes its plain letter. A longer plain form ("EUR") is taken where the text then
// still fits into `room` bytes, else the short one.
FoldedText foldForPage(std::string_view text, CodePage page, std::size_t room = std::string::npos);

// The character as a message names it: itself in quotes when Windows-1252 holds it ("„€“"),
// else its Unicode number ("U+0141").
std::string letterName(char32_t letter);

}  // namespace velm::rt
