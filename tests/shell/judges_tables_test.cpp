/*
 * Checks how the judges' table RICHTER.DBF is opened, recognised as old and migrated, using real
 * table files in the isolated data folder of the fixture. Most tests write a table with a chosen
 * layout, call the shell function under test and read the outcome back through a DbServer or from
 * the raw bytes of the file. The migration tests start from a hand-written older layout, and the
 * tests of the search name delete the index first, because opening the table without one refills
 * SUCHNAME. The clubs' table is only checked for being created with its fields and orders.
 */
#include "shell/judges_tables.h"
#include "data/richterdb.h"
#include "data/text_helpers.h"
#include "data/ve.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "older_tables.h"
#include "startup_check_support.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

// The qualifications stand here in QUAL1 to QUAL3, SUCHNAME is absent, and ALTFELD is an extra
// column. The order of the fields matters: a test below changes NAME through its index 4.
dbs::TableLayout oldJudgesLayout()
{
    return {"RICHTER.DBF",
            {{"PNR", 'C', 7, 0},
             {"Ri", 'C', 1, 0},
             {"PC", 'C', 1, 0},
             {"NF", 'C', 3, 0},
             {"NAME", 'C', 60, 0},
             {"NNAME", 'C', 25, 0},
             {"VNAME", 'C', 25, 0},
             {"QUAL1", 'C', 50, 0},
             {"QUAL2", 'C', 50, 0},
             {"QUAL3", 'C', 50, 0},
             {"ALTFELD", 'C', 10, 0}},
            {{"PNR", "PNR"}}};
}

class JudgesTables : public IsolatedFolders {
protected:
    fs::path judges() const { return dataFolder() / "RICHTER.DBF"; }
    // Character fields are padded with blanks to their full width, so the trailing ones are cut
    // before comparing; leading blanks would still show.
    std::string text(const dbs::DbServer& server, const char* field) const
    {
        return rt::RTrim(dbs::asText(server.FIELDGET(field)));
    }
};

TEST_F(JudgesTables, BothTablesAreCreatedWithTheirLayoutAndTags)
{
    // The folder holds no table yet, so opening has to create it together with its index.
    auto judgesTable = shell::OPENRICHTER(dataFolder());
    ASSERT_TRUE(judgesTable) << judgesTable.error();
    EXPECT_EQ((*judgesTable)->DBSTRUCT().size(), data::RICHTERDB::LAYOUT().fields.size());
    EXPECT_EQ((*judgesTable)->ORDERCOUNT(), 4);
    EXPECT_EQ((*judgesTable)->ORDERNAME(), "PNR");
    EXPECT_TRUE((*judgesTable)->isShared());
    auto clubs = shell::OPENVEREIN(dataFolder());
    ASSERT_TRUE(clubs) << clubs.error();
    EXPECT_EQ((*clubs)->FCOUNT(), 9);
    EXPECT_EQ((*clubs)->ORDERCOUNT(), 2);
    EXPECT_EQ((*clubs)->ORDERNAME(), "NAM");
}

TEST_F(JudgesTables, MissingIndexIsBuiltAfterTheSearchNamesAreRecomputed)
{
    // SUCHNAME starts with a stale value and the surname has blanks around it, so the expected
    // result can only come from a fresh computation.
    writeTable(judges(), data::RICHTERDB::LAYOUT(),
               {{{"PNR", "0000001"}, {"NNAME", " M\xFCller "}, {"VNAME", "Hans"}, {"SUCHNAME", "ALT"}}});
    ASSERT_TRUE(dbs::deleteIndexFile(judges()).ok());
    auto table = shell::OPENRICHTER(dataFolder());
    ASSERT_TRUE(table) << table.error();
    EXPECT_EQ((*table)->ORDERCOUNT(), 4);
    // The blanks go, \xFC (ü) becomes UE and the first name follows: " Müller " and "Hans" give
    // MUELLERHANS.
    EXPECT_EQ(text(**table, "SUCHNAME"), "MUELLERHANS");
}

