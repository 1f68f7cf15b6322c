// The nations table comes with the installation: it is only read, never created, and a
// missing or damaged file leaves the judge dialog's list with its "---" entry alone.

#include "data/natfei.h"
#include "platform/dbserver/table_files.h"
#include "platform/dbserver/table_layout.h"
#include "server_fixture.h"

#include <fstream>

namespace velm::test {
namespace {

// Checks that nationList puts its "---" entry first, skips deleted rows and falls back to that
// entry alone when it finds nothing to read. writeNations creates the table itself, since opening
// the server does not, and then fills it through the server.
class NationsTable : public ServerTest {
protected:
    // "NF.DBF" with a wider name field than the server describes, as installations ship it.
    void writeNations(std::initializer_list<std::pair<const char*, const char*>> nations,
                      int deletedRecord = 0)
    {
        static const dbs::TableLayout layout{
            "NF.DBF", {{"NAT_TXT", 'C', 60, 0}, {"NAT_CODE", 'C', 3, 0}, {"NAT_IOC", 'C', 3, 0}}, {}};
        ASSERT_TRUE(dbs::ensureTable(dataFolder() / "NF.DBF", layout));
        data::NATFEI table(host);
        ASSERT_TRUE(table.isOpen()) << table.STATUS();
        for (const auto& [text, code] : nations) {
            ASSERT_TRUE(table.APPEND());
            EXPECT_TRUE(table.NAT_TXT(text));
            EXPECT_TRUE(table.NAT_CODE(code));
        }
        // Record numbers count from 1, so 0 means that no row is deleted.
        if (deletedRecord > 0) {
            // After appending, the server stands on the last row, so it must move before it locks
            // and deletes.
            table.GOTO(deletedRecord);
            ASSERT_TRUE(table.RLOCK());
            ASSERT_TRUE(table.DELETE());
        }
        EXPECT_TRUE(table.UNLOCK());
    }
};

TEST_F(NationsTable, ListStartsWithTheBlankNationAndKeepsCodesAsStored)
{
    // Row 4 is deleted, which leaves three nations and the blank one. Texts come back trimmed, but
    // "AU" fills its three-character field as "AU ".
    writeNations({{"  Deutschland ", "GER"}, {"", "AU"}, {"Frankreich", "FRA"}, {"Gel\xF6scht", "XXX"}}, 4);
    const auto items = data::nationList(host);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "---");
    EXPECT_EQ(items[0].code, "   ");
    EXPECT_EQ(items[1].text, "Deutschland");
    EXPECT_EQ(items[1].code, "GER");
    EXPECT_EQ(items[2].text, "");
    EXPECT_EQ(items[2].code, "AU ");
    EXPECT_EQ(items[3].code, "FRA");
}

TEST_F(NationsTable, MissingOrUnreadableTableGivesTheBlankNationAloneAndIsNotCreated)
{
    std::filesystem::create_directories(dataFolder());
    auto items = data::nationList(host);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "---");
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "NF.DBF"));

    {
        // The block closes the stream, so the bytes are on disk before the table is read.
        std::ofstream damaged(dataFolder() / "NF.DBF", std::ios::binary);
        damaged << "not a table";
    }
    items = data::nationList(host);
    EXPECT_EQ(items.size(), 1u);
    EXPECT_EQ(fileBytes(dataFolder() / "NF.DBF"), "not a table");
}

TEST_F(NationsTable, EmptyOrAllDeletedTableGivesTheBlankNationAlone)
{
    writeNations({{"Deutschland", "GER"}}, 1);
    EXPECT_EQ(data::nationList(host).size(), 1u);
}

}  // namespace
}  // namespace velm::test
