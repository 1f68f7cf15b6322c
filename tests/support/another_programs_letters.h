#pragma once
// The bytes another program stores in a code-page-850 table for a name with a letter
// Windows-1252 lacks: "Yıldız", whose dotless i is byte 0xD5. A test writes a marker through
// the program and puts these bytes over it in the table file, as that program would have.

#include "support/stored_by_other_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace velm::test {

inline constexpr std::string_view kYildizMarker = "Y#ld#z";

inline std::string tableFileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the bytes another program stored for "Yıldız" over each marker in the table file.
inline void storeYildizAsAnotherProgram(const std::filesystem::path& table)
{
    std::string raw = tableFileBytes(table);
    std::size_t replaced = 0;
    for (std::size_t at = raw.find(kYildizMarker); at != std::string::npos;
         at = raw.find(kYildizMarker, at), ++replaced)
        raw.replace(at, kYildizMarker.size(), kYildizOem850);
    ASSERT_GT(replaced, 0u) << table;
    std::ofstream(table, std::ios::binary | std::ios::trunc) << raw;
}

}  // namespace velm::test
