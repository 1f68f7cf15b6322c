#pragma once
// Rows appended to a table as a dBase tool that keeps no index appends them (a row added with
// another program, python-dbf for one): the records after the last one, the end mark and the
// header's count; the index file is not touched, so that its tags lack these rows.

#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace velm::test {

// Appends `rows` records; the field `field` of row n gets `value(n)`, every other field
// stays blank (without a field every field does).
inline void appendWithoutKeys(const std::filesystem::path& table, int rows, const std::string& field = {},
                              const std::function<std::string(int)>& value = {})
{
    std::string bytes;
    {
        std::ifstream in(table, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GE(bytes.size(), 32u) << table;
    const auto byte = [&bytes](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]));
    };
    const std::uint32_t count = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
    const std::size_t headerLength = byte(8) | byte(9) << 8;
    const std::size_t recordLength = byte(10) | byte(11) << 8;
    std::size_t offset = 1;
    if (!field.empty()) {
        const auto fields = dbs::readFields(table);
        ASSERT_TRUE(fields.ok()) << fields.error();
        std::size_t length = 0;
        for (const auto& f : *fields) {
            if (rt::Upper(f.name) == rt::Upper(field)) {
                length = static_cast<std::size_t>(f.length);
                break;
            }
            offset += static_cast<std::size_t>(f.length);
        }
        ASSERT_GT(length, 0u) << field;
    }
    bytes.resize(headerLength + count * recordLength);
    for (int row = 0; row < rows; ++row) {
        std::string record(recordLength, ' ');
        if (!field.empty()) {
            const std::string text = value(row);
            record.replace(offset, text.size(), text);
        }
        bytes += record;
    }
    bytes += '\x1A';
    const std::uint32_t counted = count + static_cast<std::uint32_t>(rows);
    for (int i = 0; i < 4; ++i)
        bytes[4 + static_cast<std::size_t>(i)] = static_cast<char>((counted >> (8 * i)) & 0xFF);
    std::ofstream(table, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace velm::test
