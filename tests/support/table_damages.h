#pragma once
// Tables spoiled as offices find them, for the tests of commands that must refuse a damaged
// table: the header counting five records more than the file holds, random bytes over the
// start of the index file, the index file deleted, rows another dBase tool appended without
// their keys.

#include "platform/runtime/strings.h"
#include "support/rows_without_keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace velm::test {

enum class TableDamage { CountTooHigh, IndexBytes, IndexDeleted, RowsWithoutKeys };

// The file of that name in `folder`, found without regard to case; empty when there is none.
inline std::filesystem::path fileIn(const std::filesystem::path& folder, const std::string& name)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (rt::Upper(entry.path().filename().string()) == rt::Upper(name))
            return entry.path();
    return {};
}

// Call through ASSERT_NO_FATAL_FAILURE: a table without the index file the damage needs fails.
inline void spoilTable(const std::filesystem::path& table, TableDamage damage)
{
    const std::filesystem::path index = fileIn(table.parent_path(), table.stem().string() + ".cdx");
    switch (damage) {
    case TableDamage::CountTooHigh: {
        std::fstream file(table, std::ios::in | std::ios::out | std::ios::binary);
        unsigned char count = 0;
        file.seekg(4);
        file.read(reinterpret_cast<char*>(&count), 1);
        count = static_cast<unsigned char>(count + 5);
        file.seekp(4);
        file.write(reinterpret_cast<const char*>(&count), 1);
        break;
    }
    case TableDamage::IndexBytes: {
        ASSERT_FALSE(index.empty()) << table << " has no index file";
        std::mt19937 random(73);
        std::string bytes(512, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        std::fstream file(index, std::ios::in | std::ios::out | std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        break;
    }
    case TableDamage::IndexDeleted:
        ASSERT_FALSE(index.empty()) << table << " has no index file";
        std::filesystem::remove(index);
        break;
    case TableDamage::RowsWithoutKeys: appendWithoutKeys(table, 2); break;
    }
}

// A test's name: the letters and digits of `names`, then the damage.
inline std::string damageTestName(std::initializer_list<const char*> names, TableDamage damage)
{
    std::string name;
    for (const char* part : names)
        for (const char* c = part; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
    switch (damage) {
    case TableDamage::CountTooHigh: return name + "CountTooHigh";
    case TableDamage::IndexBytes: return name + "IndexBytes";
    case TableDamage::IndexDeleted: return name + "IndexDeleted";
    case TableDamage::RowsWithoutKeys: return name + "RowsWithoutKeys";
    }
    return name;
}

// The cases of a table-driven test over rows that name a command and a table (members
// `command` and `table`): each row with each damage `applies(row, damage)` lets its table have.
template <typename Row, std::size_t N, typename Applies>
std::vector<std::tuple<Row, TableDamage>> damageCases(const Row (&rows)[N], Applies applies)
{
    std::vector<std::tuple<Row, TableDamage>> cases;
    for (const Row& row : rows)
        for (TableDamage damage : {TableDamage::CountTooHigh, TableDamage::IndexBytes,
                                   TableDamage::IndexDeleted, TableDamage::RowsWithoutKeys})
            if (applies(row, damage))
                cases.emplace_back(row, damage);
    return cases;
}

// The name of such a case: the letters and digits of its command and table, then the damage.
template <typename Row>
std::string damageCaseName(const ::testing::TestParamInfo<std::tuple<Row, TableDamage>>& info)
{
    const Row& row = std::get<0>(info.param);
    return damageTestName({row.command, row.table}, std::get<1>(info.param));
}

// A refusal's text: it begins by naming the table (whatever the case of its name) as damaged,
// what is wrong on the next line, and holds `advice` (where the table is repaired).
inline void expectDamageRefusal(const std::string& text, const std::string& table, const std::string& advice)
{
    EXPECT_EQ(rt::Upper(text).rfind(rt::Upper("Die Tabelle " + table +
                                              " ist besch\xE4"
                                              "digt:\r\n"),
                                    0),
              0u)
        << text;
    EXPECT_NE(text.find(advice), std::string::npos) << text;
}

inline std::string readBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace velm::test
