/*
 * Runs the search front ends against a small club table, from the search text through the input
 * dialog and the hit list to the record the server is left on. The fixture parks the server on
 * record 2, which a search for "reit" does not find, so a later position on 1 or 3 comes from the
 * call under test. A search that opens a dialog blocks until it closes, so the reaction has to be
 * handed to whenModal before WILDSEEK is called. Two tests call WILDSEEKMAKERECORDLIST directly,
 * to check rows and progress without a search.
 */
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/text.h"
#include "support/temp_folders.h"
#include "toolkit/search_dialogs.h"
#include "toolkit/wildseek_front_ends.h"

namespace velm::test {
namespace {

using dbs::DbServer;
using Hits = std::vector<std::uint32_t>;

class WildSeekFrontEndTest : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        guiApplication();
        std::filesystem::create_directories(dataFolder());
        const dbs::TableLayout layout{
            "VEREIN.DBF",
            {{"VSUCHNAME", 'C', 40, 0}, {"VSCHL", 'C', 6, 0}, {"AKTIV", 'L', 1, 0}, {"PUNKTE", 'N', 5, 1}},
            {}};
        ASSERT_TRUE(dbs::ensureTable(dataFolder() / "VEREIN.DBF", layout));
        // Opened in shared use, so the loop below commits and unlocks each appended record before
        // it goes on to the next.
        clubs = std::make_unique<DbServer>(dbs::OpenSpec{dataFolder() / "VEREIN.DBF", true, false});
        // The rows become records 1 to 3 in this order, with the keys K1 to K3; the hit lists in
        // the tests are these record numbers.
        const std::pair<const char*, double> rows[] = {
            {"REITVEREIN AACHEN", 9}, {"PFERDEFREUNDE BONN", 10}, {"REITERHOF CELLE", 7.5}};
        int key = 0;
        for (const auto& [name, points] : rows) {
            ASSERT_TRUE(clubs->APPEND());
            EXPECT_TRUE(clubs->FIELDPUT("VSUCHNAME", std::string(name)));
            EXPECT_TRUE(clubs->FIELDPUT("VSCHL", "K" + std::to_string(++key)));
            EXPECT_TRUE(clubs->FIELDPUT("AKTIV", true));
            EXPECT_TRUE(clubs->FIELDPUT("PUNKTE", points));
            EXPECT_TRUE(clubs->COMMIT());
            EXPECT_TRUE(clubs->UNLOCK());
        }
        clubs->GOTO(2);
    }

    std::unique_ptr<DbServer> clubs;
    const std::vector<std::string> fields{"VSUCHNAME", "VSCHL"};
};

TEST_F(WildSeekFrontEndTest, WithoutShowingTheHitsComeBackTrimmedAndWithoutColumns)
{
    toolkit::WILDSEEKDATAWINDOW seeker;
    // The last argument turns the hit list off, so no whenModal is needed. REITVEREIN and
    // REITERHOF match; PFERDEFREUNDE does not contain REIT.
    EXPECT_EQ(seeker.WILDSEEK(fields, clubs.get(), "  reit  ", false), (Hits{1, 3}));
    EXPECT_EQ(seeker.OSEEKSERVER, clubs.get());
    EXPECT_TRUE(seeker._ABROWSERCOLUMNCAPTION.empty());
    EXPECT_EQ(clubs->RECNO(), 3u) << "the server stands on the last hit";
    EXPECT_EQ(seeker.WILDSEEK(fields, nullptr, "reit"), Hits{}) << "no server: nothing is searched";
}

TEST_F(WildSeekFrontEndTest, ChosenRowMovesTheServerToItsRecord)
{
    toolkit::WILDSEEKDATAWINDOW seeker;
    std::vector<std::string> captions;
    // This runs while WILDSEEK below is still waiting in the modal list. The captions are copied
    // out here and compared after the search has returned.
    whenModal([&](QWidget*) {
        toolkit::LVDIALOGWINDOW* list = seeker.openList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(gui::fromQt(list->windowTitle()), "2 Auswahlm\xF6glichkeiten...");
        for (int c = 0; c < list->OLISTVIEW->columnCount(); ++c)
            captions.push_back(gui::fromQt(list->OLISTVIEW->headerItem()->text(c)));
        // Row 0 is the first hit, record 1. Return picks it, which must bring the server back from
        // record 3, where the search itself ended.
        list->OLISTVIEW->setCurrentItem(list->OLISTVIEW->topLevelItem(0));
        pressKey(list->OLISTVIEW, Qt::Key_Return);
    });
    EXPECT_EQ(seeker.WILDSEEK(fields, clubs.get(), "reit"), (Hits{1, 3}));
    EXPECT_EQ(captions, (std::vector<std::string>{"Vsuchname", "Vschl", "RecNo"}));
    EXPECT_EQ(clubs->RECNO(), 1u);
    ASSERT_EQ(seeker._ABROWSERCOLUMNCAPTION.size(), 3u);
    // The 40-character field gets a column of 30 here, but 15 when all four fields are listed, as
    // the next test shows. VSCHL keeps its 6 in both.
    EXPECT_EQ(seeker._ABROWSERCOLUMNCAPTION[0].width, 30);
    EXPECT_EQ(seeker._ABROWSERCOLUMNCAPTION[1].width, 6);
}

