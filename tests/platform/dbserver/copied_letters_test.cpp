// A text copied from one table into another keeps the letters its table holds or is refused:
// also between tables whose marks name different pages that the program reads by the same
// one (852 and 850), where the bytes stand for other letters.

#include "platform/dbserver/print_mark.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/held_text.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/text_page.h"
#include "support/marked_table.h"
#include "support/temp_folders.h"

#include <string>
#include <string_view>

namespace velm::test {
namespace {

class CopiedLettersTest : public IsolatedFolders {};

// A text read from a table is no typed text: FIELDPUT and RecordWrite::put do not take it, only
// the copy does.
template <class Text>
concept TypedWriteTakes =
    requires(dbs::DbServer& table, const Text& text) { table.FIELDPUT(1, text); } ||
    requires(dbs::DbServer& table, const Text& text) { table.FIELDPUT(std::string_view("NAME"), text); } ||
    requires(dbs::RecordWrite& row, const Text& text) { row.put("NAME", text); };
static_assert(!TypedWriteTakes<dbs::TableText>);
static_assert(TypedWriteTakes<dbs::FieldValue>);

// Each DOS page's letter Windows-1252 lacks, read from a table and written back as read, or
// changed (a mark taken off), keeps the table's byte.
TEST_F(CopiedLettersTest, ATextReadFromATableGoesBackAsRead)
{
    struct Case {
        const char* name;
        unsigned char mark;
        std::string stored;
    };
    const Case cases[] = {{"850", 0x02, "Y\xD5ld\xD5z"}, {"437", 0x01, "Pi \xE3"}, {"852", 0x64, "\x9D\xA2\x64\xAB"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = root() / "TEXTS.DBF";
        makeMarkedTable(file, c.mark, {c.stored + "[X]"});
        {
            dbs::DbServer table(dbs::OpenSpec{file, false, false});
            ASSERT_TRUE(table.GOTOP());
            const dbs::TableText read = dbs::TableText::read(table, "NAME");
            const dbs::TableText withoutMark = read.changedTo(read.text().substr(0, read.text().size() - 3));
            ASSERT_TRUE(table.putCopiedField(table.FIELDPOS("NAME"), withoutMark)) << table.STATUS();
            ASSERT_TRUE(table.COMMIT()) << table.STATUS();
        }
        EXPECT_NE(tableFileBytes(file).find(c.stored + std::string(10 - c.stored.size(), ' ')), std::string::npos);
    }
}

struct CopyCase {
    const char* name;
    unsigned char sourceMark;
    const char* stored;  // the source table's bytes
    unsigned char targetMark;
    const char* refusal;  // the start of the refusal; none: the copy keeps the letters
    const char* written = nullptr;  // the target's bytes where they are not the source's
};

// Every copy either holds the letters the source holds (the target shows them as the source
// does) or is refused naming where the letter is read (table, record, field) and where it
// would go (table, field), the letter as its table holds it and its number, and what would
// stand there; nothing is written then.
TEST_F(CopiedLettersTest, ACopyKeepsTheLettersTheSourceHoldsOrIsRefused)
{
    // The refusals as the box shows them (UTF-8): the letter with the letters of its table.
    const CopyCase cases[] = {
        {"852 into 850", 0x64, "\x9D\xA2\x64\xAB", 0x02,
         "Das Zeichen \xE2\x80\x9E\xC5\x81\xE2\x80\x9C (U+0141) aus Feld NAME von Datensatz 2 der Tabelle "
         "\"FROM.DBF\" kann nicht in Feld NAME der Tabelle \"INTO.DBF\" kopiert werden, die Text im "
         "DOS-Zeichensatz (Codepage 850) speichert; dort st\xC3\xBCnde an seiner Stelle das Zeichen U+00D8. Ersetzen "
         "Sie das Zeichen in der Tabelle \"FROM.DBF\" (etwa \xE2\x80\x9EL\xE2\x80\x9C statt dieses Zeichens) mit "
         "dem Programm, das es gespeichert hat, oder einem dBase-Werkzeug und wiederholen Sie den Vorgang. Es wurde "
         "nichts kopiert."},
        {"852 letters 850 holds alike", 0x64, "Krak\xA2w", 0x02, nullptr},
        {"852 ASCII into 850", 0x64, "Lodz", 0x02, nullptr},
        {"852 into 852", 0x64, "\x9D\xA2\x64\xAB", 0x64, nullptr},
        // 1250 holds the letters of "Łódź" at other bytes: the copy writes those.
        {"852 into 1250", 0x64, "\x9D\xA2\x64\xAB", 0xC8, nullptr, "\xA3\xF3\x64\x9F"},
        {"852 into 1250 without its letter", 0x64, "\xB0", 0xC8,
         "Das Zeichen \xE2\x80\x9E\xE2\x96\x91\xE2\x80\x9C (U+2591) aus Feld NAME von Datensatz 2 der Tabelle "
         "\"FROM.DBF\" kann nicht in Feld NAME der Tabelle \"INTO.DBF\" kopiert werden, die Text in Codepage 1250 "
         "speichert;"},
        {"850 into 852", 0x02, "Y\xD5ld\xD5z", 0x64,
         "Das Zeichen \xE2\x80\x9E\xC4\xB1\xE2\x80\x9C (U+0131) aus Feld NAME von Datensatz 2 der Tabelle "},
        {"1250 into 1252", 0xC8, "\xA3\xF3\x64\x9F", 0x03,
         "Das Zeichen \xE2\x80\x9E\xC5\x81\xE2\x80\x9C (U+0141) aus Feld NAME von Datensatz 2 der Tabelle "},
        {"866 into 850", 0x65, "\x8C\xAE\xE1\xAA\xA2\xA0", 0x02,
         "Das Zeichen \xE2\x80\x9E\xD0\x9C\xE2\x80\x9C (U+041C) aus Feld NAME von Datensatz 2 der Tabelle "},
        // 932 is read by 1252 as 1252 tables are, but its letters are pairs of bytes the
        // program does not know: every byte other than ASCII stands for another letter.
        {"932 into 1252", 0x7B, "\x93\xFA", 0x03,
         "Das Zeichen \xE2\x80\x9E\xE2\x80\x9C\xE2\x80\x9C (U+201C) aus Feld NAME von Datensatz 2 der Tabelle "
         "\"FROM.DBF\" kann nicht in Feld NAME der Tabelle \"INTO.DBF\" kopiert werden, die Text im "
         "Windows-Zeichensatz (Codepage 1252) speichert; dort st\xC3\xBCnde ein anderes Zeichen."},
    };
    const auto sourceFile = dataFolder() / "FROM.DBF";
    const auto targetFile = dataFolder() / "INTO.DBF";
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        makeMarkedTable(sourceFile, c.sourceMark, {"Anna", c.stored});
        dbs::DbServer source(dbs::OpenSpec{sourceFile, true, false});
        ASSERT_TRUE(source.isOpen()) << source.STATUS();
        ASSERT_TRUE(source.GOTO(2));
        const std::string read = rt::RTrim(dbs::asText(source.FIELDGET("NAME")));
        // Both ways a run copies a field: the field itself, and the text read with its source.
        for (const bool sourced : {false, true}) {
            SCOPED_TRACE(sourced ? "text with its source" : "field");
            makeMarkedTable(targetFile, c.targetMark, {});
            {
                dbs::DbServer target(dbs::OpenSpec{targetFile, false, false});
                ASSERT_TRUE(target.APPEND()) << target.STATUS();
                dbs::RecordWrite row(target);
                if (sourced)
                    row.putText("NAME", dbs::sourcedText(source, "NAME"));
                else
                    row.copyFrom("NAME", source, "NAME");
                const rt::Status written = row.commit();
                if (c.refusal) {
                    ASSERT_FALSE(written.ok());
                    const std::string shown = rt::shownUtf8(written.error(), rt::heldTexts(written.failure()));
                    EXPECT_EQ(shown.rfind(c.refusal, 0), 0u) << shown;
                    EXPECT_NE(shown.find("Es wurde nichts kopiert."), std::string::npos);
                } else {
                    ASSERT_TRUE(written.ok()) << written.error();
                    EXPECT_EQ(rt::tableTextToUtf8(rt::RTrim(dbs::asText(target.FIELDGET("NAME"))), target.textPage()),
                              rt::tableTextToUtf8(read, source.textPage()));
                }
            }
            // The table holds the letters as its page's bytes, or none of them.
            EXPECT_EQ(tableFileBytes(targetFile).find(c.written ? c.written : c.stored) != std::string::npos,
                      c.refusal == nullptr);
        }
    }
}

// A print's scratch table takes the mark of the first of its sources whose mark names a page
// the program does not convert (852, passed over a closed or missing source and a table of 850)
// and then shows that table's letters; a scratch table that bears the mark already keeps it
// when it holds records, one that holds records and another mark is refused; no such source
// leaves the scratch table as it is.
TEST_F(CopiedLettersTest, APrintsScratchTableTakesTheMarkOfItsFirstSourceOfAnotherPage)
{
    makeMarkedTable(dataFolder() / "OEM.DBF", 0x02, {"Anna"});
    makeMarkedTable(dataFolder() / "POLE.DBF", 0x64, {"\x9D\xA2\x64\xAB"});
    makeMarkedTable(dataFolder() / "LISTE.DBF", 0x02, {});
    dbs::DbServer oem(dbs::OpenSpec{dataFolder() / "OEM.DBF", true, false});
    dbs::DbServer pole(dbs::OpenSpec{dataFolder() / "POLE.DBF", true, false});
    dbs::DbServer closed(dbs::OpenSpec{dataFolder() / "FEHLT.DBF", true, false});
    ASSERT_TRUE(oem.isOpen() && pole.isOpen());
    EXPECT_EQ(dbs::printMarkOf({&oem}), 0);
    EXPECT_EQ(dbs::printMarkOf({nullptr, &closed, &oem, &pole}), 0x64);

    dbs::DbServer scratch(dbs::OpenSpec{dataFolder() / "LISTE.DBF", false, false});
    ASSERT_TRUE(dbs::takePrintMark(scratch, {&oem}));
    EXPECT_EQ(scratch.codePageMark(), 0x02);
    ASSERT_TRUE(dbs::takePrintMark(scratch, {&oem, &pole}));
    EXPECT_EQ(scratch.codePageMark(), 0x64);
    ASSERT_TRUE(pole.GOTO(1));
    ASSERT_TRUE(scratch.APPEND()) << scratch.STATUS();
    dbs::RecordWrite row(scratch);
    row.putText("NAME", dbs::sourcedText(pole, "NAME"));
    ASSERT_TRUE(row.commit().ok());
    EXPECT_EQ(rt::tableTextToUtf8(rt::RTrim(dbs::asText(scratch.FIELDGET("NAME"))), scratch.textPage()),
              "\xC5\x81\xC3\xB3" "d\xC5\xBA");  // "Łódź"
    EXPECT_TRUE(dbs::takePrintMark(scratch, {&pole}));
    const rt::Status other = dbs::takePrintMark(scratch, {&closed});  // no mark: left as it is
    EXPECT_TRUE(other.ok());
    makeMarkedTable(dataFolder() / "BALT.DBF", 0xC8, {"x"});
    dbs::DbServer balt(dbs::OpenSpec{dataFolder() / "BALT.DBF", true, false});
    const rt::Status refused = dbs::takePrintMark(scratch, {&balt});
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("enth\xE4lt schon Datens\xE4tze"), std::string::npos) << refused.error();
    EXPECT_EQ(scratch.codePageMark(), 0x64);
}

// A text a form read by another table's page (852) and the user changed is taken by a table of
// 850 where both pages hold its letters alike, and refused naming the field and the letter where
// this table would hold another one; the text the field holds now is written back as it stands.
TEST_F(CopiedLettersTest, ATextReadByAnotherTablesPageIsTakenWhereItKeepsItsLetters)
{
    makeMarkedTable(dataFolder() / "OEM.DBF", 0x02, {"Anna"});
    dbs::DbServer table(dbs::OpenSpec{dataFolder() / "OEM.DBF", false, false});
    ASSERT_TRUE(table.GOTO(1));
    const rt::TextPage page852{rt::CodePage::Oem850, 852};
    const auto programText = [](const char* stored) {
        return rt::convert(stored, rt::CodePage::Oem850, rt::CodePage::Windows1252);
    };
    EXPECT_TRUE(table.takesText(1, programText("Krak\xA2w"), "Anna", page852)) << table.STATUS();
    const std::string lodz = programText("\x9D\xA2\x64\xAB");
    EXPECT_TRUE(table.takesText(1, lodz, lodz, page852)) << table.STATUS();
    ASSERT_FALSE(table.takesText(1, lodz, "Anna", page852));
    const std::string shown = rt::shownUtf8(table.STATUS(), rt::heldTexts(table.statusError()));
    EXPECT_EQ(shown.rfind("Das eingegebene Zeichen \xE2\x80\x9E\xC5\x81\xE2\x80\x9C (U+0141)", 0), 0u) << shown;
    EXPECT_NE(shown.find("Feld NAME der Tabelle \"OEM.DBF\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("Es wurde nichts gespeichert."), std::string::npos) << shown;
}

}  // namespace
}  // namespace velm::test
