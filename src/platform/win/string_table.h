#pragma once
// String table by number in place of a module's string resources (LoadString): the program
// and its language library fill a table with numbered texts once, and code reads them by
// number. Texts are Windows-1252 bytes.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velm::win {

class StringTable {
public:
    StringTable() = default;
    StringTable(std::initializer_list<std::pair<std::uint32_t, std::string_view>> entries);

    // Adds a text; a second text under the same number replaces the first.
    void add(std::uint32_t id, std::string_view text);
    void add(std::initializer_list<std::pair<std::uint32_t, std::string_view>> entries);

    std::optional<std::string_view> find(std::uint32_t id) const;
    // The text, or `fallback` when the number has none.
    std::string text(std::uint32_t id, std::string_view fallback = {}) const;
    // As LoadString into a buffer of `bufferSize` bytes: at most bufferSize - 1 characters,
    // empty when the number has no text.
    std::string load(std::uint32_t id, std::size_t bufferSize) const;

    bool empty() const { return texts_.empty(); }

private:
    std::map<std::uint32_t, std::string> texts_;
};

// The string table of the program's own resources.
StringTable& programStrings();

}  // namespace velm::win
