#pragma once
// The memo texts of a table as its files give them, read through the table engine: what a
// test compares after a swap, a pack or a conversion has put new files in place.

#include "platform/dbserver/dbserver.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::test {

// The texts of memo field `field` of every record, in record order; nothing when the table
// cannot be opened or a text cannot be read (a memo file that is not the table's own).
inline std::optional<std::vector<std::string>> memoTexts(const std::filesystem::path& table, std::string_view field)
{
    dbs::DbServer server(dbs::OpenSpec{table, false, true});
    if (!server.isOpen())
        return std::nullopt;
    std::vector<std::string> texts;
    for (std::uint32_t record = 1; record <= server.LASTREC(); ++record) {
        if (!server.GOTO(record))
            return std::nullopt;
        texts.push_back(dbs::asText(server.FIELDGET(field)));
        if (!server.lastRead())
            return std::nullopt;
    }
    return texts;
}

}  // namespace velm::test
