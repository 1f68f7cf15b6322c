#include "data/text_helpers.h"

#include "platform/runtime/file_location.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <set>
#include <vector>

namespace velm::data {
namespace {

using rt::Date;

Date ymd(int y, int m, int d)
{
    return Date::fromYmd(y, m, d).value();
}

TEST(SearchName, UmlautsInBothCodePagesAndUpperCase)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"M\xFCller-L\xFC"
         "denscheidt",
         "MUELLER-LUEDENSCHEIDT"},  // Windows-1252
        {"Stra\xDF"
         "e",
         "STRASSE"},
        {" \xE4ndern ", " AENDERN "},                        // blanks stay
        {"\xC4\xD6\xDC\xE4\xF6\xFC\xDF", "AEOEUEAEOEUESS"},  // 1252 upper and lower case
        {"\x8E\x99\x9A\x84\x94\x81\xE1", "AEOEUEAEOEUESS"},  // the same in code page 437/850
        {"\x81", "UE"},
        {"M\x81ller", "MUELLER"},
        {"4711 / a.b-c", "4711 / A.B-C"},  // nothing is dropped
        {"Jos\xE9 \xE7", "JOS\xC9 \xC7"},  // other accented letters
    };
    for (const auto& c : cases)
        EXPECT_EQ(MAKESUCHNAME(c.text), c.expected) << c.text;
}

