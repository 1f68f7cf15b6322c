#pragma once
// The code page a table's text is shown in.
//
// The table layer reads a table by one of the pages the program converts (850, 437, 1252).
// A table whose header's mark names another page (852, 866, 1250, ...) is read by its
// family's page all the same (850 for a DOS mark, 1252 for a Windows mark), one byte to one,
// so its bytes stay as they are; what shows, prints or sends its text reads those bytes by
// the page the mark names, which gives the letters the table holds ("Łódź", not "Ù¢d½").

#include "platform/runtime/codepage.h"
#include "platform/runtime/plain_letters.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velm::rt {

struct TextPage {
    CodePage read = CodePage::Windows1252;  // the page the table layer reads the table by
    std::uint16_t marked = 0;               // the page the mark names when it is none of those (852), else 0

    constexpr TextPage() = default;
    // A table of a page the program converts shows its text in that page; implicit, so that
    // every place that takes the page a text is shown in also takes such a page.
    constexpr TextPage(CodePage page) : read(page) {}
    constexpr TextPage(CodePage readPage, std::uint16_t markedPage) : read(readPage), marked(markedPage) {}
    bool operator==(const TextPage&) const = default;
};

// The page a table is shown in, from the page it is read by and the page its mark names
// ("852"; empty when the mark names none or one the program converts).
TextPage textPageOf(CodePage read, std::string_view markedPage);

// Whether the program knows the letters of the marked code page `number` (852, 866, 1250, ...).
bool knowsLettersOf(std::uint16_t number);

// The character a table of `page` holds where program text read from it has `programByte`.
// A byte the marked page leaves undefined (and every byte of a marked page whose letters the
// program does not know, such as the multi-byte pages 932 or 936) stays the character of the
// page the table is read by: what the table holds, never a "?".
char32_t shownCharacterOf(char programByte, TextPage page);

// Program text read from a table of `page`, as UTF-8 with the characters the table holds:
// the table layer gives an OEM table's characters that Windows-1252 lacks (the dotless i,
// the box-drawing lines) as other bytes of the program text, which map back to the table's
// bytes one to one, and the bytes of a table of an unconverted page stand for that page's
// letters. What writes or shows such a text outside the program (files in UTF-8, windows)
// reads it through this, never through toUtf8 alone.
std::string tableTextToUtf8(std::string_view programText, TextPage page);

// Program text (Windows-1252 letters) as the program text of a table of `page` that holds the
// same letters: what the table layer stores for it reads back, by the marked page, as those
// letters ("ü" stays, "é" becomes the byte the page holds "é" at). A letter the marked page
// lacks, and every letter beyond ASCII of a marked page whose letters the program does not
// know, becomes its plain letter ("?" where there is none); the result lists each. A table of
// a page the program converts takes the text as it is.
FoldedText textInLettersOf(std::string_view programText, TextPage page);
// Program text read from a table shown in `from` as the program text of a table of `page` that
// shows the same letters (the event's name, read from the events table, put into a print's
// scratch table of another page): each letter `page` holds as the byte that writes it there,
// any other as its plain letter ("?" where there is none); the result lists each. The same page
// on both sides takes the text as it is.
FoldedText textInLettersOf(std::string_view programText, TextPage from, TextPage page);

// The rule of what a text becomes in a table, for every writer: program text of Windows-1252
// letters (what the program or the user made, what an import took from its file) goes into a
// table of `page` letter for letter, each letter the page holds as the byte that writes it
// there (textInLettersOf: the table layer converts a page it converts itself; a marked page's
// letter goes in as that page's byte, "ü" of a table marked 852 as 0x81). A letter the page lacks
// is refused naming it (firstLetterLacking, lackingLetterRefusal), or, for an outside file's
// text, stored as its plain letter and named (foldForTable). A text read from a table goes into
// another as a copy (copied_text.h), a text the field holds already as it stands.
//
// The position of the first byte of `programText` (Windows-1252 letters) whose letter a table
// of `page` lacks; none when the page holds every letter. A marked page whose letters the
// program does not know (932) holds ASCII only.
std::optional<std::size_t> firstLetterLacking(std::string_view programText, TextPage page);
// How a message names the text a table of `page` stores ("im DOS-Zeichensatz (Codepage 850)",
// "in Codepage 852").
std::string textPageName(TextPage page);
// The refusal of `programText` (Windows-1252 letters) for field `field` of table `table` of
// `page`, whose letter at `at` the page lacks: it shows the letter, the text, the field, the
// table and the page (rt::isMissingCharacterRefusal recognises it).
Error lackingLetterRefusal(std::string_view programText, std::size_t at, std::string_view field,
                           std::string_view table, TextPage page);
// Windows-1252 text into the Windows-1252 letters a table of `page` holds: a letter the page
// lacks becomes its plain letter (rt::foldForPage; the longer plain form where the text then
// still fits into `room` bytes), "?" where there is none; the result lists each change. What
// it gives goes into the table letter for letter (textInLettersOf).
FoldedText foldForTable(std::string_view programText, TextPage page, std::size_t room = std::string::npos);

// The way back: the program byte that a table of `page` writes as `character` (a letter of the
// table's page that Windows-1252 lacks gives its stand-in, the dotless i of a code-page-850
// table 0x98, written as 0xD5); none when the table cannot hold the character.
std::optional<char> programByteOf(char32_t character, TextPage page);
// UTF-8 text shown with a table's letters (tableTextToUtf8), or typed where such a text shows,
// as program text for that table: each character the table holds as the byte that writes it,
// any other as "?" (as fromUtf8 gives a character Windows-1252 lacks). Text shown unchanged
// comes back byte for byte.
std::string tableTextFromUtf8(std::string_view utf8, TextPage page);

}  // namespace velm::rt
