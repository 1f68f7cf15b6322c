// The list of a stored division takes the horse, the rider and the competition's title from
// the event's code-page-850 tables as they hold them: a name another program stored with a
// letter Windows-1252 lacks (the dotless i of "Yıldız", byte 0xD5) goes into the list byte for
// byte, and a list table whose code page lacks it refuses it naming the record, the field and
// the letter.

#include "tournament/results/division_list.h"
#include "starters_fixture.h"

#include "platform/dbserver/table_files.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "support/marked_table.h"
#include "support/stored_by_other_program.h"
#include "platform/runtime/text_page.h"

#include <ostream>

namespace velm::tournament::results::test {
namespace {

using velm::test::kYildizOem850;

// The list's fields as the scratch account table has them.
dbs::TableLayout listLayout(dbs::TableCodePage page)
{
    dbs::TableLayout layout{"TKONTO.DBF",
                            {{"GRUPPE", 'C', 10, 0},
                             {"PRNUM", 'C', 2, 0},
                             {"ABTLG", 'C', 1, 0},
                             {"PRFBEZ", 'C', 60, 0},
                             {"CDATA1", 'C', 30, 0},
                             {"CDATA2", 'C', 30, 0},
                             {"PFNAM", 'C', 30, 0},
                             {"NAME", 'C', 40, 0}},
                            {}};
    layout.codePage = page;
    return layout;
}

struct ListCase {
    const char* name;
    dbs::TableCodePage listPage;
    bool heldTitle;       // the competition's title holds the dotless i
    const char* refusal;  // what the refusal names ("" when the list is written)
};

void PrintTo(const ListCase& c, std::ostream* out)
{
    *out << c.name;
}

const ListCase kCases[] = {
    {"IntoACodePage850List", dbs::TableCodePage::Oem, true, ""},
    {"HorseIntoAWindowsList", dbs::TableCodePage::Ansi, false, "(U+0131) aus Feld PFNAM von Datensatz 1 der Tabelle \""},
    {"TitleIntoAWindowsList", dbs::TableCodePage::Ansi, true, "(U+0131) aus Datensatz 7 kann nicht in Feld PRFBEZ der Tabelle"},
};

class DivisionListLetters : public StartersFixture, public ::testing::WithParamInterface<ListCase> {};

TEST_P(DivisionListLetters, TheListHoldsTheLettersTheEventsTablesHold)
{
    const ListCase& c = GetParam();
    // Two starters in two divisions: the first one's horse and rider as another program
    // stored them.
    RankedStarters ranked;
    for (int i = 1; i <= 2; ++i) {
        const std::uint32_t record = add({{"KOPFNR", "K" + std::to_string(i)},
                                          {"PFNAM", "Pferd"},
                                          {"RPNR", "00000" + std::to_string(i)},
                                          {"ERGVISUMME", "00" + std::to_string(i)}});
        ranked.ARECNO0.push_back(record);
        ranked.ASORTSTRING0.push_back("00" + std::to_string(i));
        ranked.APLATZ0.push_back(rt::Str(i, 3, 0));
    }
    ranked.NABTLEIST = 2;
    velm::test::storeAsOtherProgram(*starters_, ranked.ARECNO0[0], "PFNAM", kYildizOem850);

    const dbs::TableLayout ridersLayout{"RT.DBF", {{"RPNR", 'C', 6, 0}, {"NAME", 'C', 40, 0}}, {{"RPNR", "RPNR"}}};
    ASSERT_TRUE(dbs::ensureTable(folder_ / "RT.DBF", ridersLayout));
    dbs::DbServer riders(dbs::OpenSpec{folder_ / "RT.DBF"});
    ASSERT_TRUE(riders.isOpen()) << riders.STATUS();
    for (const char* key : {"000001", "000002"}) {
        ASSERT_TRUE(riders.APPEND() && riders.FIELDPUT("RPNR", dbs::FieldValue(std::string(key))) &&
                    riders.FIELDPUT("NAME", dbs::FieldValue(std::string("Ali"))) && riders.COMMIT() &&
                    riders.UNLOCK());
    }
    velm::test::storeAsOtherProgram(riders, 1, "NAME", std::string(kYildizOem850) + ", Ali");
    ASSERT_TRUE(riders.SETORDER(1));

    const dbs::TableLayout layout = listLayout(c.listPage);
    ASSERT_TRUE(dbs::ensureTable(folder_ / layout.fileName, layout));
    dbs::DbServer list(dbs::OpenSpec{folder_ / layout.fileName});
    ASSERT_TRUE(list.isOpen()) << list.STATUS();
    // The title as the competitions table (record 7) hands it over.
    const std::string title =
        c.heldTitle ? rt::convert("Preis " + std::string(kYildizOem850), rt::CodePage::Oem850, rt::CodePage::Windows1252)
                    : std::string("Preis");
    const DividedCompetition competition{"01", " ", {title, dbs::TextSource{rt::CodePage::Oem850, 7}}};

    PerformanceDivision divided(ranked, *starters_);
    const rt::Result<int> written = writeDivisionList(divided, *starters_, &riders, competition, list);

    if (*c.refusal) {
        ASSERT_FALSE(written.ok());
        EXPECT_NE(written.error().find(c.refusal), std::string::npos) << written.error();
        return;
    }
    ASSERT_TRUE(written.ok()) << written.error();
    ASSERT_EQ(*written, 2);
    // Back in code page 850, the text the table layer reads is the bytes the file holds.
    const auto stored = [&list](const char* field) {
        return rt::convert(rt::RTrim(dbs::asText(list.FIELDGET(field))), rt::CodePage::Windows1252,
                           rt::CodePage::Oem850);
    };
    ASSERT_TRUE(list.GOTO(1));
    EXPECT_EQ(stored("PFNAM"), kYildizOem850);
    EXPECT_EQ(stored("NAME"), std::string(kYildizOem850) + ", Ali");
    EXPECT_EQ(stored("PRFBEZ"), "Preis " + std::string(kYildizOem850));
    EXPECT_EQ(stored("CDATA2"), "K1");
    ASSERT_TRUE(list.GOTO(2));
    EXPECT_EQ(stored("PFNAM"), "Pferd");
    EXPECT_EQ(stored("NAME"), "Ali");
}

INSTANTIATE_TEST_SUITE_P(Letters, DivisionListLetters, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr unsigned char kMark852 = 0x64;
constexpr std::string_view kLodz852 = "\x9D\xA2\x64\xAB";                // "Łódź" as code page 852 stores it
constexpr std::string_view kLodzUtf8 = "\xC5\x81\xC3\xB3\x64\xC5\xBA";  // "Łódź"

// A starters table another program keeps in code page 852: the list takes its mark and shows
// the horse "Łódź" (before, it kept code page 850 and its print showed "Øód½"). A rider's name
// from a code-page-850 riders table goes in where both pages hold its letters alike ("é") and
// is refused naming the record, the field and the letter where the list would show another
// one (850 "à" is 852 "ů").
TEST_F(StartersFixture, AListOfAMarkedStartersTableShowsItsLetters)
{
    RankedStarters ranked;
    for (int i = 1; i <= 2; ++i) {
        const std::uint32_t record = add({{"KOPFNR", "K" + std::to_string(i)},
                                          {"PFNAM", i == 1 ? "####" : "Pferd"},
                                          {"RPNR", "00000" + std::to_string(i)},
                                          {"ERGVISUMME", "00" + std::to_string(i)}});
        ranked.ARECNO0.push_back(record);
        ranked.ASORTSTRING0.push_back("00" + std::to_string(i));
        ranked.APLATZ0.push_back(rt::Str(i, 3, 0));
    }
    ranked.NABTLEIST = 2;
    const std::filesystem::path startersFile = starters_->filePath();
    starters_.reset();
    velm::test::storeMarked(startersFile, kMark852, {{"####", std::string(kLodz852)}});
    starters_ = std::make_unique<dbs::DbServer>(dbs::OpenSpec{startersFile});
    ASSERT_EQ(starters_->textPage().marked, 852);

    const dbs::TableLayout ridersLayout{"RT.DBF", {{"RPNR", 'C', 6, 0}, {"NAME", 'C', 40, 0}}, {{"RPNR", "RPNR"}}};
    for (const char* second : {"Ali", "\xE0 Kempis"}) {
        SCOPED_TRACE(second);
        std::filesystem::remove(folder_ / "RT.DBF");
        std::filesystem::remove(folder_ / "RT.CDX");
        ASSERT_TRUE(dbs::ensureTable(folder_ / "RT.DBF", ridersLayout));
        dbs::DbServer riders(dbs::OpenSpec{folder_ / "RT.DBF"});
        ASSERT_TRUE(riders.isOpen()) << riders.STATUS();
        ASSERT_EQ(riders.codePage(), rt::CodePage::Oem850);
        for (const auto& [key, name] : {std::pair<const char*, const char*>{"000001", "Andr\xE9"}, {"000002", second}})
            ASSERT_TRUE(riders.APPEND() && riders.FIELDPUT("RPNR", dbs::FieldValue(std::string(key))) &&
                        riders.FIELDPUT("NAME", dbs::FieldValue(std::string(name))) && riders.COMMIT() &&
                        riders.UNLOCK());
        ASSERT_TRUE(riders.SETORDER(1));

        const dbs::TableLayout layout = listLayout(dbs::TableCodePage::Oem);
        std::filesystem::remove(folder_ / layout.fileName);
        ASSERT_TRUE(dbs::ensureTable(folder_ / layout.fileName, layout));
        dbs::DbServer list(dbs::OpenSpec{folder_ / layout.fileName});
        ASSERT_TRUE(list.isOpen()) << list.STATUS();
        const DividedCompetition competition{"01", " ", {"Preis", dbs::TextSource{rt::CodePage::Oem850, 7}}};
        PerformanceDivision divided(ranked, *starters_);
        const rt::Result<int> written = writeDivisionList(divided, *starters_, &riders, competition, list);

        if (std::string_view(second) != "Ali") {
            ASSERT_FALSE(written.ok());
            EXPECT_NE(written.error().find("Das Zeichen \x84\xE0\x93 (U+00E0) aus Feld NAME von Datensatz 2 der Tabelle"), std::string::npos)
                << written.error();
            continue;
        }
        ASSERT_TRUE(written.ok()) << written.error();
        EXPECT_EQ(list.codePageMark(), kMark852);
        const auto shown = [&list](const char* field) {
            return rt::tableTextToUtf8(rt::RTrim(dbs::asText(list.FIELDGET(field))), list.textPage());
        };
        ASSERT_TRUE(list.GOTO(1));
        EXPECT_EQ(shown("PFNAM"), kLodzUtf8);
        EXPECT_EQ(shown("NAME"), "Andr\xC3\xA9");
        ASSERT_TRUE(list.GOTO(2));
        EXPECT_EQ(shown("NAME"), "Ali");
        ASSERT_TRUE(list.CLOSE());
        EXPECT_NE(velm::test::tableFileBytes(folder_ / layout.fileName).find(kLodz852), std::string::npos);
    }
}

}  // namespace
}  // namespace velm::tournament::results::test