TEST_F(JudgesTables, CurrentLayoutIsNotOldAndOlderLayoutsAre)
{
    writeTable(judges(), data::RICHTERDB::LAYOUT(), {});
    EXPECT_FALSE(shell::judgesTableIsOld(dataFolder()));
    writeTable(judges(), oldJudgesLayout(), {});
    EXPECT_TRUE(shell::judgesTableIsOld(dataFolder()));
    // A wider NAME alone does not make the table current, as the rest of the layout is still the
    // old one.
    dbs::TableLayout longNameNoMail = oldJudgesLayout();
    longNameNoMail.fields[4].length = 166;
    writeTable(judges(), longNameNoMail, {});
    EXPECT_TRUE(shell::judgesTableIsOld(dataFolder()));
}

TEST_F(JudgesTables, MigrationMapsQualificationsSetsTheNationAndDropsDeletedRecords)
{
    // The final {1} marks the record at index 1, counted from zero, as deleted: 0000002 must
    // vanish while 0000001 and 0000003 stay.
    writeTable(
        judges(), oldJudgesLayout(),
        {{{"PNR", "0000001"},
          {"NAME", "Meier, J\xF6rg"},
          {"NNAME", "Meier"},
          {"VNAME", "J\xF6rg"},
          {"QUAL1", "Dressur"},
          {"ALTFELD", "weg"}},
         {{"PNR", "0000002"}, {"NAME", "Geloescht"}},
         {{"PNR", "0000003"}, {"NAME", "Smith"}, {"NF", "GBR"}, {"QUAL2", "Spring"}, {"QUAL3", "Tech"}}},
        {1});
    // Read before the migration, since the new table takes over the same path.
    const std::string oldTable = fileBytes(judges());
    auto migrated = shell::migrateJudgesTable(dataFolder());
    ASSERT_TRUE(migrated) << migrated.error();
    EXPECT_EQ(migrated->records, 2u);
    EXPECT_FALSE(shell::judgesTableIsOld(dataFolder()));
    EXPECT_TRUE(dbs::findFile(dbs::indexPathFor(judges())).has_value());

    dbs::DbServer table(dbs::OpenSpec{judges()});
    ASSERT_TRUE(table.isOpen());
    EXPECT_EQ(table.LASTREC(), 2u);
    EXPECT_EQ(table.ORDERCOUNT(), 4);
    // Order 0 is the physical record order, so the checks also show that the surviving records
    // keep their sequence.
    table.SETORDER(0);
    table.GOTOP();
    EXPECT_EQ(text(table, "PNR"), "0000001");
    EXPECT_EQ(text(table, "R_QUAL"), "Dressur");
    EXPECT_EQ(text(table, "PC_QUAL"), "");
    EXPECT_EQ(text(table, "TD_QUAL"), "");
    // The old record had no NF, so the migration fills in GER; the GBR of the other record is
    // kept.
    EXPECT_EQ(text(table, "NF"), "GER");
    EXPECT_EQ(text(table, "NNAME"), "Meier");
    // Surname and first name, as for every other judge (not the old NAME field).
    EXPECT_EQ(text(table, "SUCHNAME"), "MEIERJOERG");
    table.SKIP(1);
    EXPECT_EQ(text(table, "PNR"), "0000003");
    EXPECT_EQ(text(table, "NF"), "GBR");
    EXPECT_EQ(text(table, "PC_QUAL"), "Spring");
    EXPECT_EQ(text(table, "TD_QUAL"), "Tech");

    // The old table stays beside the new one, byte for byte; nothing else is left behind.
    EXPECT_EQ(migrated->backups, std::vector<fs::path>{dataFolder() / "RICHTER.DBF.1.bak"});
    EXPECT_TRUE(fileBytes(dataFolder() / "RICHTER.DBF.1.bak") == oldTable);
    // A leftover work file such as RICHTER~NEU.DBF would fail here. Names are compared in
    // capitals, so their case on disk does not matter.
    for (const auto& entry : fs::directory_iterator(dataFolder())) {
        const std::string name = rt::Upper(entry.path().filename().string());
        EXPECT_TRUE(name == "RICHTER.DBF" || name == "RICHTER.CDX" || name == "RICHTER.DBF.1.BAK") << name;
    }
}

