/*
 * Checks the tables of numbered texts and DUNAPLOADSTRDLL, which answers from them. The published
 * ranges are expanded to compare the exact set of numbers, while the texts are compared with their
 * UTF-8 sources and with a sample of known ones. Tables and look-up answer in Windows-1252, so one
 * side is converted before such a comparison. The program's table is the module's table plus
 * twelve month names.
 */
#include "langlib/string_table.h"
#include "langlib/load_string.h"

#include "platform/runtime/codepage.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace velm::langlib {
namespace {

// The numbers that carry a text, as the product's text catalogue lists them.
constexpr const char* kPublishedNumbers =
    "10052-10060, 10096-10099, 10112-10113, 10120, 10152, 10162, 10210-10263, 10270-10272, "
    "10280-10282, 10300, 10310-10324, 10571-10572, 15111-15113, 15120, 15211-15213, "
    "15215-15220, 15222-15225, 15227-15234, 15236-15237, 15240-15241, 15244, 15248-15249, "
    "15300, 15312, 16113, 16120, 16227-16230, 16232, 17000-17004, 17010-17020, 17050-17059, "
    "17061-17078, 17976, 18000-18008, 18019-18025, 19900-19935, 19950-19954, 20000-20042, "
    "20045-20055, 20060-20067, 20080-20102, 20105-20109, 20150-20152, 20160-20164, "
    "20170-20174, 20180-20181, 20184-20188, 20190-20194, 20200, 20210-20217, 20220-20225, "
    "20230-20241, 20300-20311, 20320-20351, 20355-20360, 20500-20508, 20520-20559, "
    "20596-20597, 20601-20623, 21000-21006, 21010-21024, 21100-21125, 22000-22010, "
    "23000-23020, 23050-23058, 23060-23071, 23075-23104, 23121-23126, 23128, 23131, 23135, "
    "23137-23145, 39925";

// Both ends of a range count: "10052-10060, 10120" gives nine numbers and then 10120. The list's
// order is kept, so it must be ascending to equal the table's numbers().
std::vector<std::uint32_t> expandRanges(const std::string& list)
{
    std::vector<std::uint32_t> numbers;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        const auto dash = item.find('-');
        // Items after the first begin with a blank, which std::stoul skips. Without a dash,
        // substr(0, npos) takes the whole item.
        const std::uint32_t first = std::stoul(item.substr(0, dash));
        const std::uint32_t last = dash == std::string::npos ? first : std::stoul(item.substr(dash + 1));
        for (auto n = first; n <= last; ++n)
            numbers.push_back(n);
    }
    return numbers;
}

// Turns a UTF-8 literal into the bytes the tables hold: "Ä" is two bytes in UTF-8 and the single
// byte C4 here.
std::string ansi(const char* utf8)
{
    return rt::fromUtf8(utf8, rt::CodePage::Windows1252);
}

TEST(StringTable, HoldsExactlyThePublishedNumbers)
{
    const auto published = expandRanges(kPublishedNumbers);
    EXPECT_EQ(langDunapTable().numbers(), published);
    // Sixteen consecutive numbers share a block, as in Windows string resources: 10052 to 10060
    // all give 628, 10096 gives 631.
    std::set<std::uint32_t> blocks;
    for (auto n : published)
        blocks.insert(n / 16);
    // Fixed counts, so that a number dropped from both the list and the table is still noticed.
    EXPECT_EQ(published.size(), 655u);
    EXPECT_EQ(blocks.size(), 79u);

    auto withMonths = published;
    for (std::uint32_t n = 3001; n <= 3012; ++n)
        withMonths.push_back(n);
    // The months were appended behind 39925 but belong before 10052, and the vectors are compared
    // element by element.
    std::sort(withMonths.begin(), withMonths.end());
    EXPECT_EQ(programStringTable().numbers(), withMonths);
}

TEST(StringTable, EveryTextIsNonEmptyLatin1AndAtMost124Characters)
{
    std::size_t longest = 0;
    for (const auto& source : langDunapTextSources()) {
        const auto text = langDunapTable().text(source.number);
        EXPECT_FALSE(text.empty()) << source.number;
        // Every character survives the round trip through Windows-1252.
        EXPECT_EQ(rt::toUtf8(text, rt::CodePage::Windows1252), source.utf8) << source.number;
        // Leaves out control characters and the bytes 80 to 9F, where Windows-1252 has characters
        // Latin-1 lacks, such as the euro sign. The loop variable is unsigned because a signed
        // char would make C4 negative and fail the first comparison.
        for (unsigned char c : text)
            EXPECT_TRUE(c >= 0x20 && (c < 0x7F || c >= 0xA0)) << source.number;
        longest = std::max(longest, text.size());
    }
    // Equality, not just an upper bound: at least one text must reach the full length. Each
    // character is one byte here, so size() counts characters.
    EXPECT_EQ(longest, 124u);
}

