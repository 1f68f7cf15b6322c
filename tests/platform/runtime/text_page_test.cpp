#include "platform/runtime/text_page.h"

#include "platform/runtime/held_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velm::rt {
namespace {

// A table's own bytes as the table layer gives them to the program: one to one by the page
// it reads the table by.
std::string programTextOf(std::string_view stored, TextPage page)
{
    return convert(stored, page.read, CodePage::Windows1252);
}

// What shows, prints or sends a table's text reads its bytes by the page the table's mark
// names, also where the program reads the table by its family's page; tables of the pages
// the program converts show as before. A byte the marked page leaves undefined, and every
// byte of a page whose letters the program does not know, shows as the program reads it.
TEST(TextPage, ATableShowsTheLettersOfThePageItsMarkNames)
{
    const struct {
        const char* what;
        TextPage page;
        const char* stored;  // the table's bytes
        const char* shown;   // UTF-8
    } cases[] = {
        {"852", {CodePage::Oem850, 852}, "\x9D\xA2\x64\xAB", "Łódź"},
        {"866", {CodePage::Oem850, 866}, "\x8C\xAE\xE1\xAA\xA2\xA0", "Москва"},
        {"737", {CodePage::Oem850, 737}, "\x84\xA2\xA2\xE1\x9B\x98", "Ελλάδα"},
        {"1250", {CodePage::Windows1252, 1250}, "\xA3\xF3\x64\x9F", "Łódź"},
        {"1251", {CodePage::Windows1252, 1251}, "\xCC\xEE\xF1\xEA\xE2\xE0", "Москва"},
        {"1253, its undefined 0xAA", {CodePage::Windows1252, 1253}, "\xC5\xEB\xAA", "Ελª"},
        {"932, letters not known", {CodePage::Windows1252, 932}, "\x82\xA0", "\xE2\x80\x9A\xC2\xA0"},
        {"850 as before", CodePage::Oem850, "Y\xD5ld\xD5z \x84\xB3", "Yıldız ä│"},
        {"437 as before", CodePage::Oem437, "\xE0\x81", "αü"},
        {"1252 as before", CodePage::Windows1252, "\x80 \xE4\x93", "€ ä“"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tableTextToUtf8(programTextOf(c.stored, c.page), c.page), c.shown);
    }
}

// A field that shows a table's text reads it back by the table's page: every byte comes back
// as it was, and a letter typed there is the byte that writes it in that table, "?" where the
// table cannot hold it.
TEST(TextPage, TextShownWithATablesLettersReadsBackByItsPage)
{
    const TextPage pages[] = {CodePage::Oem850,
                              CodePage::Oem437,
                              CodePage::Windows1252,
                              {CodePage::Oem850, 852},
                              {CodePage::Oem850, 866},
                              {CodePage::Windows1252, 1250},
                              {CodePage::Windows1252, 1253},
                              {CodePage::Windows1252, 932}};
    for (const TextPage& page : pages) {
        SCOPED_TRACE(std::to_string(static_cast<int>(page.read)) + "/" + std::to_string(page.marked));
        for (int b = 0x20; b <= 0xFF; ++b) {
            const std::string text(1, static_cast<char>(b));
            EXPECT_EQ(tableTextFromUtf8(tableTextToUtf8(text, page), page), text) << "byte " << b;
        }
    }
    const struct {
        const char* what;
        TextPage page;
        const char* typed;  // UTF-8
        const char* stored;  // the table's bytes, '?' where it cannot hold the character
    } cases[] = {
        {"the dotless i into 850", CodePage::Oem850, "Yıldız", "Y\xD5ld\xD5z"},
        {"the euro sign into 850", CodePage::Oem850, "5 €", "5 ?"},
        {"a stroke into 852", {CodePage::Oem850, 852}, "Łódź", "\x9D\xA2\x64\xAB"},
        {"a letter 852 lacks", {CodePage::Oem850, 852}, "Ø", "?"},
        {"a stroke into 1250", {CodePage::Windows1252, 1250}, "Ł", "\xA3"},
        {"the dotless i into 1252", CodePage::Windows1252, "Yıldız", "Y?ld?z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tableTextFromUtf8(c.typed, c.page), programTextOf(c.stored, c.page));
    }
}

TEST(TextPage, TheMarkedPageIsReadFromItsNumber)
{
    EXPECT_EQ(textPageOf(CodePage::Oem850, "852"), (TextPage{CodePage::Oem850, 852}));
    EXPECT_EQ(textPageOf(CodePage::Windows1252, "1250"), (TextPage{CodePage::Windows1252, 1250}));
    EXPECT_EQ(textPageOf(CodePage::Oem850, ""), TextPage{CodePage::Oem850});
    EXPECT_TRUE(knowsLettersOf(866));
    EXPECT_FALSE(knowsLettersOf(932));
}

// A message quoting a name of a table marked 852 shows the name's letters and its own.
TEST(TextPage, AMessageQuotesATableOfAMarkedPageWithItsLetters)
{
    const TextPage page{CodePage::Oem850, 852};
    const std::string name = programTextOf("\x9D\xA2\x64\xAB", page);
    EXPECT_EQ(shownUtf8("\x84" + name + "\x93 f\xFCr \x80 5", {{name, page}}), "„Łódź“ für € 5");
}

// The one rule of what the program's letters become in a table: the letter a page lacks is
// found (for a refusal), or folded to its plain letter and listed (for a file's text), by the
// page the table's mark names; the letters it holds stay Windows-1252 letters, which the table
// layer writes as that page's bytes.
TEST(TextPage, ALetterThePageLacksIsFoundOrFoldedByThePageTheMarkNames)
{
    const TextPage page850{CodePage::Oem850};
    const TextPage page852{CodePage::Oem850, 852};
    const TextPage page866{CodePage::Oem850, 866};
    const TextPage page932{CodePage::Windows1252, 932};
    const struct {
        const char* text;  // Windows-1252
        TextPage page;
        std::optional<std::size_t> lacking;
        const char* folded;
    } cases[] = {
        {"M\xFCller Mu\xF1oz", page850, std::nullopt, "M\xFCller Mu\xF1oz"},
        {"50 \x80", page850, 3, "50 EUR"},
        {"M\xFCller \x8Aumperk", page852, std::nullopt, "M\xFCller \x8Aumperk"},
        {"Mu\xF1oz B\xF8lle", page852, 2, "Munoz Bolle"},
        {"M\xFCller", page866, 1, "Muller"},
        {"Caf\xE9", page932, 3, "Cafe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(firstLetterLacking(c.text, c.page), c.lacking);
        const FoldedText folded = foldForTable(c.text, c.page);
        EXPECT_EQ(folded.text, c.folded);
        EXPECT_EQ(folded.changes.empty(), !c.lacking.has_value());
        EXPECT_FALSE(firstLetterLacking(folded.text, c.page));
    }
    // A refusal shows the letter and names the page.
    const Error refusal = lackingLetterRefusal("Mu\xF1oz", 2, "NAME", "RT.DBF", page852);
    EXPECT_TRUE(isMissingCharacterRefusal(refusal));
    for (const std::string part : {"\x84\xF1\x93", "NAME", "RT.DBF", "Codepage 852"})
        EXPECT_NE(refusal.message.find(part), std::string::npos) << part << " in " << refusal.message;
}

}  // namespace
}  // namespace velm::rt
