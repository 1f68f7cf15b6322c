#include "platform/runtime/plain_letters.h"

#include <gtest/gtest.h>

namespace velm::rt {
namespace {

// Windows-1252 text into a DOS page: only what the page lacks changes, "€" as "EUR" where
// the field has room and as "E" where it has not.
TEST(PlainLetters, TextIntoAPageKeepsWhatItHoldsAndFoldsTheRest)
{
    const FoldedText folded = foldForPage("\x84Kurs\x93 \x96 5 \x80 \xE4\xF6\xFC\xDF", CodePage::Oem850);
    EXPECT_EQ(folded.text, "\"Kurs\" - 5 EUR \xE4\xF6\xFC\xDF");
    EXPECT_EQ(folded.changes, (std::vector<LetterChange>{{0x201E, "\""}, {0x201C, "\""}, {0x2013, "-"}, {0x20AC, "EUR"}}));
    EXPECT_EQ(foldForPage("5 \x80", CodePage::Oem850, 4).text, "5 E");
    EXPECT_EQ(foldForPage("5 \x80   ", CodePage::Oem850, 5).text, "5 EUR   ");
    EXPECT_TRUE(foldForPage("\x84\x80\x93", CodePage::Windows1252).changes.empty());
    // A Latin-1 letter 437 lacks ("Á") is folded, one it holds ("á") is kept.
    EXPECT_EQ(foldForPage("\xC1rp\xE1" "d", CodePage::Oem437).text, "Arp\xE1" "d");
}

TEST(PlainLetters, FileTextKeepsWindows1252AndFoldsOtherLettersWithoutAQuestionMarkUnnamed)
{
    const FoldedText folded = foldFromUtf8("\xC5\x81ukasz Erd\xC5\x91s \xE2\x82\xAC \xD0\x96");
    EXPECT_EQ(folded.text, "Lukasz Erd\xF6s \x80 ?");
    EXPECT_EQ(folded.changes, (std::vector<LetterChange>{{0x0141, "L"}, {0x0151, "\xF6"}, {0x0416, "?"}}));
    EXPECT_EQ(letterName(0x0141), "U+0141");
    EXPECT_EQ(letterName(0x20AC), "\x84\x80\x93");
}

}  // namespace
}  // namespace velm::rt
