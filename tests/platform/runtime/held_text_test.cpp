#include "platform/runtime/held_text.h"

#include <gtest/gtest.h>

namespace velm::rt {
namespace {

// "Yıldız" as a code-page-850 table holds it (0xD5 the dotless i), read into program text
// by the table layer's one-to-one conversion.
std::string programTextOf850(std::string_view stored)
{
    return convert(stored, CodePage::Oem850, CodePage::Windows1252);
}

TEST(HeldText, TheNamesFromTablesShowTheirLettersAndTheMessageItsOwn)
{
    const std::string name = programTextOf850("Y\xD5ld\xD5z");
    // The stand-in read as Windows-1252 is another letter: what the box showed before.
    ASSERT_NE(toUtf8(name), "Y\xC4\xB1ld\xC4\xB1z");

    struct Case {
        const char* what;
        std::string message;
        HeldTexts held;
        std::string shown;
    };
    const std::string euroQuote = "\x84\x80 5\x93 f\xFCr ";  // „€ 5“ für  — the message's own letters
    const Case cases[] = {
        {"a name of an 850 table", "Die Eingaben f\xFCr Ali " + name + " sind nicht gespeichert.",
         {{name + "   ", CodePage::Oem850}},
         "Die Eingaben f\xC3\xBCr Ali Y\xC4\xB1ld\xC4\xB1z sind nicht gespeichert."},
        {"twice, beside the message's own euro sign", euroQuote + name + " und " + name,
         {{name, CodePage::Oem850}},
         "\xE2\x80\x9E\xE2\x82\xAC 5\xE2\x80\x9C f\xC3\xBCr Y\xC4\xB1ld\xC4\xB1z und Y\xC4\xB1ld\xC4\xB1z"},
        {"a Windows-1252 table's text stays as it is", "Kurs \x80 " + name,
         {{"Kurs \x80", CodePage::Windows1252}},
         "Kurs \xE2\x82\xAC " + toUtf8(name)},
        {"no held text", "\xE4\xF6\xFC\xDF \x80", {}, "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F \xE2\x82\xAC"},
        {"a blank held text marks nothing", "\x80", {{"   ", CodePage::Oem850}}, "\xE2\x82\xAC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownUtf8(c.message, c.held), c.shown) << c.what;
}

}  // namespace
}  // namespace velm::rt
