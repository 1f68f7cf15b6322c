/*
 * Merges source lists into one vector of converted texts, which the constructor sorts and no
 * method changes afterwards. Look-ups use that order for a binary search, and the views they
 * return stay valid as long as the table lives. The two shared tables are built on first use and
 * then kept.
 */
#include "langlib/string_table.h"

#include "platform/runtime/codepage.h"

#include <algorithm>

namespace velm::langlib {

StringTable::StringTable(std::initializer_list<std::span<const StringSource>> sources)
{
    for (const auto& list : sources)
        for (const auto& entry : list)
            entries_.emplace_back(entry.number, rt::fromUtf8(entry.utf8, rt::CodePage::Windows1252));
    // std::sort does not keep equal numbers in their listed order, so a number must be unique
    // across all lists given.
    std::sort(entries_.begin(), entries_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::string_view StringTable::text(std::uint32_t number) const
{
    auto it = std::lower_bound(entries_.begin(), entries_.end(), number,
                               [](const auto& entry, std::uint32_t n) { return entry.first < n; });
    if (it == entries_.end() || it->first != number)
        return {};
    return it->second;
}

// An entry with an empty text counts as absent here, although numbers() still lists it.
bool StringTable::contains(std::uint32_t number) const
{
    return !text(number).empty();
}

std::vector<std::uint32_t> StringTable::numbers() const
{
    std::vector<std::uint32_t> result;
    result.reserve(entries_.size());
    for (const auto& entry : entries_)
        result.push_back(entry.first);
    return result;
}

const StringTable& langDunapTable()
{
    static const StringTable table{langDunapTextSources()};
    return table;
}

const StringTable& programStringTable()
{
    static const StringTable table{langDunapTextSources(), monthNameSources()};
    return table;
}

}  // namespace velm::langlib