// Names another program stored with characters Velm reads as ones Windows-1252 lacks (its
// "\xB0", read as "\x80"; the dotless i 0xD5, read as "\x98") are copied by the migration as
// they stand, never refused: neither stops at every start over a text no one typed here. The
// search-name refill gives their plain letters, so that the judge is found by "YILDIZ"; a
// character without a plain letter stands as "?".
TEST_F(JudgesTables, AnotherProgramsCharacterInANameIsCopiedAsItStands)
{
    writeTable(judges(), oldJudgesLayout(),
               {{{"PNR", "0000001"}, {"NAME", "Kurs#"}, {"NNAME", "Kurs#"}, {"VNAME", "Anna"}},
                {{"PNR", "0000002"}, {"NAME", "Ali Y%ld%z"}, {"NNAME", "Y%ld%z"}, {"VNAME", "Ali"}}});
    // The foreign bytes are put straight into the file, past any conversion on writing. Each
    // placeholder is one byte, like its replacement, so field widths and record offsets stay
    // intact.
    std::string raw = fileBytes(judges());
    std::replace(raw.begin(), raw.end(), '#', '\xB0');
    std::replace(raw.begin(), raw.end(), '%', '\xD5');
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the migration opens the table.
    std::ofstream(judges(), std::ios::binary) << raw;
    auto migrated = shell::migrateJudgesTable(dataFolder());
    ASSERT_TRUE(migrated) << migrated.error();
    // Without its index the table gets its search names refilled on the next opening.
    ASSERT_TRUE(dbs::deleteIndexFile(judges()).ok());
    {
        auto table = shell::OPENRICHTER(dataFolder());
        ASSERT_TRUE(table) << table.error();
        EXPECT_EQ(text(**table, "NNAME"), "Kurs\x80");
        EXPECT_EQ(text(**table, "SUCHNAME"), "KURS?ANNA");
        (*table)->SKIP(1);
        EXPECT_EQ(text(**table, "SUCHNAME"), "YILDIZALI");
        (*table)->SETORDER("NAM");
        // The key holds only the surname, so the seek has to match the beginning of YILDIZALI.
        EXPECT_TRUE((*table)->SEEK(dbs::FieldValue(data::MAKESUCHNAME("Yildiz"))));
        EXPECT_EQ(text(**table, "PNR"), "0000002");
    }
    // The table was closed at the end of the block above. On disk the original bytes \xB0 and \xD5
    // must remain, although Velm reads them as other characters.
    const std::string bytes = fileBytes(judges());
    EXPECT_NE(bytes.find("Kurs\xB0"), std::string::npos);
    EXPECT_NE(bytes.find("Y\xD5ld\xD5z"), std::string::npos);
}

TEST_F(JudgesTables, MigrationOfATableInUseChangesNothing)
{
    writeTable(judges(), oldJudgesLayout(), {{{"PNR", "0000001"}, {"NAME", "Meier"}}});
    const auto sizeBefore = fs::file_size(judges());
    // The holder keeps the table open during the migration, which must then fail; it is closed
    // before the table is examined again.
    dbs::DbServer holder(dbs::OpenSpec{judges()});
    ASSERT_TRUE(holder.isOpen());
    auto migrated = shell::migrateJudgesTable(dataFolder());
    EXPECT_FALSE(migrated);
    holder.CLOSE();
    EXPECT_TRUE(shell::judgesTableIsOld(dataFolder()));
    EXPECT_EQ(fs::file_size(judges()), sizeBefore);
    EXPECT_FALSE(dbs::findFile(dataFolder() / "RICHTER~NEU.DBF").has_value());
}

}  // namespace
}  // namespace velm::test
