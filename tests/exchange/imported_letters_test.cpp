// The one fold of imported letters, written into a Windows-1252 and a code-page-850 table:
// each letter group of the sweep is stored exactly, or as its plain letter and named.

#include "exchange/imported_letters.h"
#include "exchange_fixture.h"
#include "letter_groups.h"

#include "platform/runtime/strings.h"
#include "platform/runtime/text_page.h"
#include "support/marked_table.h"

namespace velm::test {
namespace {

struct Target {
    const char* name;
    dbs::TableCodePage page;
};
constexpr Target kTargets[] = {{"Ansi", dbs::TableCodePage::Ansi}, {"Oem850", dbs::TableCodePage::Oem}};

class ImportedLettersSweep : public IsolatedFolders,
                             public ::testing::WithParamInterface<std::tuple<LetterGroup, Target>> {};

TEST_P(ImportedLettersSweep, AFileLetterIsStoredExactlyOrAsItsPlainLetterAndNamed)
{
    const auto& [group, target] = GetParam();
    const bool ansi = target.page == dbs::TableCodePage::Ansi;
    dbs::TableLayout layout{"NAMES.DBF", {{"NAME", 'C', 40, 0}}, {}, target.page};
    const auto path = root() / layout.fileName;
    fillTable(path, layout, {});

    exchange::ImportedLetters letters;
    {
        dbs::DbServer table(dbs::OpenSpec{path, false});
        ASSERT_TRUE(table.isOpen()) << table.STATUS();
        ASSERT_EQ(table.codePage(), ansi ? rt::CodePage::Windows1252 : rt::CodePage::Oem850);
        ASSERT_TRUE(table.APPEND());
        const std::string value = letters.take(group.file);
        ASSERT_TRUE(letters.put(table, "NAME", value, "Reiter 1")) << table.STATUS();
        ASSERT_TRUE(table.COMMIT()) << table.STATUS();
        ASSERT_TRUE(table.CLOSE());
    }
    dbs::DbServer table(dbs::OpenSpec{path});
    table.GOTOP();
    const std::string stored = rt::RTrim(dbs::asText(table.FIELDGET("NAME")));
    EXPECT_EQ(stored, ansi ? group.ansi : group.oem);
    // What a dBase tool reads: the table's own bytes for the same letters.
    const std::string bytes = rt::convert(stored, rt::CodePage::Windows1252, table.codePage());
    EXPECT_EQ(rt::toUtf8(bytes, table.codePage()), rt::tableTextToUtf8(stored, table.textPage()));

    const std::vector<std::string>& named = ansi ? group.ansiNamed : group.oemNamed;
    const std::vector<std::string> lines = letters.lines();
    if (named.empty()) {
        EXPECT_TRUE(lines.empty()) << lines.front();
        EXPECT_EQ(letters.closingText(), "");
        return;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Reiter 1, Feld NAME:")) << lines[0];
    for (const std::string& change : named)
        EXPECT_NE(lines[0].find(change), std::string::npos) << lines[0] << " lacks " << change;
    EXPECT_TRUE(letters.closingText().starts_with(exchange::kChangedLettersIntro));
}

INSTANTIATE_TEST_SUITE_P(Groups, ImportedLettersSweep,
                         ::testing::Combine(::testing::ValuesIn(letterGroups()), ::testing::ValuesIn(kTargets)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// A value taken from the file is named wherever it is written: joined with another value or
// in another case, and once per record for every field that holds it.
class ImportedLettersTest : public IsolatedFolders {};

TEST_F(ImportedLettersTest, AFoldedValueIsNamedInEveryFieldThatHoldsIt)
{
    dbs::TableLayout layout{"RT.DBF", {{"NAME", 'C', 35, 0}, {"RTSUCH", 'C', 45, 0}, {"SEX", 'C', 1, 0}}, {}};
    fillTable(root() / layout.fileName, layout, {});
    dbs::DbServer table(dbs::OpenSpec{root() / layout.fileName, false});
    exchange::ImportedLetters letters;
    const std::string family = letters.take("W\xC3\xB3jcik");  // nothing changed
    const std::string first = letters.take("\xC5\x81ukasz");
    EXPECT_EQ(first, "Lukasz");
    const std::string name = family + "," + first;
    EXPECT_EQ(letters.forField(table, "NAME", name, "Reiter F000001"), "W\xF3jcik,Lukasz");
    EXPECT_EQ(letters.forField(table, "RTSUCH", rt::Upper(name), "Reiter F000001"), "W\xD3JCIK,LUKASZ");
    EXPECT_EQ(letters.forField(table, "SEX", "1", "Reiter F000001"), "1");
    EXPECT_EQ(letters.lines(), std::vector<std::string>{"Reiter F000001, Feld NAME, RTSUCH: U+0141 als \x84L\x93"});
}

// A letter of the file that the target's page holds and Windows-1252 lacks goes in as that
// letter, in the case the import writes the value in, and is not named; a search name takes
// plain letters and names them; a page that lacks the letter takes its plain letter, named.
TEST_F(ImportedLettersTest, ALetterThePageHoldsIsKeptInTheCaseTheValueHas)
{
    struct Case {
        const char* name;
        unsigned char mark;
        const char* file;     // UTF-8
        const char* written;  // the value the import writes, in its case (none: as taken)
        const char* shown;    // what the table then shows (UTF-8)
    };
    const Case cases[] = {
        {"852, as the file gives it", 0x64, "\xC5\x81ukasz", "W\xF3jcik,Lukasz", "W\xC3\xB3jcik,\xC5\x81ukasz"},
        {"852, in capitals", 0x64, "\xC5\x81UKASZ", "Lukasz", "\xC5\x81ukasz"},
        {"850", 0x02, "Y\xC4\xB1ld\xC4\xB1z", "YILDIZ,Ali", "YILDIZ,Ali"},
        {"850, the name", 0x02, "Y\xC4\xB1ld\xC4\xB1z", "Yildiz,Ali", "Y\xC4\xB1ld\xC4\xB1z,Ali"},
        {"437", 0x01, "\xCF\x80-Reiter", nullptr, "\xCF\x80-Reiter"},
    };
    dbs::TableLayout layout{"RT.DBF", {{"NAME", 'C', 35, 0}, {"RTSUCH", 'C', 45, 0}}, {}, dbs::TableCodePage::Oem};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = root() / layout.fileName;
        std::filesystem::remove(path);
        fillTable(path, layout, {});
        storeMarked(path, c.mark, {});
        dbs::DbServer table(dbs::OpenSpec{path, false});
        ASSERT_TRUE(table.isOpen()) << table.STATUS();
        exchange::ImportedLetters letters;
        const std::string taken = letters.take(c.file);
        ASSERT_TRUE(table.APPEND());
        ASSERT_TRUE(letters.put(table, "NAME", c.written ? c.written : taken, "Reiter 1")) << table.STATUS();
        ASSERT_TRUE(letters.put(table, "RTSUCH", rt::Upper(taken), "Reiter 1", exchange::ImportedLetters::Letters::Plain))
            << table.STATUS();
        ASSERT_TRUE(table.COMMIT()) << table.STATUS();
        EXPECT_EQ(rt::tableTextToUtf8(rt::RTrim(dbs::asText(table.FIELDGET("NAME"))), table.textPage()), c.shown);
        EXPECT_EQ(rt::RTrim(dbs::asText(table.FIELDGET("RTSUCH"))), rt::Upper(taken));
        const std::vector<std::string> lines = letters.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with("Reiter 1, Feld RTSUCH:")) << lines[0];
    }
}

}  // namespace
}  // namespace velm::test
