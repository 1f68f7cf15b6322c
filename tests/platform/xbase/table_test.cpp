// DBF tables: creation, field types, navigation, deleted records, memos.

#include "table_fixture.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace velm::xbase::test {
namespace {

const std::vector<FieldDef> kAllTypes = {
    {"NAME", 'C', 20, 0}, {"LONGTEXT", 'C', 300, 0}, {"AMOUNT", 'N', 10, 2}, {"COUNT", 'N', 5, 0},
    {"RATE", 'F', 12, 4}, {"BORN", 'D', 8, 0},       {"ACTIVE", 'L', 1, 0},  {"NOTES", 'M', 10, 0},
};

TEST_F(TableTest, CreatesFileLayoutOtherEnginesExpect)
{
    create("LAYOUT.DBF", kAllTypes, true);
    const std::string bytes = readFile(file("LAYOUT.DBF"));
    ASSERT_GE(bytes.size(), 32u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xF5);   // FoxPro with FPT memo
    EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0x03);  // ANSI mark
    const std::size_t headerLength =
        static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
    EXPECT_EQ(headerLength, 32u + 32u * kAllTypes.size() + 2u);
    EXPECT_EQ(bytes[32 + 32 * kAllTypes.size()], '\x0D');
    EXPECT_EQ(bytes.size(), headerLength + 1);  // header + 0x1A
    EXPECT_EQ(bytes.back(), '\x1A');
    // The 300-byte text field keeps its high length byte in the decimals position.
    EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 32 + 16]), 300 % 256);
    EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 32 + 17]), 300 / 256);
    EXPECT_TRUE(std::filesystem::exists(file("LAYOUT.FPT")));

    create("PLAIN.DBF", {{"A", 'C', 1, 0}}, false);
    const std::string plain = readFile(file("PLAIN.DBF"));
    EXPECT_EQ(static_cast<unsigned char>(plain[0]), 0x03);
    EXPECT_EQ(static_cast<unsigned char>(plain[29]), 0x02);  // OEM 850
    EXPECT_FALSE(std::filesystem::exists(file("PLAIN.FPT")));
}

TEST_F(TableTest, RefusesImpossibleFieldLists)
{
    const std::vector<std::vector<FieldDef>> bad = {
        {},
        {{"", 'C', 5, 0}},
        {{"ELEVENCHARS", 'C', 5, 0}},
        {{"A", 'C', 0, 0}},
        {{"A", 'N', 21, 0}},
        {{"A", 'N', 5, 4}},
        {{"A", 'X', 5, 0}},
        {{"A", 'C', 5, 0}, {"a", 'C', 5, 0}},
        {{"A", 'C', 65535, 0}, {"B", 'C', 10, 0}},
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        auto status = Table::create(file("BAD.DBF"), bad[i], true);
        EXPECT_FALSE(status) << "case " << i;
    }
}

TEST_F(TableTest, EveryFieldTypeRoundTrips)
{
    for (const bool ansi : {true, false}) {
        SCOPED_TRACE(ansi ? "ANSI" : "OEM");
        create("TYPES.DBF", kAllTypes, ansi);
        const auto born = *rt::Date::fromYmd(1987, 6, 5);
        const std::string longText = std::string(290, 'x') + "END";
        {
            auto table = open("TYPES.DBF");
            ASSERT_TRUE(table);
            appendRows(*table, {
                                   {std::string("M\xFCller"), longText, 1234.5, -42.0, 3.14159, born, true,
                                    std::string("first memo")},
                                   {std::string("Short"), std::string(), -0.004, 99999.0, 0.0, rt::Date(),
                                    false, std::string()},
                               });
        }
        auto table = open("TYPES.DBF");
        ASSERT_TRUE(table);
        EXPECT_EQ(table->lastRec(), 2u);
        ASSERT_TRUE(table->goTo(1));
        EXPECT_EQ(text(table->fieldGet("name")), "M\xFCller              ");
        EXPECT_EQ(trimmed(table->fieldGet("LONGTEXT")), longText);
        EXPECT_EQ(text(table->fieldGet("LONGTEXT")).size(), 300u);
        EXPECT_DOUBLE_EQ(number(table->fieldGet("AMOUNT")), 1234.5);
        EXPECT_DOUBLE_EQ(number(table->fieldGet("COUNT")), -42.0);
        EXPECT_DOUBLE_EQ(number(table->fieldGet("RATE")), 3.1416);
        EXPECT_EQ(std::get<rt::Date>(table->fieldGet("BORN")), born);
        EXPECT_TRUE(std::get<bool>(table->fieldGet("ACTIVE")));
        EXPECT_EQ(text(table->fieldGet("NOTES")), "first memo");
        ASSERT_TRUE(table->goTo(2));
        EXPECT_DOUBLE_EQ(number(table->fieldGet("AMOUNT")), 0.0);  // -0.004 rounds to 0.00
        EXPECT_DOUBLE_EQ(number(table->fieldGet("COUNT")), 99999.0);
        EXPECT_TRUE(std::get<rt::Date>(table->fieldGet("BORN")).empty());
        EXPECT_FALSE(std::get<bool>(table->fieldGet("ACTIVE")));
        EXPECT_EQ(text(table->fieldGet("NOTES")), "");
        EXPECT_EQ(text(table->fieldGet("LONGTEXT")), std::string(300, ' '));
        table.reset();
        std::filesystem::remove(file("TYPES.DBF"));
    }
}

