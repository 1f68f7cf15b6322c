/*
 * Checks the byte-level results of converting text between the ANSI, OEM and UTF-8 pages, and to
 * and from UTF-16 bytes. Table rows drive the general converter, two fixed-direction helpers
 * repeat its first two rows, and later tests cover the bypass for equal selectors and the length
 * rules for wide strings.
 */
#include "exchange/text_conversions.h"

#include <gtest/gtest.h>

namespace velm::exchange {
namespace {

TEST(TextConversions, BetweenThePagesByWayOfUtf16)
{
    // Literals are split after an escape because a hex escape takes every hex digit that follows:
    // "\xFCfung" would read the f as part of the number.
    const struct {
        const char* input;
        unsigned from;
        unsigned to;
        std::string expected;
    } cases[] = {
        {"Pr\xFC"
         "fung",
         kAnsiPage, kUtf8Page,
         "Pr\xC3\xBC"
         "fung"},
        {"Pr\xC3\xBC"
         "fung",
         kUtf8Page, kAnsiPage,
         "Pr\xFC"
         "fung"},
        {"Gr\xFC\xDF"
         "e",
         kAnsiPage, kOemPage,
         "Gr\x81\xE1"
         "e"},  // ü and ß of code page 850
        {"Gr\x81\xE1"
         "e",
         kOemPage, kUtf8Page,
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"\x80 5", 7, kUtf8Page, "\xE2\x82\xAC 5"},  // any other selector is ANSI
        {"\xE2\x82\xAC", kUtf8Page, 3, "\x80"},
        {"\xE2\x80\x9E"
         "x\xE2\x80\x9C",
         kUtf8Page, kAnsiPage, "\x84x\x93"},
        {"\xE4\xB8\xAD", kUtf8Page, kAnsiPage, "?"},  // a character ANSI lacks
        {"a\xFF"
         "b",
         kUtf8Page, kAnsiPage, "a?b"},  // malformed UTF-8
    };
    for (const auto& c : cases) {
        const Conversion result = CONVMULTIBYTE2MULTIBYTE(c.input, c.from, c.to);
        // A replaced character still counts as converted: the rows that yield "?" expect true here
        // as well.
        EXPECT_TRUE(result.converted) << c.input;
        EXPECT_EQ(result.bytes, c.expected) << c.input;
    }
    EXPECT_EQ(STR2UTF8("Pr\xFC"
                       "fung"),
              "Pr\xC3\xBC"
              "fung");
    EXPECT_EQ(CONVUTF82ANSI("Pr\xC3\xBC"
                            "fung"),
              "Pr\xFC"
              "fung");
}

TEST(TextConversions, EqualSelectorsAndEmptyInputPassUnchanged)
{
    for (unsigned page : {kAnsiPage, kOemPage, kUtf8Page, 3u}) {
        // These bytes are malformed UTF-8, so a real pass from UTF-8 would put "?" for \xFF;
        // getting them back intact shows that equal selectors skip decoding.
        const Conversion same = CONVMULTIBYTE2MULTIBYTE("a\xFF\xC3", page, page);
        EXPECT_TRUE(same.converted);
        EXPECT_EQ(same.bytes, "a\xFF\xC3");
        for (unsigned target : {kAnsiPage, kOemPage, kUtf8Page, 3u}) {
            const Conversion empty = CONVMULTIBYTE2MULTIBYTE("", page, target);
            EXPECT_TRUE(empty.converted);
            EXPECT_EQ(empty.bytes, "");
        }
    }
}

TEST(TextConversions, WideStringsAreUtf16LittleEndianWithTheirByteLength)
{
    const Conversion wide = CONVMULTIBYTE2UNICODE("\xFC\x80", kAnsiPage);
    EXPECT_TRUE(wide.converted);
    // The explicit length 4 is needed because the second byte is zero; without it the string would
    // end after \xFC. The euro sign, ANSI 0x80, becomes U+20AC, stored as AC 20.
    EXPECT_EQ(wide.bytes, std::string("\xFC\x00\xAC\x20", 4));
    const std::string terminated(
        "A\x00"
        "B\x00\x00\x00"
        "C\x00",
        8);
    EXPECT_EQ(CONVUNICODE2MULTIBYTE(terminated, 0, kAnsiPage).bytes, "AB");  // length 0: up to the zero unit
    EXPECT_EQ(CONVUNICODE2MULTIBYTE(terminated, 3, kAnsiPage).bytes, "A");   // an odd last byte is dropped
    // 0x1D11E less 0x10000 is 0xD11E; its upper ten bits give D834 and its lower ten DD1E, each
    // stored low byte first.
    const std::string clef("\x34\xD8\x1E\xDD", 4);                           // U+1D11E as a surrogate pair
    EXPECT_EQ(CONVUNICODE2MULTIBYTE(clef, 4, kUtf8Page).bytes, "\xF0\x9D\x84\x9E");
}

}  // namespace
}  // namespace velm::exchange
