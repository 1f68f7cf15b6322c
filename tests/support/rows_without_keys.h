#pragma once
// Rows appended to a table, and fields changed in it, as a dBase tool that keeps no index
// does it (python-dbf for one): the records after the last one, the end mark and the
// header's count, or a field's bytes in its record; the index file is not touched, so that
// its tags lack these rows or keep the keys the records had.

#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

namespace velm::test {

// Where the field `field` lies in a record of `table` (after the deletion mark), and its
// length; 0, 0 when the table has no such field.
inline std::pair<std::size_t, std::size_t> fieldPlace(const std::filesystem::path& table,
                                                      const std::string& field)
{
    const auto fields = dbs::readFields(table);
    EXPECT_TRUE(fields.ok()) << fields.error();
    std::size_t offset = 1;
    if (fields)
        for (const auto& f : *fields) {
            if (rt::Upper(f.name) == rt::Upper(field))
                return {offset, static_cast<std::size_t>(f.length)};
            offset += static_cast<std::size_t>(f.length);
        }
    ADD_FAILURE() << table << " has no field " << field;
    return {0, 0};
}

inline std::string bytesOfTable(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::uint32_t headerValue(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |=
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]))
            << (8 * i);
    return value;
}

// Appends `rows` records; the field `field` of row n gets `value(n)`, every other field
// stays blank (without a field every field does).
inline void appendWithoutKeys(const std::filesystem::path& table, int rows, const std::string& field = {},
                              const std::function<std::string(int)>& value = {})
{
    std::string bytes = bytesOfTable(table);
    ASSERT_GE(bytes.size(), 32u) << table;
    const std::uint32_t count = headerValue(bytes, 4, 4);
    const std::size_t headerLength = headerValue(bytes, 8, 2);
    const std::size_t recordLength = headerValue(bytes, 10, 2);
    const auto [offset, length] =
        field.empty() ? std::pair<std::size_t, std::size_t>{1, 0} : fieldPlace(table, field);
    ASSERT_TRUE(field.empty() || length > 0) << field;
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

// Writes `value` (padded with blanks to the field's length) into the field `field` of record
// `record` (counted from 1), in the file's bytes alone.
inline void storeInPlace(const std::filesystem::path& table, std::uint32_t record, const std::string& field,
                         const std::string& value)
{
    std::string bytes = bytesOfTable(table);
    ASSERT_GE(bytes.size(), 32u) << table;
    ASSERT_LE(record, headerValue(bytes, 4, 4)) << table;
    const std::size_t headerLength = headerValue(bytes, 8, 2);
    const std::size_t recordLength = headerValue(bytes, 10, 2);
    const auto [offset, length] = fieldPlace(table, field);
    ASSERT_GT(length, 0u);
    ASSERT_LE(value.size(), length);
    std::string stored = value;
    stored.resize(length, ' ');
    bytes.replace(headerLength + (record - 1) * recordLength + offset, length, stored);
    std::ofstream(table, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace velm::test