TEST(StringTable, ExactlyTheNineListedTextsEndInABlank)
{
    std::vector<std::uint32_t> endInBlank;
    // back() needs a non-empty text, which the test above checks for every source.
    for (auto n : langDunapTable().numbers())
        if (langDunapTable().text(n).back() == ' ')
            endInBlank.push_back(n);
    EXPECT_EQ(endInBlank,
              (std::vector<std::uint32_t>{10231, 10272, 19950, 20055, 20067, 20098, 20355, 21014, 23019}));
}

// Texts that the program reads by number or that name the product family.
struct KnownText {
    std::uint32_t number;
    // Must go through ansi() before it is compared with a loaded text.
    const char* utf8;
};
constexpr KnownText kKnownTexts[] = {
    {10052, "Crystal"},
    {10055, "Crystal\\Lux\\User"},
    {10060, "1"},
    {10096, "0"},
    {10099, "BX-Deutschland/Luxemburg"},
    {10112, "&Vor-/Nacherfassung/2. Nennschluß"},
    {10113, "&Gelderfassung-Konten"},
    {10321, "Hil&fe"},
    {10323, "Über"},
    {10324, "Übersicht"},
    {15113, "Öffnet den Geldeingang ohne Vorerfassung"},
    {16232, "BX"},
    {19906, "&Bearbeiten"},
    {19908, "&Löschen"},
    {19911, "&Neu"},
    {19912, "Änd&ern"},
    {19950, "DavazAdo - Mannschaften - VA: "},
    {20055, "33 % der Teiln. platzieren /Anrechnung BX) aber nur 25% auszahlen "},
    {20320, "&Buchung"},
    {20355, " - Kontostand: "},
    {20525, "Scheckeinreicherliste"},
    {20527, "Währung 2"},
    {21000, "Herr"},
    {21005, "Dame"},
    {21017, "Wollen Sie Dunap beenden ?"},
    {21020, "Prüfe Daten"},
    {21023, "DavazAdo - Richterarchiv"},
    {21024, "DavazAdo - Vereinsarchiv"},
    {22000, "Anlegen eines neuen Geldeinganges"},
    {22004, "Prüfungen und Startplätze des markierten Geldeinganges"},
    {22005, "Aufteilung v. Starterdaten"},
    {22008, "Aufteilung von Geldeingängen ändern"},
    {22009, "L&ate Entry"},
    {22010, "N&acherf."},
    {39925, "Anlegen eines neuen Eintrags"},
};

TEST(DunapLoadStr, AnswersTheKnownTextsInWindows1252)
{
    for (const auto& known : kKnownTexts)
        EXPECT_EQ(DUNAPLOADSTRDLL(known.number), ansi(known.utf8)) << known.number;
    // Spelled as bytes, so this check does not depend on the conversion in ansi().
    EXPECT_EQ(DUNAPLOADSTRDLL(19912), "\xC4nd&ern");
}

TEST(DunapLoadStr, AnswersEveryNumberOfTheProgramTable)
{
    for (auto n : programStringTable().numbers())
        EXPECT_EQ(DUNAPLOADSTRDLL(n), programStringTable().text(n)) << n;
}

TEST(DunapLoadStr, MonthNamesOnlyInTheProgramCopy)
{
    EXPECT_EQ(DUNAPLOADSTRDLL(3001), "January");
    EXPECT_EQ(DUNAPLOADSTRDLL(3012), "December");
    // A number the table lacks answers an empty text.
    EXPECT_TRUE(langDunapTable().text(3001).empty());
}

TEST(DunapLoadStr, NumbersWithoutTextGiveTheEmptyString)
{
    // Mostly the neighbours of filled ranges: 3000 and 3013 enclose the months, 10061 follows
    // 10060, 10095 precedes 10096. The last two are the largest 16-bit and 32-bit numbers.
    for (std::uint32_t n : {0u, 3000u, 3013u, 10061u, 10095u, 39924u, 39926u, 65535u, 4294967295u})
        EXPECT_EQ(DUNAPLOADSTRDLL(n), "") << n;
}

TEST(DunapLoadStr, LoadedTextsAreCutAt1023Characters)
{
    // The longest module text has 124 characters, far below the cut, so the limit is tried
    // directly on a made-up string.
    EXPECT_EQ(limitLoadedText(std::string(2000, 'x')).size(), 1023u);
    EXPECT_EQ(limitLoadedText("kurz"), "kurz");
}

}  // namespace
}  // namespace velm::langlib
