#pragma once
// A table as another program made it: its header's code page mark (byte 29) and the bytes
// that program stored in its records, written into the file as they are.

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "support/another_programs_letters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace velm::test {

// Makes `file` with one text field NAME of 10 characters and one record for each of `stored`
// (the field's bytes as the file holds them), its header marked `mark`.
inline void makeMarkedTable(const std::filesystem::path& file, unsigned char mark,
                            const std::vector<std::string>& stored)
{
    // Made as a table of code page 850 and then marked: the page the program reads it by
    // follows from the mark alone.
    const dbs::TableLayout layout{file.filename().string(), {{"NAME", 'C', 10, 0}}, {}};
    std::filesystem::remove(file);
    ASSERT_TRUE(dbs::ensureTable(file, layout));
    {
        dbs::DbServer table(dbs::OpenSpec{file, false, false});
        for (const std::string& bytes : stored) {
            ASSERT_TRUE(table.APPEND()) << table.STATUS();
            ASSERT_TRUE(table.FIELDPUT("NAME", std::string(bytes.size(), '~'))) << table.STATUS();
            ASSERT_TRUE(table.COMMIT()) << table.STATUS();
        }
    }
    std::string raw = tableFileBytes(file);
    raw[29] = static_cast<char>(mark);
    std::size_t from = 0;
    for (const std::string& bytes : stored) {
        from = raw.find(std::string(bytes.size(), '~') + std::string(10 - bytes.size(), ' '), from);
        ASSERT_NE(from, std::string::npos);
        raw.replace(from, bytes.size(), bytes);
        from += 10;
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << raw;
}

// Writes `mark` into the header (byte 29) of the table file and, over every marker of
// `stored` (marker, bytes of the same length), the bytes another program stored there, as a
// program that stores the page the mark names writes them. The table's servers are closed.
inline void storeMarked(const std::filesystem::path& file, unsigned char mark,
                        const std::vector<std::pair<std::string, std::string>>& stored)
{
    std::string raw = tableFileBytes(file);
    ASSERT_GT(raw.size(), 29u) << file;
    raw[29] = static_cast<char>(mark);
    for (const auto& [marker, bytes] : stored) {
        ASSERT_EQ(marker.size(), bytes.size()) << marker;
        std::size_t replaced = 0;
        for (std::size_t at = raw.find(marker); at != std::string::npos; at = raw.find(marker, at), ++replaced)
            raw.replace(at, marker.size(), bytes);
        ASSERT_GT(replaced, 0u) << marker << " in " << file;
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << raw;
}

}  // namespace velm::test