// The search name of a name as a table holds it: an OEM table's letter Windows-1252 lacks
// (held as a stand-in byte in the program's text) gives its plain letter; the umlauts and
// "\xDF" of every page give their two letters; a Windows-1252 table's text is taken as it is.
TEST(SearchName, OfTheLettersATableHolds)
{
    struct Case {
        const char* held;  // the table's bytes
        rt::CodePage page;
        const char* expected;
    };
    const Case cases[] = {
        {"Y\xD5ld\xD5z", rt::CodePage::Oem850, "YILDIZ"},          // the dotless i
        {"M\x81\xE1ig \x84\x94", rt::CodePage::Oem850, "MUESSIG AEOE"},  // umlauts and sharp s
        {"Kurs\xB0", rt::CodePage::Oem850, "KURS?"},                // a letter without a plain one
        {"Jos\x82", rt::CodePage::Oem437, "JOS\xC9"},
        {"M\xFCller \x98", rt::CodePage::Windows1252, "MUELLER \x98"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        const std::string programText = rt::convert(c.held, c.page, rt::CodePage::Windows1252);
        EXPECT_EQ(searchNameOfTableText(programText, c.page), c.expected);
    }
}

// A table marked with a page the program does not convert holds that page's letters and
// takes ASCII only: the search name is made of the plain letters of those letters, the
// umlauts and "\xDF" as two letters, a letter without a plain one as "?".
TEST(SearchName, OfAMarkedTableIsThePlainLettersOfItsPage)
{
    struct Case {
        const char* held;  // the table's bytes
        rt::TextPage page;
        const char* expected;
    };
    const Case cases[] = {
        {"\x9D\xA2\x64\xAB", {rt::CodePage::Oem850, 852}, "LODZ"},        // "Łódź"
        {"\xA0\x8E\xE1", {rt::CodePage::Oem850, 852}, "AAESS"},           // "áÄß"
        {"\xA3\xF3\x64\x9F \xC4", {rt::CodePage::Windows1252, 1250}, "LODZ AE"},  // "Łódź Ä"
        {"\x8C\xAE\xE1", {rt::CodePage::Oem850, 866}, "???"},             // "Мос"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string programText = rt::convert(c.held, c.page.read, rt::CodePage::Windows1252);
        EXPECT_EQ(searchNameOfTableText(programText, c.page), c.expected);
    }
    // Whatever byte such a table holds, its search name is ASCII.
    for (const rt::TextPage page : {rt::TextPage{rt::CodePage::Oem850, 852}, rt::TextPage{rt::CodePage::Oem850, 866},
                                    rt::TextPage{rt::CodePage::Windows1252, 1250}}) {
        for (int b = 0x80; b <= 0xFF; ++b) {
            const std::string programText =
                rt::convert(std::string(1, static_cast<char>(b)), page.read, rt::CodePage::Windows1252);
            const std::string name = searchNameOfTableText(programText, page);
            EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                << page.marked << " byte " << b << ": " << name;
        }
    }
}

// A name read from one table and stored into another (a rider booked into the payments table):
// the search name of the letters it shows in its own table, by the rule of the table that
// stores it, so that a table marked with a page the program does not convert gets ASCII.
TEST(SearchName, OfANameTakenIntoATableOfAnotherPage)
{
    struct Case {
        const char* held;  // the source table's bytes
        rt::TextPage from, into;
        const char* expected;
    };
    const rt::TextPage oem850 = rt::CodePage::Oem850;
    const rt::TextPage marked852{rt::CodePage::Oem850, 852};
    const Case cases[] = {
        {"Jos\x82,Ali", oem850, marked852, "JOSE,ALI"},         // "José" of a code-page-850 riders table
        {"M\x81ller", oem850, marked852, "MUELLER"},
        {"\x9D\xA2\x64\xAB", marked852, oem850, "L\xD3" "DZ"},  // "Łódź" into a code-page-850 table: "ó" it holds
        {"\x9D\xA2\x64\xAB", marked852, marked852, "LODZ"},
        {"Jos\x82", oem850, oem850, "JOS\xC9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string programText = rt::convert(c.held, c.from.read, rt::CodePage::Windows1252);
        EXPECT_EQ(searchNameOfTableText(programText, c.from, c.into), c.expected);
    }
}

TEST(StoredDate, DateToText)
{
    EXPECT_EQ(DATUMZUTEXT(ymd(2024, 3, 5)), "2024-03-05");
    EXPECT_EQ(DATUMZUTEXT(ymd(1999, 12, 31)), "1999-12-31");
    EXPECT_EQ(DATUMZUTEXT(ymd(999, 1, 2)), " 999-01-02");
    EXPECT_EQ(DATUMZUTEXT(Date{}), "          ");
}

TEST(StoredDate, TextToDate)
{
    struct Case {
        const char* text;
        std::optional<Date> expected;  // nullopt: the empty date
    };
    const Case cases[] = {
        {"2024-03-05", ymd(2024, 3, 5)},
        {"20240305", ymd(2024, 3, 5)},
        {"  2024-03-05", ymd(2024, 3, 5)},
        {"2024-03-05T10:15:00", ymd(2024, 3, 5)},  // text behind the number is ignored
        {"2024-02-29", ymd(2024, 2, 29)},
        {" 999-01-02", ymd(999, 1, 2)},
        {"", std::nullopt},
        {"          ", std::nullopt},
        {"2024-3-5", std::nullopt},    // single digits shift the fields
        {"05.03.2024", std::nullopt},  // dots are not removed: reads 5
        {"2023-02-29", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-00-10", std::nullopt},
        {"2024-04-31", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"202403051", std::nullopt},  // more than eight digits
        {"99999999999999999999999", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TEXTZUDATUM(c.text), c.expected.value_or(Date{})) << '"' << c.text << '"';
}

TEST(StoredDate, RoundTrip)
{
    for (const Date& date : {ymd(1, 1, 1), ymd(999, 12, 31), ymd(1900, 2, 28), ymd(2000, 2, 29),
                             ymd(2025, 1, 1), ymd(9999, 12, 31), Date{}})
        EXPECT_EQ(TEXTZUDATUM(DATUMZUTEXT(date)), date) << DATUMZUTEXT(date);
}

class UniqueId : public ::testing::Test {
protected:
    void TearDown() override { rt::setClock({}); }

    static void setLocalTime(int y, int m, int d, int hh, int mm, int ss)
    {
        std::tm local{};
        local.tm_year = y - 1900;
        local.tm_mon = m - 1;
        local.tm_mday = d;
        local.tm_hour = hh;
        local.tm_min = mm;
        local.tm_sec = ss;
        local.tm_isdst = -1;
        const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
        rt::setClock([when] { return when; });
    }

    static bool isWellFormed(const std::string& id, std::string_view datePrefix)
    {
        return id.size() == 19 && id.substr(0, 8) == datePrefix &&
               id.find_first_not_of("0123456789") == std::string::npos;
    }
};

TEST_F(UniqueId, NineteenDigitsBeginningWithToday)
{
    setLocalTime(2025, 1, 1, 10, 30, 0);
    for (long long offset : {0LL, 1LL, 5000LL, -3LL, 1'000'000'000'000LL}) {
        const auto id = MAKEUNIQUEID(offset);
        EXPECT_TRUE(isWellFormed(id, "20250101")) << id;
    }
}

TEST_F(UniqueId, HundredThousandIdsWithAStoppedClockNeverRepeat)
{
    setLocalTime(2025, 6, 15, 23, 59, 59);  // the same millisecond for every call
    std::set<std::string> seen;
    for (int i = 0; i < 100'000; ++i) {
        const auto id = MAKEUNIQUEID(i % 3);
        ASSERT_TRUE(isWellFormed(id, "20250615")) << id;
        ASSERT_TRUE(seen.insert(id).second) << "repeated " << id;
    }
}

TEST_F(UniqueId, AClockSetBackDoesNotRepeatIds)
{
    std::set<std::string> seen;
    for (int hour : {12, 11, 12, 0}) {
        setLocalTime(2025, 3, 1, hour, 0, 0);
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(seen.insert(MAKEUNIQUEID()).second);
    }
}

TEST_F(UniqueId, IdsInUseAreDrawnAgain)
{
    setLocalTime(2025, 3, 1, 8, 0, 0);
    std::vector<std::string> rejected;
    const auto id = MAKEUNIQUEID(0, [&](std::string_view candidate) {
        if (rejected.size() < 5) {
            rejected.emplace_back(candidate);
            return true;
        }
        return false;
    });
    ASSERT_EQ(rejected.size(), 5u);
    EXPECT_TRUE(isWellFormed(id, "20250301"));
    for (const auto& r : rejected)
        EXPECT_NE(id, r);
    // A predicate that refuses everything cannot hold the program forever.
    EXPECT_TRUE(isWellFormed(MAKEUNIQUEID(0, [](std::string_view) { return true; }), "20250301"));
}

class Waiting : public ::testing::Test {
protected:
    void TearDown() override { setPendingEventsHook({}); }
};

TEST_F(Waiting, LetsPendingEventsRunForTheWholeWait)
{
    using Clock = std::chrono::steady_clock;
    int pumped = 0;
    setPendingEventsHook([&] { ++pumped; });
    const auto start = Clock::now();
    WARTESEKUNDEN(0.05);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_GT(pumped, 0);
}

TEST_F(Waiting, NothingToWaitForReturnsAtOnce)
{
    int pumped = 0;
    setPendingEventsHook([&] { ++pumped; });
    for (double seconds : {0.0, -1.0, std::nan("")})
        WARTESEKUNDEN(seconds);
    EXPECT_EQ(pumped, 0);
}

struct DocumentOpenLog {
    std::vector<std::string> steps;

    DocumentOpenHooks hooks(bool startSucceeds)
    {
        DocumentOpenHooks h;
        h.waitSeconds = 0;
        h.showWait = [this](std::string_view text) {
            steps.push_back("wait " + std::string(text));
            return [this] { steps.push_back("close wait"); };
        };
        h.shellOpen = [this, startSucceeds](const std::filesystem::path& p) {
            steps.push_back("open " + p.string());
            return startSucceeds;
        };
        h.reportFailure = [this](std::string_view text, std::string_view caption) {
            steps.push_back("report " + std::string(caption) + ": " + std::string(text));
        };
        return h;
    }
};

TEST(OpenDocument, StartsTheDocumentBehindTheWaitDialog)
{
    DocumentOpenLog log;
    EXPECT_TRUE(OPENDOCUMENT("/help/Velm.pdf", log.hooks(true)));
    EXPECT_EQ(log.steps, (std::vector<std::string>{"wait Dokument \xF6"
                                                   "ffnen",
                                                   "open /help/Velm.pdf", "close wait"}));
}

// The failure notice comes after the wait dialog has closed, so that it stands alone.
TEST(OpenDocument, AFailedStartIsReportedAfterTheWaitDialogClosed)
{
    DocumentOpenLog log;
    EXPECT_FALSE(OPENDOCUMENT("/help/file.xyz", log.hooks(false)));
    EXPECT_EQ(log.steps,
              (std::vector<std::string>{"wait Dokument \xF6"
                                        "ffnen",
                                        "open /help/file.xyz", "close wait",
                                        "report Info: Es konnte kein Programm f\xFCr dieses Dokument "
                                        "aufgerufen werden.\r\nDie Datei ist nicht vorhanden:\r\n/help/file.xyz"}));

    // Without an open function (the GUI layers give it) the start fails in the same way.
    DocumentOpenHooks none;
    none.waitSeconds = 0;
    std::string reported;
    none.reportFailure = [&](std::string_view, std::string_view caption) { reported = caption; };
    EXPECT_FALSE(OPENDOCUMENT("/help/Velm.pdf", none));
    EXPECT_EQ(reported, "Info");
}

class OpenDocumentFailure : public test::IsolatedFolders {};

// A document whose program did not start is named, so that the user can open it by hand;
// one that is not there is named as missing. The path is the one the user finds on the
// disk: its folders with "/", its name's letters as they are (here an umlaut).
TEST_F(OpenDocumentFailure, NamesTheDocumentToOpenByHand)
{
    const auto folder = programFolder() / "hilfe";
    std::filesystem::create_directories(folder);
    const auto handbook = folder / "Velm\xC3\xBC" "bersicht.pdf";  // UTF-8 on the disk
    std::ofstream(handbook) << "%PDF";
    const std::string shown = rt::FileSpec(programFolder()).shownPath() + "/hilfe/Velm\xFC" "bersicht.pdf";
    EXPECT_EQ(openDocumentFailedText(handbook), "Es konnte kein Programm f\xFCr dieses Dokument aufgerufen "
                                                "werden.\r\n\xD6" "ffnen Sie die Datei bitte von Hand:\r\n" +
                                                    shown);
    std::filesystem::remove(handbook);
    EXPECT_EQ(openDocumentFailedText(handbook), "Es konnte kein Programm f\xFCr dieses Dokument aufgerufen "
                                                "werden.\r\nDie Datei ist nicht vorhanden:\r\n" +
                                                    shown);
}

}  // namespace
}  // namespace velm::data
