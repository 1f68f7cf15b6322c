#pragma once
// Helpers for the table tests: a fixture with a data folder and small tables made in code.

#include "platform/runtime/settings.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"
#include "platform/xbase/workarea.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace velm::xbase::test {

inline std::string text(const FieldValue& value)
{
    const auto* s = std::get_if<std::string>(&value);
    return s ? *s : std::string("<not text>");
}

inline double number(const FieldValue& value)
{
    const auto* d = std::get_if<double>(&value);
    return d ? *d : -999999.0;
}

// The bytes of a file, and a file made of given bytes (to damage a table on purpose).
inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string trimmed(const FieldValue& value)
{
    std::string s = text(value);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

class TableTest : public velm::test::IsolatedFolders {
protected:
    void TearDown() override
    {
        DbCloseAll();
        velm::test::IsolatedFolders::TearDown();
    }

    std::filesystem::path file(const std::string& name) const { return dataFolder() / name; }

    void create(const std::string& name, const std::vector<FieldDef>& fields, bool ansi = true)
    {
        auto status = Table::create(file(name), fields, ansi);
        ASSERT_TRUE(status) << status.error();
    }

    std::unique_ptr<Table> open(const std::string& name, bool shared = false, bool readOnly = false,
                                bool index = true)
    {
        OpenOptions options;
        options.shared = shared;
        options.readOnly = readOnly;
        options.structuralIndex = index;
        auto table = Table::open(file(name), options);
        EXPECT_TRUE(table) << table.error();
        return table ? std::move(table.value()) : nullptr;
    }

    // Appends one record per row; each row gives the values of the first fields.
    static void appendRows(Table& table, const std::vector<std::vector<FieldValue>>& rows)
    {
        for (const auto& row : rows) {
            auto status = table.append();
            ASSERT_TRUE(status) << status.error();
            for (std::size_t i = 0; i < row.size(); ++i) {
                auto put = table.fieldPut(static_cast<int>(i) + 1, row[i]);
                ASSERT_TRUE(put) << put.error();
            }
        }
        auto status = table.commit();
        ASSERT_TRUE(status) << status.error();
    }

    // A walk that meets more records than the table holds goes round in circles; how many it
    // meets before that depends on nothing but the table (a table filled for a given time
    // holds as many records as the machine wrote).
    static bool walkedInCircles(Table& table, const std::vector<std::uint32_t>& recnos)
    {
        return recnos.size() > std::size_t{table.lastRec()} + 1;
    }

    // Record numbers in the current order from the top (honouring scope, filter, deleted).
    static std::vector<std::uint32_t> walk(Table& table)
    {
        std::vector<std::uint32_t> recnos;
        EXPECT_TRUE(table.goTop());
        while (!table.eof()) {
            recnos.push_back(table.recNo());
            EXPECT_TRUE(table.skip(1));
            if (walkedInCircles(table, recnos))
                break;
        }
        return recnos;
    }

    // Checks that the index is sound and holds exactly one key per record. A writer killed
    // between writing records and counting them leaves whole records past the count: they
    // stay invisible until the next append takes them in, so `uncountedTail` allows them.
    static void expectConsistent(Table& table, bool uncountedTail = false)
    {
        const std::uint32_t count = table.lastRec();
        const auto dbfSize = std::filesystem::file_size(table.path());
        const auto expected = table.headerLength() + std::uintmax_t(count) * table.recordLength();
        if (uncountedTail)
            EXPECT_GE(dbfSize, expected);
        else
            EXPECT_TRUE(dbfSize == expected || dbfSize == expected + 1) << dbfSize << " vs " << expected;
        for (int order = 1; order <= table.orderCount(); ++order) {
            ASSERT_TRUE(table.setOrder(order));
            auto keys = table.keyCount();
            ASSERT_TRUE(keys) << keys.error();
            EXPECT_EQ(*keys, count) << "order " << order;
            EXPECT_EQ(walk(table).size(), count) << "order " << order;
        }
        // Keys of uncounted records lie within the file's whole records.
        const auto fileRecords =
            static_cast<std::uint32_t>((dbfSize - table.headerLength()) / table.recordLength());
        std::vector<std::filesystem::path> indexFiles;
        for (int order = 1; order <= table.orderCount(); ++order)
            if (const auto info = table.orderInfo(order);
                info && std::find(indexFiles.begin(), indexFiles.end(), info->indexFile) == indexFiles.end())
                indexFiles.push_back(info->indexFile);
        for (const auto& indexPath : indexFiles) {
            SCOPED_TRACE(indexPath.filename().string());
            auto index = CdxIndex::open(indexPath, CdxShare::Shared, true);
            ASSERT_TRUE(index) << index.error();
            declareKeyTypes(table, indexPath, **index);
            auto check = (*index)->check(uncountedTail ? fileRecords : count);
            EXPECT_TRUE(check) << check.error();
        }
    }

    // The index file does not store its tags' key types: a table derives them from the key
    // expressions, and an index opened on its own takes every tag as character keys, whose
    // trailing padding is blanks, not the zero bytes of numeric, date and logical keys.
    static void declareKeyTypes(Table& table, const std::filesystem::path& indexPath, CdxIndex& index)
    {
        for (int order = 1; order <= table.orderCount(); ++order) {
            const auto info = table.orderInfo(order);
            if (!info || info->indexFile != indexPath)
                continue;
            auto tag = index.findTag(info->name);
            ASSERT_TRUE(tag && *tag >= 0) << info->name;
            ASSERT_TRUE(index.setKeyType(*tag, cdxKeyType(info->keyType)));
        }
    }

    static std::vector<std::uint32_t> walkBackwards(Table& table)
    {
        std::vector<std::uint32_t> recnos;
        EXPECT_TRUE(table.goBottom());
        while (!table.bof() && !table.eof()) {
            recnos.push_back(table.recNo());
            EXPECT_TRUE(table.skip(-1));
            if (walkedInCircles(table, recnos))
                break;
        }
        return recnos;
    }
};

}  // namespace velm::xbase::test