TEST_F(TableTest, StoredFormsOfNumbersTextsAndOverflow)
{
    create("FORMS.DBF", {{"T", 'C', 4, 0}, {"N", 'N', 6, 2}, {"D", 'D', 8, 0}, {"L", 'L', 1, 0}});
    auto table = open("FORMS.DBF");
    ASSERT_TRUE(table);
    struct Case {
        FieldValue t, n;
        const char* stored;  // record bytes after the deletion flag
    };
    const Case cases[] = {
        {std::string("abcdef"), 1.005, "abcd  1.01"},  // text cut, half rounded away from zero
        {std::string("ab"), -1.5, "ab   -1.50"},
        {std::string(""), 1000.0, "    ******"},  // 1000.00 needs 7 places
        {std::string("x"), 999.994, "x   999.99"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(table->append());
        ASSERT_TRUE(table->fieldPut(1, c.t));
        ASSERT_TRUE(table->fieldPut(2, c.n));
        ASSERT_TRUE(table->fieldPut(3, *rt::Date::fromYmd(2026, 1, 2)));
        ASSERT_TRUE(table->fieldPut(4, true));
        ASSERT_TRUE(table->flush());
        const auto stored = table->storedRecord();
        if (std::get<double>(c.n) == 1000.0) {
            EXPECT_EQ(stored.substr(5, 6), "******");
        } else {
            EXPECT_EQ(stored.substr(1, 10), std::string(c.stored).substr(0, 10));
        }
        EXPECT_EQ(stored.substr(11, 9), "20260102T");
    }
    // A value of the wrong kind is refused with a message naming the field.
    auto refused = table->fieldPut("D", std::string("x"));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("\"D\""), std::string::npos);
    EXPECT_FALSE(table->fieldPut("NOSUCH", 1.0));
}

TEST_F(TableTest, OemTablesStoreCodePage850AndReadBackWindows1252)
{
    const std::string german = "\xC4\xD6\xDC\xE4\xF6\xFC\xDF";  // ÄÖÜäöüß in Windows-1252
    for (const bool ansi : {true, false}) {
        SCOPED_TRACE(ansi ? "ANSI" : "OEM");
        create("GERMAN.DBF", {{"NAME", 'C', 10, 0}, {"MEMO", 'M', 10, 0}}, ansi);
        {
            auto table = open("GERMAN.DBF");
            ASSERT_TRUE(table);
            appendRows(*table, {{german, german}});
        }
        const std::string raw = readFile(file("GERMAN.DBF"));
        const std::string expected =
            ansi ? german : rt::convert(german, rt::CodePage::Windows1252, rt::CodePage::Oem850);
        EXPECT_NE(raw.find(expected), std::string::npos);
        EXPECT_NE(readFile(file("GERMAN.FPT")).find(expected), std::string::npos);
        auto table = open("GERMAN.DBF");
        ASSERT_TRUE(table);
        EXPECT_EQ(table->isAnsi(), ansi);
        ASSERT_TRUE(table->goTop());
        EXPECT_EQ(trimmed(table->fieldGet("NAME")), german);
        EXPECT_EQ(text(table->fieldGet("MEMO")), german);
        table.reset();
        std::filesystem::remove(file("GERMAN.DBF"));
    }
}

