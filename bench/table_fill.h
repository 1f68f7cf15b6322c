#pragma once
// Filling the tables of a benchmark's folder: rows appended under exclusive use (fast), a
// text field put, numbers padded to a key's width. A failure stops the benchmark (require.h).

#include "platform/dbserver/dbserver.h"
#include "require.h"

#include <filesystem>
#include <string>

namespace velm::bench {

inline std::string padded(long long value, std::size_t width)
{
    std::string text = std::to_string(value);
    return std::string(width - text.size(), '0') + text;
}

// Appends `count` rows to the table in `file`; `fill` sets the fields of row n.
template <typename Fill>
void appendRows(const std::filesystem::path& file, long long count, Fill fill)
{
    dbs::DbServer table(dbs::OpenSpec{file, false});
    for (long long row = 0; row < count; ++row) {
        require(table.APPEND());
        fill(table, row);
    }
    require(table.COMMIT());
    table.CLOSE();
}

inline void put(dbs::DbServer& table, const char* field, const std::string& value)
{
    require(table.FIELDPUT(field, dbs::FieldValue(value)));
}

}  // namespace velm::bench
