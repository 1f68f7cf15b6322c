#pragma once
// Fixtures of the report engine tests: a scratch table of participants made by the test
// and templates written beside it, in the test's own folders.

#include "platform/runtime/codepage.h"
#include "platform/runtime/date.h"
#include "platform/runtime/file_system.h"
#include "platform/xbase/table.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velm::report::test {

struct Participant {
    std::string vname;
    std::string nname;  // Windows-1252
    std::string prnum = "1";
    bool passed = true;
};

inline std::vector<Participant> participants(int count)
{
    std::vector<Participant> rows;
    for (int n = 1; n <= count; ++n)
        rows.push_back({"Vorname" + std::to_string(n), "Name" + std::to_string(n), std::to_string((n - 1) / 10 + 1),
                        n % 3 != 0});
    return rows;
}

// A small participant table: PRNUM, VNAME, NNAME, BESTANDEN, DATUM.
inline void makeParticipantTable(const std::filesystem::path& file, const std::vector<Participant>& rows)
{
    const std::vector<xbase::FieldDef> fields = {
        {"PRNUM", 'C', 3, 0}, {"VNAME", 'C', 30, 0}, {"NNAME", 'C', 30, 0}, {"BESTANDEN", 'L', 1, 0},
        {"DATUM", 'D', 8, 0}};
    ASSERT_TRUE(xbase::Table::create(file, fields, true));
    auto table = xbase::Table::open(file, xbase::OpenOptions{.shared = false});
    ASSERT_TRUE(table) << table.error();
    for (const Participant& row : rows) {
        ASSERT_TRUE((*table)->append());
        ASSERT_TRUE((*table)->fieldPut("PRNUM", row.prnum));
        ASSERT_TRUE((*table)->fieldPut("VNAME", row.vname));
        ASSERT_TRUE((*table)->fieldPut("NNAME", row.nname));
        ASSERT_TRUE((*table)->fieldPut("BESTANDEN", row.passed));
        ASSERT_TRUE((*table)->fieldPut("DATUM", *rt::Date::fromYmd(2026, 5, 9)));
    }
    ASSERT_TRUE((*table)->commit());
}

// Writes a template (UTF-8 text) into a file.
inline void writeText(const std::filesystem::path& file, const std::string& utf8)
{
    ASSERT_TRUE(rt::replaceFile(file, utf8));
}

// A participant list: title, one line per record, "Seite n von m" at the foot.
inline std::string listTemplate(const std::string& table)
{
    return "VELMREPORT 1\n"
           "page A4 portrait\n"
           "margins 10 10 10 10\n"
           "table \"" + table + "\"\n"
           "band pageheader height 20\n"
           "text 0 0 190 10 \"Teilnehmerliste\" center size 14 bold\n"
           "band detail height 6\n"
           "field 0 0 60 6 {VNAME}\n"
           "field 60 0 60 6 {NNAME}\n"
           "band pagefooter height 8\n"
           "pagenumber 0 0 190 8 right\n";
}

}  // namespace velm::report::test