// A table whose mark names a code page the program does not convert (852, 866, 1250, ...)
// still opens and takes text by the letters of that page: each letter the page holds goes in
// as that page's byte ("ü" of a table marked 852 as 0x81, "Š" as 0xE6), and a text with a
// letter the page lacks is refused naming the letter, the field, the table and the page,
// nothing of it written. A mark whose page's letters the program does not know takes ASCII
// only and names its mark. A text the field holds already goes back as it stands. Its text
// shows in the page the mark names.
TEST_F(TableTest, ATableOfAnUnconvertedCodePageTakesTheLettersOfItsPage)
{
    const struct {
        unsigned char mark;
        bool ansi;          // created as
        const char* typed;  // Windows-1252
        const char* stored; // the page's bytes; nullptr: refused
        char refused;       // the letter the refusal names
        const char* named;  // what the refusal names of the page
        rt::TextPage shown;
    } cases[] = {
        {0x64, false, "M\xFCller \x8Aumperk", "M\x81ller \xE6umperk", 0, nullptr, {rt::CodePage::Oem850, 852}},
        {0x64, false, "Mu\xF1oz", nullptr, '\xF1', "Codepage 852", {rt::CodePage::Oem850, 852}},
        {0x65, false, "M\xFCller", nullptr, '\xFC', "Codepage 866", {rt::CodePage::Oem850, 866}},
        {0xC8, true, "M\xFCller \x8Aumperk", "M\xFCller \x8Aumperk", 0, nullptr, {rt::CodePage::Windows1252, 1250}},
        {0xC8, true, "\x80 \xE0", nullptr, '\xE0', "Codepage 1250", {rt::CodePage::Windows1252, 1250}},
        {0x7F, true, "M\xFCller", nullptr, '\xFC', "unbekannten Zeichensatz (Kennung 0x7F", rt::CodePage::Windows1252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mark) + " " + c.typed);
        create("FREMD.DBF", {{"NAME", 'C', 20, 0}}, c.ansi);
        std::string raw = readFile(file("FREMD.DBF"));
        raw[29] = static_cast<char>(c.mark);  // as another program marks its table
        writeFile(file("FREMD.DBF"), raw);
        {
            auto table = open("FREMD.DBF");
            ASSERT_TRUE(table);
            EXPECT_EQ(table->header().textPage(), c.shown);
            appendRows(*table, {{std::string("Plain")}});
            ASSERT_TRUE(table->goTop());
            const auto put = table->fieldPut("NAME", std::string(c.typed));
            if (c.stored) {
                ASSERT_TRUE(put) << put.error();
                // The text the field holds goes back as it stands.
                const std::string held = text(table->fieldGet("NAME"));
                ASSERT_TRUE(table->fieldPut("NAME", held));
            } else {
                ASSERT_FALSE(put);
                EXPECT_TRUE(rt::isMissingCharacterRefusal(put.failure()));
                for (const std::string& named : {"\x84" + std::string(1, c.refused) + "\x93",
                                                std::string("NAME"), std::string("FREMD.DBF"), std::string(c.named)})
                    EXPECT_NE(put.error().find(named), std::string::npos) << named << " in " << put.error();
                EXPECT_EQ(rt::RTrim(text(table->fieldGet("NAME"))), "Plain");
            }
            ASSERT_TRUE(table->commit());
        }
        if (c.stored) {
            EXPECT_NE(readFile(file("FREMD.DBF")).find(c.stored), std::string::npos) << c.stored;
        }
        std::filesystem::remove(file("FREMD.DBF"));
    }
}

