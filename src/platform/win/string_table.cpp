/*
 * Keeps numbered texts as copies in one map. Both ways of filling it end in the single-text add,
 * and both text and load look up through find.
 */
#include "platform/win/string_table.h"

namespace velm::win {

StringTable::StringTable(std::initializer_list<std::pair<std::uint32_t, std::string_view>> entries)
{
    add(entries);
}

void StringTable::add(std::uint32_t id, std::string_view text)
{
    texts_[id] = std::string(text);
}

void StringTable::add(std::initializer_list<std::pair<std::uint32_t, std::string_view>> entries)
{
    for (const auto& [id, text] : entries)
        add(id, text);
}

std::optional<std::string_view> StringTable::find(std::uint32_t id) const
{
    const auto it = texts_.find(id);
    if (it == texts_.end())
        return std::nullopt;
    // The view points into the map's own string, so replacing that text or destroying the table
    // invalidates it.
    return std::string_view(it->second);
}

std::string StringTable::text(std::uint32_t id, std::string_view fallback) const
{
    const auto found = find(id);
    return std::string(found ? *found : fallback);
}

std::string StringTable::load(std::uint32_t id, std::size_t bufferSize) const
{
    const auto found = find(id);
    // bufferSize is unsigned: without the zero test, 0 - 1 would wrap and let the whole text
    // through.
    if (!found || bufferSize == 0)
        return {};
    return std::string(found->substr(0, bufferSize - 1));
}

StringTable& programStrings()
{
    static StringTable table;
    return table;
}

}  // namespace velm::win
