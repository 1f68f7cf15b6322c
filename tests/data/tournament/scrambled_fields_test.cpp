// Scrambled fields: the event settings' bank fields always, the master files' address
// fields on the record's marker CRY.

#include "data/tournament/scrambled_fields.h"
#include "data/scrambler.h"
#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

namespace velm::data::tournament {
namespace {

class Scrambled : public ::testing::Test {
protected:
    dbs::DbServer& open(const char* className)
    {
        const TournamentTable* table = findTable(className);
        EXPECT_TRUE(createFromLayout(*table, folder_.path(), ""));
        server_ = std::make_unique<dbs::DbServer>(dbs::OpenSpec{*pathIn(*table, folder_.path(), "")});
        EXPECT_TRUE(server_->isOpen()) << server_->STATUS();
        EXPECT_TRUE(server_->APPEND());
        return *server_;
    }

    std::string stored(std::string_view field) const { return dbs::asText(server_->FIELDGET(field)); }

    test::TempDir folder_;
    std::unique_ptr<dbs::DbServer> server_;
};

TEST_F(Scrambled, EventBankFieldsRoundTripEveryByteAndAreNotStoredInClear)
{
    dbs::DbServer& va = open("VA");
    // Letters the table's page holds, whose scrambled bytes are other characters.
    const std::string bank = "\xC4\xD6\xDC\xE4\xF6\xFC\xDF\xE9\xF1";
    ASSERT_TRUE(writeScrambled(va, "VABANK", "  " + bank + " "));
    ASSERT_TRUE(writeScrambled(va, "VABLZ", "37050198"));
    ASSERT_TRUE(va.COMMIT());
    va.GOTOP();
    EXPECT_EQ(readScrambled(va, "VABANK"), bank);
    EXPECT_EQ(readScrambled(va, "VABLZ"), "37050198");
    EXPECT_EQ(stored("VABLZ").find("37050198"), std::string::npos);
    EXPECT_EQ(readScrambled(va, "VAKONTO"), "");  // an empty field reads empty
}

// The clear text is checked for the table's code page (850) before it is scrambled, as a
// plain field's text is: a character the page lacks is refused naming it, the field and the
// table, and nothing is written; a text the field holds already is written back as it stands.
TEST_F(Scrambled, TheClearTextIsCheckedForTheTablesPageBeforeItIsScrambled)
{
    dbs::DbServer& va = open("VA");
    ASSERT_EQ(va.codePage(), rt::CodePage::Oem850);
    const std::string before = stored("VABANK");
    for (const char* refused : {"\x8Aumperk", "Bank \x80", "\x84Nord\x93"}) {
        SCOPED_TRACE(refused);
        const rt::Status written = writeScrambled(va, "VABANK", refused);
        ASSERT_FALSE(written.ok());
        EXPECT_TRUE(rt::isMissingCharacterRefusal(written.failure())) << written.error();
        EXPECT_NE(written.error().find("Das Feld VABANK der Tabelle"), std::string::npos) << written.error();
        EXPECT_EQ(stored("VABANK"), before);
    }
    // Another program's character, read back as this one, goes back as it stands.
    ASSERT_TRUE(va.putCopiedField(va.FIELDPOS("VABANK"), dbs::FieldValue(ENCODESTR("\x8Aumperk"))));
    EXPECT_TRUE(writeScrambled(va, "VABANK", "\x8Aumperk"));
    EXPECT_TRUE(writeScrambled(va, "VABANK", "M\xFCnster \xE4\xF6\xDF"));
    ASSERT_TRUE(va.COMMIT());
    EXPECT_EQ(readScrambled(va, "VABANK"), "M\xFCnster \xE4\xF6\xDF");
}

// Another program's letter Windows-1252 lacks (the dotless i, 0xD5 in a code-page-850 table,
// read as its stand-in) keeps its byte in the scrambled form: a text read by the table's page
// is stored so, and the first marked write of a master record stores such a letter of the
// record's other address fields scrambled as the table holds it, where it refused them before.
TEST_F(Scrambled, ALetterOfTheTablesPageIsStoredScrambledAsTheTableHoldsIt)
{
    const std::string yildiz = rt::convert("Y\xD5ld\xD5z", rt::CodePage::Oem850, rt::CodePage::Windows1252);
    const struct {
        const char* table;
        const char* field;  // written with the text read by the table's page
        const char* other;  // holds the text unscrambled, unmarked, or none
        std::span<const std::string_view> marked;
    } cases[] = {{"VA", "VABANK", nullptr, {}},
                 {"PFERD", "ZORT", "BPLZ", kHorseMarkedFields},
                 {"REITER", "PLZ", "ORT", kRiderMarkedFields}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        dbs::DbServer& table = open(c.table);
        ASSERT_EQ(table.codePage(), rt::CodePage::Oem850);
        rt::Status written;
        if (c.other) {
            ASSERT_TRUE(table.putCopiedField(table.FIELDPOS(c.other), dbs::FieldValue(yildiz)));
            written = writeOnMarker(table, c.field, yildiz, c.marked, table.textPage());
        } else {
            written = writeScrambled(table, c.field, yildiz, table.textPage());
        }
        ASSERT_TRUE(written.ok()) << written.error();
        ASSERT_TRUE(table.COMMIT());
        table.GOTOP();
        for (const char* field : {c.field, c.other}) {
            if (!field)
                continue;
            SCOPED_TRACE(field);
            // "Yildiz" shifted down by the key's digits 7 1 8 2 8 1, the dotless i's byte kept.
            EXPECT_EQ(rt::RTrim(table.storedField(table.FIELDPOS(field))).substr(0, 6),
                      rt::convert("R\xD5" "db\xD5y", rt::CodePage::Oem850, rt::CodePage::Windows1252));
            EXPECT_EQ(c.other ? readOnMarker(table, field) : readScrambled(table, field), yildiz);
        }
    }
}

TEST_F(Scrambled, AnUnmarkedRecordReadsAsStoredAndTheFirstWriteMarksAndMendsIt)
{
    dbs::DbServer& horse = open("PFERD");
    EXPECT_TRUE(horse.FIELDPUT("BORT", dbs::FieldValue(std::string("Warendorf"))));
    EXPECT_TRUE(horse.FIELDPUT("BPLZ", dbs::FieldValue(std::string("48231"))));
    EXPECT_TRUE(horse.FIELDPUT("B1ORT", dbs::FieldValue(std::string("Verden"))));
    EXPECT_EQ(readOnMarker(horse, "BORT"), "Warendorf" + std::string(35 - 9, ' '));  // with its blanks

    ASSERT_TRUE(writeOnMarker(horse, "ZORT", "  M\xFCnster ", kHorseMarkedFields));
    ASSERT_TRUE(horse.COMMIT());
    horse.GOTOP();
    EXPECT_EQ(stored("CRY"), "*");
    EXPECT_EQ(readOnMarker(horse, "ZORT"), "M\xFCnster");
    // The fields written plain before the marker was set read back whole, not garbled.
    EXPECT_EQ(readOnMarker(horse, "BORT"), "Warendorf");
    EXPECT_EQ(readOnMarker(horse, "BPLZ"), "48231");
    EXPECT_EQ(readOnMarker(horse, "ZPLZ"), "");
    EXPECT_NE(stored("BORT").substr(0, 9), "Warendorf");
    // Fields outside the marked set stay plain.
    EXPECT_EQ(dbs::asText(horse.FIELDGET("B1ORT")).substr(0, 6), "Verden");
}

TEST_F(Scrambled, ARiderWriteScramblesOnlyTheAddressOnTheMarker)
{
    dbs::DbServer& rider = open("REITER");
    EXPECT_TRUE(rider.FIELDPUT("BLZ", dbs::FieldValue(std::string("37050198"))));
    ASSERT_TRUE(writeOnMarker(rider, "ORT", "K\xF6ln", kRiderMarkedFields));
    ASSERT_TRUE(writeOnMarker(rider, "PLZ", "50667", kRiderMarkedFields));  // already marked
    ASSERT_TRUE(rider.COMMIT());
    rider.GOTOP();
    EXPECT_EQ(readOnMarker(rider, "ORT"), "K\xF6ln");
    EXPECT_EQ(readOnMarker(rider, "PLZ"), "50667");
    EXPECT_EQ(readOnMarker(rider, "STRA"), "");
    EXPECT_EQ(stored("BLZ"), "37050198");
}

}  // namespace
}  // namespace velm::data::tournament
