#include "data/scrambler.h"

#include "platform/runtime/strings.h"

#include <gtest/gtest.h>

namespace velm::data {
namespace {

class Scrambler : public ::testing::Test {
protected:
    void TearDown() override { ASSERT_TRUE(setScramblerKey(kDefaultScramblerKey)); }

    static int shiftAt(std::size_t position)  // 1-based
    {
        const auto key = scramblerKey();
        return position <= key.size() ? key[position - 1] - '0' : 0;
    }
};

TEST_F(Scrambler, TheDefaultKeyGivesTheStoredFormOfExistingData)
{
    // Fields written with the default key must stay readable: the stored form is fixed.
    EXPECT_EQ(scramblerKey(), kDefaultScramblerKey);
    EXPECT_EQ(ENCODESTR("Hauptstr. 5"), std::string("A`mnlrlp&\x1c"
                                                    "0"));
    EXPECT_EQ(DECODESTR(std::string("A`mnlrlp&\x1c"
                                    "0") +
                        "     "),
              "Hauptstr. 5");
}

TEST_F(Scrambler, EveryByteAtEveryPositionRoundTripsUnlessItFallsBelowTheShiftedRange)
{
    for (std::size_t position = 1; position <= 66; ++position) {
        for (int code = 0; code <= 255; ++code) {
            if (code == ' ' && position == 1)
                continue;  // a leading blank is trimmed, not stored
            std::string plain = std::string(position - 1, 'x') + static_cast<char>(code) + "x";
            const std::string stored = ENCODESTR(plain);
            ASSERT_EQ(stored.size(), plain.size());
            const int shift = shiftAt(position);
            const bool shifted = code >= 14 && code <= 128;
            EXPECT_EQ(static_cast<unsigned char>(stored[position - 1]), shifted ? code - shift : code)
                << "code " << code << " at " << position;
            // Codes 14 to 13 + shift become control codes the unscrambler leaves alone.
            // A scrambled blank at the start is trimmed away when read back.
            const bool recoverable = (!shifted || code >= 14 + shift) && !(position == 1 && stored[0] == ' ');
            EXPECT_EQ(DECODESTR(stored) == plain, recoverable) << "code " << code << " at " << position;
        }
    }
}

TEST_F(Scrambler, ByteClasses)
{
    const std::string umlauts = "\xE4\xF6\xFC\xDF\xC4\xD6\xDC\xE9";  // above 128: never shifted
    EXPECT_EQ(ENCODESTR(umlauts), umlauts);
    EXPECT_EQ(DECODESTR(umlauts), umlauts);
    EXPECT_EQ(ENCODESTR("\x80"), std::string(1, static_cast<char>(128 - shiftAt(1))));
    EXPECT_EQ(ENCODESTR("\x81"), "\x81");
    EXPECT_EQ(ENCODESTR("\x0D\x0A"), "\x0D\x0A");  // below 14: unchanged

    // The 65th and later characters pass unchanged.
    const std::string long_ = std::string(64, 'a') + "bcd";
    EXPECT_EQ(ENCODESTR(long_).substr(64), "bcd");
    EXPECT_EQ(DECODESTR(ENCODESTR(long_)), long_);
}

TEST_F(Scrambler, BlanksAroundTheTextAreNotStored)
{
    for (const char* blank : {"", " ", "          "}) {
        EXPECT_EQ(ENCODESTR(blank), "");
        EXPECT_EQ(DECODESTR(blank), "");
    }
    EXPECT_EQ(ENCODESTR("  Wort  "), ENCODESTR("Wort"));
    EXPECT_EQ(DECODESTR(ENCODESTR("  Am Markt 3  ")), "Am Markt 3");
}

TEST_F(Scrambler, CompatibleQuirks)
{
    // Text that was never scrambled is shifted upward when unscrambled.
    const std::string shiftedUp{static_cast<char>('A' + shiftAt(1)), static_cast<char>('B' + shiftAt(2))};
    EXPECT_EQ(DECODESTR("AB"), shiftedUp);
    // A character whose scrambled form is a blank is lost at the text's end.
    const std::size_t last = 3;
    const char lost = static_cast<char>(32 + shiftAt(last));
    ASSERT_GT(shiftAt(last), 0);
    const std::string plain = std::string("ab") + lost;
    EXPECT_EQ(ENCODESTR(plain).back(), ' ');
    EXPECT_EQ(DECODESTR(ENCODESTR(plain)), "ab");
}

// Whether a text reads back from its scrambled form is told before it is stored: at the
// first and the last position of the text and in between, for every byte.
TEST_F(Scrambler, ATextThatWouldNotReadBackIsToldApartBeforeItIsStored)
{
    for (std::size_t length = 1; length <= 4; ++length) {
        for (std::size_t position = 1; position <= length; ++position) {
            for (int code = 0; code <= 255; ++code) {
                std::string plain(length, 'x');
                plain[position - 1] = static_cast<char>(code);
                const bool readsBack = DECODESTR(ENCODESTR(plain)) == rt::AllTrim(plain);
                EXPECT_EQ(unscramblesExactly(plain), readsBack)
                    << "code " << code << " at " << position << " of " << length;
            }
        }
    }
    // With the default key "'" scrambles to a blank at the first position.
    const std::string place = "'s-Hertogenbosch";
    ASSERT_EQ(ENCODESTR(place).front(), ' ');
    EXPECT_FALSE(unscramblesExactly(place));
    EXPECT_TRUE(unscramblesExactly("s-Hertogenbosch"));
    EXPECT_TRUE(unscramblesExactly("Den Bosch 's"));  // inside the text the blank is kept
    const std::string text = notUnscrambledText("Ort", place);
    EXPECT_NE(text.find("\"'s-Hertogenbosch\" im Feld \"Ort\""), std::string::npos) << text;
    EXPECT_NE(text.find("ginge das erste Zeichen (') verloren"), std::string::npos) << text;
    EXPECT_NE(notUnscrambledText("Strasse", "Am Markt(").find("das letzte Zeichen (()"), std::string::npos);
    EXPECT_NE(text.find("Es wurde nichts gespeichert."), std::string::npos) << text;
    const auto refused = scrambledExactly("ORT", place);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.is(rt::ErrorKind::Invalid));
    EXPECT_EQ(scrambledExactly("ORT", "Telgte").value(), ENCODESTR("Telgte"));
}

TEST_F(Scrambler, TheKeyComesFromTheSettingsAndMustBe64Digits)
{
    for (const std::string& bad : {std::string(), std::string("123"), std::string(65, '1'),
                                   "x" + std::string(63, '1'), std::string(63, '1') + " "}) {
        EXPECT_TRUE(setScramblerKey(bad).is(rt::ErrorKind::Invalid)) << bad;
        EXPECT_EQ(scramblerKey(), kDefaultScramblerKey);
    }
    const std::string zeros(64, '0');
    ASSERT_TRUE(setScramblerKey(zeros));
    EXPECT_EQ(ENCODESTR("Klartext"), "Klartext");
    ASSERT_TRUE(setScramblerKey(std::string(64, '9')));
    EXPECT_EQ(ENCODESTR("Klartext"), "BcXik\\ok");
    EXPECT_EQ(DECODESTR("BcXik\\ok"), "Klartext");
}

}  // namespace
}  // namespace velm::data
