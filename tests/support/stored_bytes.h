#pragma once
// A field's bytes written into a table file as another program stored them (a blank number,
// an overflow's stars, a logical "?", a date no calendar has), found by the header's field
// descriptors; the table's servers are closed.

#include "support/another_programs_letters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace velm::test {

inline void storeFieldBytes(const std::filesystem::path& table, std::uint32_t record, std::string_view field,
                            std::string_view bytes)
{
    std::string raw = tableFileBytes(table);
    ASSERT_GT(raw.size(), 32u) << table;
    const auto word = [&raw](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(raw[at])) +
               256u * static_cast<unsigned char>(raw[at + 1]);
    };
    const std::size_t headerLength = word(8);
    const std::size_t recordLength = word(10);
    std::size_t offset = 1;  // after the deletion mark
    for (std::size_t descriptor = 32; descriptor + 32 <= headerLength && raw[descriptor] != '\r'; descriptor += 32) {
        const std::string name(raw.c_str() + descriptor, strnlen(raw.c_str() + descriptor, 11));
        const auto length = static_cast<std::size_t>(static_cast<unsigned char>(raw[descriptor + 16]));
        if (name == field) {
            ASSERT_EQ(bytes.size(), length) << field;
            const std::size_t at = headerLength + (record - 1) * recordLength + offset;
            ASSERT_LE(at + length, raw.size()) << field;
            raw.replace(at, length, bytes);
            std::ofstream(table, std::ios::binary | std::ios::trunc) << raw;
            return;
        }
        offset += length;
    }
    FAIL() << "no field " << field << " in " << table;
}

}  // namespace velm::test