TEST_F(WildSeekFrontEndTest, LeavingTheListKeepsTheServerOnTheLastHit)
{
    toolkit::WILDSEEKDATADIALOG seeker(clubs.get());
    whenModal([&](QWidget*) { pressKey(seeker.openList()->OLISTVIEW, Qt::Key_Escape); });
    // No server is passed, so the one given to the constructor is searched. "K" occurs in all
    // three keys and makes every record a hit.
    EXPECT_EQ(seeker.WILDSEEK(std::nullopt, nullptr, "K"), (Hits{1, 2, 3})) << "its own server";
    EXPECT_EQ(clubs->RECNO(), 3u);
    // Without a field list every field of the table shows, then the record number.
    std::vector<std::pair<std::string, int>> columns;
    for (const auto& column : seeker._ABROWSERCOLUMNCAPTION)
        columns.emplace_back(column.caption, column.width);
    EXPECT_EQ(columns, (std::vector<std::pair<std::string, int>>{
                           {"Vsuchname", 15}, {"Vschl", 6}, {"Aktiv", 3}, {"Punkte", 5}, {"RecNo", 7}}));
}

TEST_F(WildSeekFrontEndTest, RecordListHoldsFieldValuesAndSkipsRecordsDeletedSinceTheSearch)
{
    toolkit::WILDSEEKDATAWINDOW seeker;
    clubs->GOTO(2);
    // The table is shared, so the record is locked before it is deleted, and the lock is given
    // back after the commit.
    ASSERT_TRUE(clubs->RLOCK());
    EXPECT_TRUE(clubs->DELETE());
    EXPECT_TRUE(clubs->COMMIT());
    EXPECT_TRUE(clubs->UNLOCK());
    clubs->GOTO(1);
    // Rows follow the order of the hits passed in: record 3 first, then record 1, with the deleted
    // record 2 dropped. Each row holds the three fields in the order asked for and then the record
    // number, hence index 3 below.
    const auto rows = seeker.WILDSEEKMAKERECORDLIST(*clubs, {3, 2, 1}, {"VSCHL", "PUNKTE", "AKTIV"});
    ASSERT_EQ(rows.size(), 2u);
    // The value keeps its padding to the field length of 6.
    EXPECT_EQ(dbs::asText(rows[0][0]), "K3    ");
    EXPECT_EQ(dbs::asNumber(rows[0][1]), 7.5);
    EXPECT_TRUE(dbs::asLogical(rows[0][2]));
    EXPECT_EQ(dbs::asNumber(rows[0][3]), 3.0);
    EXPECT_EQ(dbs::asNumber(rows[1][3]), 1.0);
    EXPECT_EQ(clubs->RECNO(), 1u);
}

TEST_F(WildSeekFrontEndTest, BlankSearchTextAsksForOneAndCancelSearchesNothing)
{
    toolkit::WILDSEEKDATAWINDOW seeker;
    // A text of blanks counts as no text, so the input dialog opens. Cancelling it gives an empty
    // hit list, not a search with an empty term.
    whenModal([&](QWidget* modal) {
        auto* input = qobject_cast<toolkit::WILDSEEK_DLG*>(modal);
        ASSERT_NE(input, nullptr);
        input->control<QPushButton>("BUT_ABBRUCH")->click();
    });
    EXPECT_EQ(seeker.WILDSEEK(fields, clubs.get(), "   ", false), Hits{});

    whenModal([&](QWidget* modal) {
        auto* input = qobject_cast<toolkit::WILDSEEK_DLG*>(modal);
        ASSERT_NE(input, nullptr);
        input->control<QLineEdit>("SLE_SUCHEN")->setText("reit celle");
        input->control<QPushButton>("BUT_SUCHEN")->click();
    });
    EXPECT_EQ(seeker.WILDSEEK(fields, clubs.get(), std::nullopt, false), (Hits{3}));
}

TEST_F(WildSeekFrontEndTest, BuildingAListOfMoreThanHundredHitsShowsProgress)
{
    toolkit::WILDSEEKDATAWINDOW seeker;
    for (const std::size_t count : {std::size_t(100), std::size_t(101)}) {
        long total = 0;
        QTimer watch;
        // The timer can fire only while the list building lets events run. If no progress dialog
        // is visible at such a moment, total stays 0, which is what 100 hits must give.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<toolkit::FEEDBACK_DLG*>(widget);
                    dialog && dialog->isVisible())
                    total = dialog->NSTEPSTOTAL;
        });
        watch.start(0);
        // The parentheses matter: braces would make a list of two numbers. Record 1 is repeated
        // count times, and the row count below shows that duplicates are kept.
        const Hits hits(count, 1u);
        EXPECT_EQ(seeker.WILDSEEKMAKERECORDLIST(*clubs, hits, fields).size(), count);
        EXPECT_EQ(total, count > 100 ? 101 : 0) << count;
    }
}

}  // namespace
}  // namespace velm::test
