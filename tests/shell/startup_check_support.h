#pragma once
// Helpers of the start-up check tests: a main window on isolated folders, and small
// builders of tables with a layout of the test's own.

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/dbserver/table_layout.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace velm::test {

using RecordValues = std::map<std::string, std::string>;

// Creates a table with `layout` at `path` holding the given records; the records whose
// index is in `deleted` are marked deleted.
inline void writeTable(const std::filesystem::path& path, const dbs::TableLayout& layout,
                       const std::vector<RecordValues>& records, const std::vector<int>& deleted = {})
{
    ASSERT_TRUE(dbs::recreateTable(path, layout).ok());
    dbs::OpenSpec spec{path};
    spec.shared = false;
    dbs::DbServer table(spec);
    ASSERT_TRUE(table.isOpen()) << table.STATUS();
    for (std::size_t index = 0; index < records.size(); ++index) {
        ASSERT_TRUE(table.APPEND());
        for (const auto& [field, value] : records[index])
            ASSERT_TRUE(table.FIELDPUT(field, dbs::FieldValue(value))) << field;
        if (std::find(deleted.begin(), deleted.end(), static_cast<int>(index)) != deleted.end()) {
            EXPECT_TRUE(table.DELETE());
        }
        EXPECT_TRUE(table.COMMIT());
        EXPECT_TRUE(table.UNLOCK());
    }
    table.CLOSE();
}

}  // namespace velm::test