// An empty table that takes the mark of a page the program does not convert (a print's scratch
// table filled from such a table) stores the program's texts by the letters of that page, a
// letter the page lacks as its plain letter, and copies byte for byte; a table that holds
// records keeps its page.
TEST_F(TableTest, AnEmptyTableTakesAMarkAndStoresTextsByTheLettersOfItsPage)
{
    const struct {
        unsigned char mark;
        bool ansi;
        const char* typed;   // Windows-1252
        const char* stored;  // the bytes in the marked page
    } cases[] = {
        {0x64, false, "M\xFCller Caf\xE9 \xE0 \x80", "M\x81ller Caf\x82 a EUR"},
        {0xC8, true, "M\xFCller Caf\xE9 \xE0 \x80", "M\xFCller Caf\xE9 a \x80"},
        {0x65, false, "M\xFCller", "Muller"},  // 866 has no umlauts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mark));
        create("LISTE.DBF", {{"NAME", 'C', 30, 0}, {"KOPIE", 'C', 10, 0}}, c.ansi);
        {
            auto table = open("LISTE.DBF");
            ASSERT_TRUE(table);
            ASSERT_TRUE(table->takeCodePageMark(c.mark));
            ASSERT_TRUE(table->append());
            ASSERT_TRUE(table->fieldPut("NAME", std::string(c.typed)));
            ASSERT_TRUE(table->fieldPutCopied(2, std::string("\xD8\xA2")));  // copied program text
            ASSERT_TRUE(table->commit());
            const auto again = table->takeCodePageMark(c.mark);
            ASSERT_FALSE(again);
            EXPECT_NE(again.error().find("enth\xE4lt schon Datens\xE4tze"), std::string::npos) << again.error();
        }
        const std::string raw = readFile(file("LISTE.DBF"));
        EXPECT_EQ(static_cast<unsigned char>(raw[29]), c.mark);
        EXPECT_NE(raw.find(c.stored), std::string::npos);
        EXPECT_NE(raw.find(rt::convert("\xD8\xA2", rt::CodePage::Windows1252,
                                       c.ansi ? rt::CodePage::Windows1252 : rt::CodePage::Oem850)),
                  std::string::npos);
        std::filesystem::remove(file("LISTE.DBF"));
    }
}

// A text of Windows-1252 characters that code page 850 lacks ("€", the typographic quotes and
// dashes) is refused by an OEM table's text and memo fields with a message naming the
// character, the text, the field and the table, and nothing of it is written; an ANSI table
// takes it. A text the field holds already (another program's character, read back as one of
// those) is written back as it stands.
TEST_F(TableTest, AnOemTableRefusesACharacterItsCodePageLacksAndKeepsWhatItHolds)
{
    struct Case {
        const char* what;
        std::string value;
        char refused;  // 0: taken
    } cases[] = {
        {"euro", "Kurs 50 \x80", '\x80'},
        {"quotes", "\x84" "Am See\x93", '\x84'},
        {"dash", "Nord\x96S\xFC" "d", '\x96'},
        {"umlauts", "\xC4rger \xDF", 0},
    };
    for (const bool ansi : {false, true}) {
        create("KURS.DBF", {{"NAME", 'C', 20, 0}, {"MEMO", 'M', 10, 0}}, ansi);
        auto table = open("KURS.DBF");
        ASSERT_TRUE(table);
        appendRows(*table, {{std::string("alt"), std::string("alt")}});
        for (const Case& c : cases) {
            for (const char* field : {"NAME", "MEMO"}) {
                SCOPED_TRACE(std::string(ansi ? "ANSI " : "OEM ") + c.what + " " + field);
                ASSERT_TRUE(table->goTop());
                const auto put = table->fieldPut(field, c.value);
                if (ansi || !c.refused) {
                    ASSERT_TRUE(put) << put.error();
                    EXPECT_EQ(rt::RTrim(text(table->fieldGet(field))), c.value);
                    ASSERT_TRUE(table->fieldPut(field, std::string("alt")));
                    continue;
                }
                ASSERT_FALSE(put);
                EXPECT_TRUE(rt::isMissingCharacterRefusal(put.failure()));
                for (const std::string& named : {"\x84" + std::string(1, c.refused) + "\x93", "\x84" + c.value + "\x93",
                                                std::string(field), std::string("KURS.DBF"), std::string("850")})
                    EXPECT_NE(put.error().find(named), std::string::npos) << named << " in " << put.error();
                EXPECT_EQ(rt::RTrim(text(table->fieldGet(field))), "alt");
            }
        }
        ASSERT_TRUE(table->commit());
        table.reset();
        if (!ansi) {
            // Another program's "\xB0" (a shade in code page 850) reads back as "\x80"; written
            // back unchanged it stays, changed it is refused.
            std::string raw = readFile(file("KURS.DBF"));
            const std::size_t at = raw.find("alt ");
            ASSERT_NE(at, std::string::npos);
            raw[at + 3] = '\xB0';
            writeFile(file("KURS.DBF"), raw);
            table = open("KURS.DBF");
            ASSERT_TRUE(table && table->goTop());
            ASSERT_EQ(rt::RTrim(text(table->fieldGet("NAME"))), "alt\x80");
            EXPECT_TRUE(table->fieldPut("NAME", std::string("alt\x80")));
            EXPECT_FALSE(table->fieldPut("NAME", std::string("alt \x80")));
            // A copy of it (into another field) keeps its bytes.
            EXPECT_TRUE(table->fieldPutCopied(table->fieldPos("MEMO"), std::string("alt\x80")));
            ASSERT_TRUE(table->commit());
            table.reset();
            EXPECT_NE(readFile(file("KURS.DBF")).find("alt\xB0"), std::string::npos);
            EXPECT_NE(readFile(file("KURS.FPT")).find("alt\xB0"), std::string::npos);
        }
        std::filesystem::remove(file("KURS.DBF"));
        std::filesystem::remove(file("KURS.FPT"));
    }
}

