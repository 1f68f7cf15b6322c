#include "data/search_name_seek.h"

#include "data/text_helpers.h"
#include "platform/dbserver/dbserver.h"

#include <algorithm>

namespace velm::data {

namespace {

std::string withoutBlanks(std::string text)
{
    std::erase(text, ' ');
    return text;
}

std::string keyOf(const dbs::DbServer& server, std::string_view keyField)
{
    return dbs::asText(server.FIELDGET(keyField));
}

}  // namespace

std::string searchKeyOf(std::string_view typed, rt::TextPage page)
{
    return withoutBlanks(searchNameOfTableText(typed, page));
}

bool seekIgnoringBlanks(dbs::DbServer& server, std::string_view keyField, std::string_view key)
{
    if (key.empty())
        return false;
    // A key that matches begins with the typed key's first letter; those keys follow one
    // another in the order. Among them the first whose letters begin with the typed ones.
    const std::string first(1, key.front());
    if (!server.SEEK(dbs::FieldValue(first)))
        return false;
    for (; !server.eof(); server.SKIP(1)) {
        const std::string stored = keyOf(server, keyField);
        if (!stored.starts_with(first))
            break;
        if (withoutBlanks(stored).starts_with(key))
            return true;
    }
    server.GOBOTTOM();
    server.SKIP(1);
    return false;
}

std::string storedPrefixOf(const dbs::DbServer& server, std::string_view keyField, std::string_view key)
{
    const std::string stored = keyOf(server, keyField);
    std::size_t letters = 0;
    std::size_t end = 0;
    while (end < stored.size() && letters < key.size()) {
        if (stored[end] != ' ')
            ++letters;
        ++end;
    }
    return stored.substr(0, end);
}

}  // namespace velm::data
