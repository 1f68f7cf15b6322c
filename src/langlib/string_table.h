#pragma once
// The numbered German texts of the tournament modules. One table in the source serves both
// holders: the LangDunap module answers its numbers from it, and the main program reads its
// own copy (the same texts plus the English month names 3001-3012) through DUNAPLOADSTRDLL.
// Texts are Windows-1252 bytes; a number without a text answers the empty string.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velm::langlib {

// One entry as written in the source: the number and its text in UTF-8.
struct StringSource {
    std::uint32_t number;
    const char* utf8;
};

// The source lists (defined in string_table_texts.cpp).
std::span<const StringSource> langDunapTextSources();  // the module's 655 texts
std::span<const StringSource> monthNameSources();      // 3001-3012, main program only

// A read-only table of Windows-1252 texts by number. Every text is NUL-terminated in
// memory, so text(n).data() can be handed across a C boundary as it is.
class StringTable {
public:
    explicit StringTable(std::initializer_list<std::span<const StringSource>> sources);

    // The text of a number; empty when the table has none.
    std::string_view text(std::uint32_t number) const;
    bool contains(std::uint32_t number) const;
    std::vector<std::uint32_t> numbers() const;  // ascending

private:
    std::vector<std::pair<std::uint32_t, std::string>> entries_;  // sorted by number
};

// The table of the LangDunap module.
const StringTable& langDunapTable();
// The main program's own copy: the module's texts plus the month names.
const StringTable& programStringTable();

}  // namespace velm::langlib
