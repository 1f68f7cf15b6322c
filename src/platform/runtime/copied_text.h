#pragma once
// Whether a text read from one table keeps its letters when another table stores it, and the
// refusal when it would not.
//
// Program text read from a table holds the table's bytes one to one (rt::TextPage): another
// program's letter Windows-1252 lacks stands there as a stand-in byte, and the bytes of a table
// whose mark names a page the program does not convert (852) stand for that page's letters.
// Written as a copy, the text keeps these bytes; the copy is sound only where the target
// table reads each of them as the letter the source table holds.

#include "platform/runtime/result.h"
#include "platform/runtime/text_page.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velm::rt {

// The position of the first byte of `text` (program text read from a table shown in `from`)
// whose letter a table shown in `to` does not hold: none when the copy keeps every letter
// (always when both pages are the same). A byte other than ASCII counts as changed between
// tables of different pages where either page is one whose letters the program does not know
// (the multi-byte page 932).
std::optional<std::size_t> firstChangedByCopy(std::string_view text, TextPage from, TextPage to);
// The copy of `text` (read from a table shown in `from`) as program text of a table shown in
// `to`: each letter as the byte that writes it there (the "Ł" of a table marked 852 into one
// marked 1250 as that page's byte), so that the target holds the letters the source holds.
// Only for a text firstChangedByCopy takes; the same page on both sides keeps the bytes.
std::string copiedText(std::string_view text, TextPage from, TextPage to);

// What a copied text is written for, which decides what its refusal tells the user to do.
enum class CopiedFor {
    TableCopy,  // a copy of rows between tables: the old table is to be mended
    FormSave,   // the save of a form that took the text from a table: the text is to be mended
                // there and taken anew
    TypedText,  // the save of a text typed into a form's field that shows another table's
                // letters: the text is to be typed with another letter
};

// Where a refused letter is read and where it would go. Table names are file names
// (Windows-1252); a field may be unknown (empty).
struct CopyPlaces {
    std::string_view fromTable;   // empty for a typed text
    std::uint32_t fromRecord = 0;  // 0 for a typed text
    std::string_view fromField;   // a typed text: the form's name of its field, in its quotes
    std::string_view toTable;
    std::string_view toField;
};

// The refusal of a copy of `text` (read from a table shown in `from`) into a table shown in
// `to`, whose byte at `at` that table would hold as another letter. It names where the letter
// is read (table, record and field) and where it would go (table and field), shows the letter
// itself (with the letters of its table: the error holds the letter as a held text) and its
// number, what would stand there, and the way on `purpose` gives.
Error copiedCharacterRefusal(std::string_view text, std::size_t at, TextPage from, TextPage to,
                             const CopyPlaces& places, CopiedFor purpose = CopiedFor::TableCopy);

}  // namespace velm::rt
