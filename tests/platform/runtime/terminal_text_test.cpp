// Program text for the terminal that started a tool: in the character set its locale names.

#include "platform/runtime/terminal_text.h"

#include <gtest/gtest.h>

namespace velm::rt {
namespace {

TEST(TerminalText, IsWrittenInTheCharacterSetOfTheTerminalsLocale)
{
    const std::string text = "enth\xE4lt \x80 \x84Gr\xFC\xDF" "e\x93";
    const struct {
        const char* locale;
        std::string written;
    } cases[] = {
        {"de_DE.UTF-8", "enth\xC3\xA4lt \xE2\x82\xAC \xE2\x80\x9EGr\xC3\xBC\xC3\x9F" "e\xE2\x80\x9C"},
        {"de_DE.utf8", "enth\xC3\xA4lt \xE2\x82\xAC \xE2\x80\x9EGr\xC3\xBC\xC3\x9F" "e\xE2\x80\x9C"},
        {"de_DE.UTF-8@euro", "enth\xC3\xA4lt \xE2\x82\xAC \xE2\x80\x9EGr\xC3\xBC\xC3\x9F" "e\xE2\x80\x9C"},
        {"", "enth\xC3\xA4lt \xE2\x82\xAC \xE2\x80\x9EGr\xC3\xBC\xC3\x9F" "e\xE2\x80\x9C"},
        {"C", "enth\xC3\xA4lt \xE2\x82\xAC \xE2\x80\x9EGr\xC3\xBC\xC3\x9F" "e\xE2\x80\x9C"},
        {"de_DE.CP1252", text},
        {"de_DE.ISO-8859-1", "enth\xE4lt ? ?Gr\xFC\xDF" "e?"},
        {"de_DE", "enth\xE4lt ? ?Gr\xFC\xDF" "e?"},
        {"de_DE@euro", "enth\xE4lt ? ?Gr\xFC\xDF" "e?"},
        {"de_DE.iso885915@euro", "enth\xE4lt ? ?Gr\xFC\xDF" "e?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(terminalText(text, c.locale), c.written) << c.locale;
    // Latin-9 has the euro sign where Latin-1 has the currency sign: neither is Windows-1252's.
    EXPECT_EQ(terminalText("\xA4\xBD", "de_DE.ISO-8859-15"), "??");
    EXPECT_EQ(terminalText("\xA4\xBD", "de_DE.ISO-8859-1"), "\xA4\xBD");
}

TEST(TerminalText, AToolsMessageReadsBackAsTheProgramTextItWasWrittenFrom)
{
    // Velm reads the packer's error output by the locale both run in.
    const std::string text = "Die Datei ist unvollst\xE4ndig \x80";
    for (const char* locale : {"de_DE.UTF-8", "", "C", "de_DE.CP1252"})
        EXPECT_EQ(fromTerminalText(terminalText(text, locale), locale), text) << locale;
    EXPECT_EQ(fromTerminalText(terminalText(text, "de_DE.ISO-8859-1"), "de_DE.ISO-8859-1"),
              "Die Datei ist unvollst\xE4ndig ?");
}

}  // namespace
}  // namespace velm::rt