TEST_F(TableTest, NavigationFollowsBofEofRules)
{
    create("NAV.DBF", {{"N", 'N', 3, 0}});
    auto table = open("NAV.DBF");
    ASSERT_TRUE(table);

    ASSERT_TRUE(table->goTop());  // empty table: BOF and EOF at the phantom record 1
    EXPECT_TRUE(table->bof());
    EXPECT_TRUE(table->eof());
    EXPECT_EQ(table->recNo(), 1u);

    appendRows(*table, {{1.0}, {2.0}, {3.0}});
    ASSERT_TRUE(table->goBottom());
    EXPECT_EQ(table->recNo(), 3u);
    ASSERT_TRUE(table->skip(1));
    EXPECT_TRUE(table->eof());
    EXPECT_EQ(table->recNo(), 4u);                      // LastRec()+1
    EXPECT_DOUBLE_EQ(number(table->fieldGet(1)), 0.0);  // the phantom record is blank
    ASSERT_TRUE(table->skip(-1));
    EXPECT_FALSE(table->eof());
    EXPECT_EQ(table->recNo(), 3u);

    ASSERT_TRUE(table->goTop());
    ASSERT_TRUE(table->skip(-1));
    EXPECT_TRUE(table->bof());
    EXPECT_FALSE(table->eof());
    EXPECT_EQ(table->recNo(), 1u);

    ASSERT_TRUE(table->goTo(2));
    EXPECT_EQ(table->recNo(), 2u);
    ASSERT_TRUE(table->goTo(99));
    EXPECT_TRUE(table->eof());
    EXPECT_EQ(table->recNo(), 4u);
    ASSERT_TRUE(table->goTo(1));
    ASSERT_TRUE(table->skip(5));
    EXPECT_TRUE(table->eof());
}

TEST_F(TableTest, DeletedRecordsHiddenOnlyWhenTheProcessSaysSo)
{
    create("DEL.DBF", {{"N", 'N', 3, 0}});
    auto table = open("DEL.DBF");
    ASSERT_TRUE(table);
    appendRows(*table, {{1.0}, {2.0}, {3.0}, {4.0}});
    for (std::uint32_t r : {1u, 3u, 4u}) {
        ASSERT_TRUE(table->goTo(r));
        ASSERT_TRUE(table->deleteRecord());
    }
    ASSERT_TRUE(table->commit());

    rt::settings().deletedHidden = false;
    EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{1, 2, 3, 4}));

    rt::settings().deletedHidden = true;
    EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(walkBackwards(*table), (std::vector<std::uint32_t>{2}));
    ASSERT_TRUE(table->goTo(3));  // GoTo still reaches a deleted record
    EXPECT_EQ(table->recNo(), 3u);
    EXPECT_TRUE(table->deleted());
    EXPECT_EQ(table->lastRec(), 4u);  // the count includes deleted records

    ASSERT_TRUE(table->goTo(2));
    ASSERT_TRUE(table->deleteRecord());
    ASSERT_TRUE(table->goTop());  // all deleted: nothing to show
    EXPECT_TRUE(table->eof());
    EXPECT_TRUE(table->bof());

    ASSERT_TRUE(table->goTo(3));
    ASSERT_TRUE(table->recall());
    EXPECT_EQ(walk(*table), (std::vector<std::uint32_t>{3}));
}

