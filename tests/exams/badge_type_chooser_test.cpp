/*
 * Checks the chooser that lists badge types by short name, seeks as the user types and ends with
 * the record number of the chosen row. SETUP has to run before the list is used, and OK lets go of
 * the table object ODB, so a test reads the record from it beforehand. The fixture fills the table
 * with names inside and outside the listed range and collects beeps instead of sounding them.
 */
#include "exams/badge_type_chooser.h"

#include "exam_test_support.h"
#include "platform/gui/data_grid.h"
#include "platform/gui/text.h"
#include "toolkit/edit_owner.h"

#include <QLineEdit>
#include <QTest>

namespace velm::test {
namespace {

class BadgeTypeChooser : public ExamTest {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        // The hook captures this fixture, so TearDown has to put the previous one back before the
        // fixture is gone.
        previousBeep = toolkit::setBeepHook([this](unsigned sound) { beeps.push_back(sound); });
        for (const char* shortName :
             {"RA 10", "RA 5", "\xC4RZTE", "REITPASS", "BASIS", "", "1 ZAHL", "zuletzt"})
            addType(shortName);
    }
    void TearDown() override
    {
        toolkit::setBeepHook(previousBeep);
        ExamTest::TearDown();
    }
    void addType(std::string shortName)
    {
        // Counting starts at 10, so the first ID is 0000000111; IDs keep ten characters as long as
        // the count has two digits.
        add<data::ABZEICHENTYP>({{"ID", "00000001" + std::to_string(++count)},
                                 {"KURZ", shortName},
                                 {"BEZEICH", "Art " + shortName}});
    }
    static std::string current(exams::ABZEICHENART& chooser)
    {
        return chooser.ODB->eof() ? std::string("<end>") : rt::AllTrim(chooser.ODB->KURZ());
    }
    static void type(exams::ABZEICHENART& chooser, const char* text)
    {
        // Keys arrive one at a time, so the chooser seeks after each letter.
        QTest::keyClicks(chooser.searchEdit(), QString::fromLatin1(text));
    }

    int count = 10;
    std::vector<unsigned> beeps;
    toolkit::BeepHook previousBeep;
};

TEST_F(BadgeTypeChooser, ListsShortNamesFromAToZzzzInOrder)
{
    exams::ABZEICHENART chooser(nullptr, dataHost());
    chooser.SETUP();
    std::vector<std::string> listed;
    // The order is that of text, not of numbers: "RA 10" comes before "RA 5" because "1" sorts
    // before "5".
    for (chooser.ODB->GOTOP(); !chooser.ODB->eof(); chooser.ODB->SKIP())
        listed.push_back(rt::AllTrim(chooser.ODB->KURZ()));
    // Empty, digit-led and names after "Zzzz" in byte order lie outside.
    EXPECT_EQ(listed, (std::vector<std::string>{"BASIS", "RA 10", "RA 5", "REITPASS"}));
    EXPECT_EQ(chooser.grid()->gridModel()->rowCount(), 4);
}

TEST_F(BadgeTypeChooser, TypingSeeksAndAMissBeepsAndTakesTheLetterBack)
{
    exams::ABZEICHENART chooser(nullptr, dataHost());
    chooser.SETUP();
    type(chooser, "r");
    EXPECT_EQ(current(chooser), "RA 10");
    type(chooser, "E");
    EXPECT_EQ(current(chooser), "REITPASS");
    EXPECT_TRUE(beeps.empty());
    type(chooser, "X");
    EXPECT_EQ(beeps.size(), 1u);
    // "REX" begins no listed name, so the X is taken back and the record stays. The "r" typed
    // first now stands as a capital.
    EXPECT_EQ(gui::fromQt(chooser.searchEdit()->text()), "RE");
    EXPECT_EQ(current(chooser), "REITPASS");

    chooser.searchEdit()->clear();
    type(chooser, "Q");
    EXPECT_EQ(beeps.size(), 2u);
    EXPECT_TRUE(chooser.searchEdit()->text().isEmpty());
    EXPECT_EQ(current(chooser), "BASIS");
}

TEST_F(BadgeTypeChooser, UmlautsAreSoughtAsTheirSearchName)
{
    // "\xC4RZTE" itself lies outside the list, so only a search for "AER" can find a row here.
    addType("AERZTE");
    exams::ABZEICHENART chooser(nullptr, dataHost());
    chooser.SETUP();
    chooser.searchEdit()->setText(gui::toQt("\xC4R"));
    EXPECT_EQ(current(chooser), "AERZTE");
}

TEST_F(BadgeTypeChooser, ChoosingEndsWithTheRecordNumberAndNothingIsChosenFromAnEmptyList)
{
    {
        exams::ABZEICHENART chooser(nullptr, dataHost());
        chooser.SETUP();
        type(chooser, "RA 5");
        // Read before OK, which resets ODB.
        const std::uint32_t record = chooser.ODB->RECNO();
        chooser.OK();
        EXPECT_EQ(chooser.dialogResult(), static_cast<int>(record));
        EXPECT_FALSE(chooser.ODB);
    }
    {
        exams::ABZEICHENART chooser(nullptr, dataHost());
        chooser.SETUP();
        chooser.ABBRUCH();
        EXPECT_EQ(chooser.dialogResult(), 0);
    }
    // The choosers above have ended with their blocks, so neither holds the table when its file
    // and index are removed.
    std::filesystem::remove(dataFolder() / "Abztyp.dbf");
    std::filesystem::remove(dataFolder() / "Abztyp.cdx");
    exams::ABZEICHENART chooser(nullptr, dataHost());
    chooser.SETUP();
    // Neither a record number nor the 0 of ABBRUCH, so an unchanged -1 shows that OK set no
    // result.
    chooser.setDialogResult(-1);
    chooser.OK();
    EXPECT_EQ(chooser.dialogResult(), -1);
}

}  // namespace
}  // namespace velm::test
