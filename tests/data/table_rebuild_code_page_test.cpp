// A rebuilt table keeps the code page of the table it replaces, whatever page its layout
// names: a table another program or release marked Windows-1252, 437 or 852 keeps its mark,
// and every letter it holds keeps its byte ("€" of a Windows-1252 table, which code page 850
// lacks, the "π" of a 437 table, the "Ł" of an 852 table).

#include "data/table_rebuild.h"
#include "platform/dbserver/table_files.h"
#include "support/another_programs_letters.h"
#include "support/marked_table.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace velm::data::code_page_test {
namespace {

namespace fs = std::filesystem;

TEST(TableRebuildCodePage, TheNewTableKeepsTheOldOnesCodePageAndEveryLetterItsByte)
{
    struct Case {
        const char* what;
        unsigned char mark;
        std::string stored;  // NAME's bytes as the file holds them
    };
    const Case cases[] = {
        {"Windows-1252, a euro sign", 0x03, "5 \x80"},
        {"Windows-1252 of another driver's mark", 0x57, "\x84" "Gut\x93"},
        {"437, a pi", 0x01, "\xE3r\xB2"},
        {"852, L with stroke", 0x64, "\x9D\xA2" "d\xAB"},
        {"850, a dotless i", 0x02, "Y\xD5ld\xD5z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir folder;
        const fs::path table = folder.path() / "LISTE.DBF";
        test::makeMarkedTable(table, c.mark, {c.stored});
        // The layout widens NAME and adds a memo field, in the program's own code page 850.
        const dbs::TableLayout layout{"LISTE.DBF", {{"NAME", 'C', 20, 0}, {"TEXT", 'M', 10, 0}}, {}};
        ASSERT_EQ(layout.codePage, dbs::TableCodePage::Oem);
        const auto rebuilt = rebuildTable(RebuildRequest{table, &layout, {}, {}});
        ASSERT_TRUE(rebuilt) << rebuilt.error();
        const std::string raw = test::tableFileBytes(table);
        const unsigned char kept = c.mark == 0x57 ? 0x03 : c.mark;  // the same page under its own mark
        EXPECT_EQ(static_cast<unsigned char>(raw[29]), kept);
        EXPECT_NE(raw.find(c.stored + std::string(20 - c.stored.size(), ' ')), std::string::npos)
            << "NAME's bytes changed";
    }
}

}  // namespace
}  // namespace velm::data::code_page_test