TEST_F(TableTest, MemosReuseTheirBlocksAndGrowAtTheEnd)
{
    create("MEMO.DBF", {{"ID", 'N', 3, 0}, {"TEXT", 'M', 10, 0}});
    auto table = open("MEMO.DBF");
    ASSERT_TRUE(table);
    appendRows(*table, {{1.0, std::string(100, 'a')}, {2.0, std::string(10, 'b')}});
    const auto sizeAfterTwo = std::filesystem::file_size(file("MEMO.FPT"));

    // Shorter value: rewritten in place, the file does not grow.
    ASSERT_TRUE(table->goTo(1));
    ASSERT_TRUE(table->fieldPut("TEXT", std::string(50, 'c')));
    ASSERT_TRUE(table->commit());
    EXPECT_EQ(std::filesystem::file_size(file("MEMO.FPT")), sizeAfterTwo);

    // The last memo of the file grows in place; a longer middle one moves to the end.
    ASSERT_TRUE(table->goTo(2));
    ASSERT_TRUE(table->fieldPut("TEXT", std::string(500, 'd')));
    ASSERT_TRUE(table->goTo(1));
    ASSERT_TRUE(table->fieldPut("TEXT", std::string(1000, 'e')));
    ASSERT_TRUE(table->commit());
    // Emptying the last memo gives its blocks back.
    const auto sizeBefore = std::filesystem::file_size(file("MEMO.FPT"));
    ASSERT_TRUE(table->fieldPut("TEXT", std::string()));
    ASSERT_TRUE(table->commit());
    EXPECT_LT(std::filesystem::file_size(file("MEMO.FPT")), sizeBefore);

    table.reset();
    table = open("MEMO.DBF", true);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->goTo(1));
    EXPECT_EQ(text(table->fieldGet("TEXT")), "");
    ASSERT_TRUE(table->goTo(2));
    EXPECT_EQ(text(table->fieldGet("TEXT")), std::string(500, 'd'));
}

TEST_F(TableTest, FieldsAreFoundByNameWithoutRegardToCase)
{
    create("CASE.DBF", {{"Ri", 'C', 1, 0}, {"PNR", 'C', 7, 0}});
    auto table = open("case.dbf");  // the file itself is also found without regard to case
    ASSERT_TRUE(table);
    EXPECT_EQ(table->fieldPos("RI"), 1);
    EXPECT_EQ(table->fieldPos("ri"), 1);
    EXPECT_EQ(table->fieldPos("pnr"), 2);
    EXPECT_EQ(table->fieldPos("EMAIL"), 0);
    EXPECT_EQ(table->fields()[0].name, "RI");
}

TEST_F(TableTest, ReadOnlyAndUnlockedWritesAreRefused)
{
    create("RO.DBF", {{"N", 'N', 3, 0}});
    {
        auto table = open("RO.DBF");
        appendRows(*table, {{1.0}});
    }
    auto readOnly = open("RO.DBF", true, true);
    ASSERT_TRUE(readOnly);
    ASSERT_TRUE(readOnly->goTop());
    EXPECT_TRUE(readOnly->append().is(rt::ErrorKind::ReadOnly));
    ASSERT_TRUE(readOnly->rlock());
    EXPECT_TRUE(readOnly->fieldPut(1, 2.0).is(rt::ErrorKind::ReadOnly));

    auto shared = open("RO.DBF", true);
    ASSERT_TRUE(shared);
    ASSERT_TRUE(shared->goTop());
    auto refused = shared->fieldPut(1, 2.0);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("nicht gesperrt"), std::string::npos);
}

