/*
 * Checks the translation between Windows-1252, the OEM pages 850 and 437, and UTF-8. Fixed byte
 * values pin down the German letters first; the raw tables are then checked over all 256 bytes,
 * and the same bytes go through UTF-8 and back. The remaining tests cover characters common to two
 * pages, the question mark for what a page lacks, and conversion inside a buffer.
 */
#include "platform/runtime/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace velm::rt {
namespace {

struct GermanLetter {
    const char* utf8;
    unsigned char ansi;
    unsigned char oem;  // same position in 850 and 437
};

constexpr GermanLetter kGermanLetters[] = {
    {"Ä", 0xC4, 0x8E}, {"Ö", 0xD6, 0x99}, {"Ü", 0xDC, 0x9A}, {"ä", 0xE4, 0x84},
    {"ö", 0xF6, 0x94}, {"ü", 0xFC, 0x81}, {"ß", 0xDF, 0xE1},
};

constexpr CodePage kOemPages[] = {CodePage::Oem850, CodePage::Oem437};
constexpr CodePage kAllPages[] = {CodePage::Windows1252, CodePage::Oem850, CodePage::Oem437};

TEST(CodePage, GermanLettersTranslateBetweenAllPages)
{
    for (const auto& letter : kGermanLetters) {
        SCOPED_TRACE(letter.utf8);
        const std::string ansi(1, static_cast<char>(letter.ansi));
        const std::string oem(1, static_cast<char>(letter.oem));
        // Without a page argument both functions must work in Windows-1252: "Ä" gives the single
        // byte C4, and C4 gives "Ä" back.
        EXPECT_EQ(fromUtf8(letter.utf8), ansi);
        EXPECT_EQ(toUtf8(ansi), letter.utf8);
        for (CodePage page : kOemPages) {
            EXPECT_EQ(convert(ansi, CodePage::Windows1252, page), oem);
            EXPECT_EQ(convert(oem, page, CodePage::Windows1252), ansi);
            EXPECT_EQ(fromUtf8(letter.utf8, page), oem);
            EXPECT_EQ(toUtf8(oem, page), letter.utf8);
        }
    }
}

TEST(CodePage, EveryByteSurvivesEveryRoundTrip)
{
    for (CodePage from : kAllPages) {
        for (CodePage to : kAllPages) {
            const unsigned char* there = translationTable(from, to);
            const unsigned char* back = translationTable(to, from);
            // With 256 bytes and no target hit twice, each table is a permutation. A character the
            // target page lacks therefore still needs a byte of its own, or text would be damaged
            // on the way back.
            bool seen[256] = {};
            for (int b = 0; b < 256; ++b) {
                EXPECT_EQ(back[there[b]], b) << "byte " << b;
                EXPECT_FALSE(seen[there[b]]) << "two bytes map onto " << int(there[b]);
                seen[there[b]] = true;
                if (b < 0x80) {
                    EXPECT_EQ(there[b], b);
                }
            }
        }
    }
}

TEST(CodePage, EveryByteSurvivesUtf8RoundTrip)
{
    for (CodePage page : kAllPages) {
        // The string starts with a zero byte, so the conversions must go by its size and not stop
        // at a terminator. Bytes to which Windows-1252 assigns no character, such as 81, must come
        // back too.
        std::string all;
        for (int b = 0; b < 256; ++b)
            all += static_cast<char>(b);
        EXPECT_EQ(fromUtf8(toUtf8(all, page), page), all);
    }
}

TEST(CodePage, SharedCharactersKeepTheirMeaning)
{
    // "é", "§", "°", "½" exist in 1252 and 850: the translation keeps the character.
    const std::string utf8 = "é§°½ñ";
    const std::string ansi = fromUtf8(utf8);
    const std::string oem = convert(ansi, CodePage::Windows1252, CodePage::Oem850);
    // The byte itself changes ("é" is E9 in 1252 but 82 in 850), so only reading the result as
    // page 850 shows that the character was kept.
    EXPECT_EQ(toUtf8(oem, CodePage::Oem850), utf8);
}

TEST(CodePage, CharactersThePageCannotHoldBecomeQuestionMarks)
{
    struct Case {
        const char* utf8;
        CodePage page;
        const char* expected;
    };
    // Unlike the byte tables, fromUtf8 loses what the page lacks. A valid character costs one
    // question mark however long it is (the four-byte emoji gives one), while the overlong pair C0
    // AF gives one for each byte.
    const Case cases[] = {
        {"€ 5", CodePage::Windows1252, "\x80 5"},
        {"€ 5", CodePage::Oem850, "? 5"},
        {"Łódź", CodePage::Windows1252,
         "?\xF3"
         "d?"},
        {"α", CodePage::Oem437, "\xE0"},
        {"α", CodePage::Oem850, "?"},
        {"😀x", CodePage::Windows1252, "?x"},
        {"a\xC3", CodePage::Windows1252, "a?"},     // truncated sequence
        {"\xC0\xAF", CodePage::Windows1252, "??"},  // overlong
        {"\xFF"
         "b",
         CodePage::Windows1252, "?b"},  // not UTF-8 at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(fromUtf8(c.utf8, c.page), c.expected);
    }
}

TEST(CodePage, InPlaceConversionMatchesCopy)
{
    // The literal is split because a hex escape takes in every hex digit that follows, and the "e"
    // would become part of DF.
    std::string text =
        "Gr\xFC\xDF"
        "e \xC4rger";
    const std::string copy = convert(text, CodePage::Windows1252, CodePage::Oem850);
    // One byte becomes one byte, so the length holds and the buffer can be overwritten: FC to 81,
    // DF to E1, C4 to 8E.
    convertInPlace(text.data(), text.size(), CodePage::Windows1252, CodePage::Oem850);
    EXPECT_EQ(text, copy);
    EXPECT_EQ(text,
              "Gr\x81\xE1"
              "e \x8Erger");
}

}  // namespace
}  // namespace velm::rt