// Callers decide on the kind of a failed open: missing, in use elsewhere, or damaged.
TEST_F(TableTest, FailedOpensSayWhatKindOfFailure)
{
    create("KIND.DBF", {{"N", 'N', 3, 0}, {"M", 'M', 10, 0}});
    const auto openAs = [&](bool shared) {
        OpenOptions options;
        options.shared = shared;
        return Table::open(file("KIND.DBF"), options);
    };
    EXPECT_TRUE(Table::open(file("MISSING.DBF")).is(rt::ErrorKind::NotFound));
    {
        auto shared = openAs(true);
        ASSERT_TRUE(shared) << shared.error();
        EXPECT_TRUE(openAs(false).is(rt::ErrorKind::InUse));
    }
    {
        auto exclusive = openAs(false);
        ASSERT_TRUE(exclusive) << exclusive.error();
        EXPECT_TRUE(openAs(true).is(rt::ErrorKind::InUse));
    }
    std::filesystem::remove(file("KIND.FPT"));
    EXPECT_TRUE(openAs(true).is(rt::ErrorKind::NotFound));
    std::string bytes = readFile(file("KIND.DBF"));
    bytes[0] = 0x7E;  // no dBase version
    writeFile(file("KIND.DBF"), bytes);
    EXPECT_TRUE(openAs(true).is(rt::ErrorKind::Damaged));
}

TEST_F(TableTest, ReadsVisualFoxProBinaryTypes)
{
    // A VFP table (version 0x30, 263-byte backlink) with I, B, Y and T fields, as VFP writes it.
    struct Descriptor {
        const char* name;
        char type;
        int length;
        int decimals;
    };
    const Descriptor fields[] = {
        {"COUNT", 'I', 4, 0}, {"RATE", 'B', 8, 2}, {"PRICE", 'Y', 8, 4}, {"STAMP", 'T', 8, 0}};
    const std::size_t headerLength = 32 + 4 * 32 + 1 + 263;
    const std::size_t recordLength = 1 + 4 + 8 + 8 + 8;
    std::string bytes(headerLength, '\0');
    bytes[0] = 0x30;
    bytes[4] = 1;
    bytes[8] = static_cast<char>(headerLength & 0xFF);
    bytes[9] = static_cast<char>(headerLength >> 8);
    bytes[10] = static_cast<char>(recordLength);
    bytes[29] = 0x03;
    int offset = 1;
    for (std::size_t i = 0; i < 4; ++i) {
        char* d = bytes.data() + 32 + 32 * i;
        std::memcpy(d, fields[i].name, std::strlen(fields[i].name));
        d[11] = fields[i].type;
        d[12] = static_cast<char>(offset);
        d[16] = static_cast<char>(fields[i].length);
        d[17] = static_cast<char>(fields[i].decimals);
        offset += fields[i].length;
    }
    bytes[32 + 4 * 32] = 0x0D;
    std::string record(recordLength, '\0');
    record[0] = ' ';
    const std::int32_t count = -5;
    const double rate = 2.5;
    const std::int64_t price = 123456;  // 12.3456
    const std::int32_t day = 2451545;   // 2000-01-01
    const std::int32_t millis = 3600000;
    std::memcpy(record.data() + 1, &count, 4);
    std::memcpy(record.data() + 5, &rate, 8);
    std::memcpy(record.data() + 13, &price, 8);
    std::memcpy(record.data() + 21, &day, 4);
    std::memcpy(record.data() + 25, &millis, 4);
    std::ofstream(file("VFP.DBF"), std::ios::binary) << bytes << record << '\x1A';

    auto table = open("VFP.DBF", true);
    ASSERT_TRUE(table);
    EXPECT_DOUBLE_EQ(number(table->fieldGet("COUNT")), -5.0);
    EXPECT_DOUBLE_EQ(number(table->fieldGet("RATE")), 2.5);
    EXPECT_DOUBLE_EQ(number(table->fieldGet("PRICE")), 12.3456);
    EXPECT_EQ(std::get<rt::Date>(table->fieldGet("STAMP")), *rt::Date::fromYmd(2000, 1, 1));
    ASSERT_TRUE(table->rlock());
    EXPECT_FALSE(table->fieldPut("COUNT", 1.0));  // read support only
}

}  // namespace
}  // namespace velm::xbase::test
