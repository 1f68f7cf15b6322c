// The division dialog on the offscreen platform: the grids show the divisions, a
// double-click moves a starter, a wrong target is refused with its message, "&Druck"
// stores and "Ab&bruch" stores nothing.

#include "tournament/ergteleist.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/gui_test_app.h"
#include "platform/runtime/strings.h"
#include "support/box_recorder.h"
#include "support/temp_folders.h"
#include "toolkit/browse_grid.h"

#include <gtest/gtest.h>
#include <QApplication>

namespace velm::tournament {
namespace {

// Each test gets ten starters of competition 01 in a table of its own. The dialog works on the
// same DbServer that field() reads, and ranked_ ties the ranking to the table by record number, so
// SetUp fills both in one loop.
class DivisionDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::guiApplication();
        static const dbs::TableLayout layout{"S000000001vapr.dbf",
                                             {{"PRNUM", 'C', 2, 0},
                                              {"ABTEILUNG", 'C', 1, 0},
                                              {"KOPFNR", 'C', 4, 0},
                                              {"PFNAM", 'C', 30, 0},
                                              {"ERGVISUMME", 'C', 10, 0},
                                              {"TEILABT", 'C', 1, 0},
                                              {"TLPLATZ", 'C', 3, 0},
                                              {"GEWINN", 'C', 6, 0}},
                                             {}};
        const auto path = folder_ / layout.fileName;
        ASSERT_TRUE(dbs::ensureTable(path, layout));
        starters_ = std::make_unique<dbs::DbServer>(dbs::OpenSpec{path});
        // The table is new, so record number, KOPFNR and rank run alike: record 3 holds head
        // number 0003, sort text 003 and place 3. The tests rely on this when they pass a record
        // to field().
        for (int i = 1; i <= 10; ++i) {
            ASSERT_TRUE(starters_->APPEND());
            EXPECT_TRUE(starters_->FIELDPUT("PRNUM", dbs::FieldValue(std::string("01"))));
            EXPECT_TRUE(starters_->FIELDPUT("KOPFNR", dbs::FieldValue(rt::StrZero(i, 4))));
            EXPECT_TRUE(starters_->FIELDPUT("PFNAM", dbs::FieldValue("Horse " + std::to_string(i))));
            // A prize is in place beforehand, so a store that clears it can be told from a cancel
            // that leaves it.
            EXPECT_TRUE(starters_->FIELDPUT("GEWINN", dbs::FieldValue(std::string("25"))));
            EXPECT_TRUE(starters_->FIELDPUT("ERGVISUMME", dbs::FieldValue(rt::StrZero(i, 3))));
            EXPECT_TRUE(starters_->COMMIT());
            EXPECT_TRUE(starters_->UNLOCK());
            ranked_.ARECNO0.push_back(starters_->RECNO());
            ranked_.ASORTSTRING0.push_back(rt::StrZero(i, 3));
            ranked_.APLATZ0.push_back(rt::Str(i, 3));
        }
        ranked_.NPLAC1 = 3;
    }

    // Reads a grid through its model, top row first. Divisions count from 1; column 1 holds the
    // head number and column 0 the place within the division.
    std::vector<std::string> shown(ERGTELEIST& dialog, int division, int column = 1)
    {
        std::vector<std::string> values;
        auto* model = dialog.grid(division)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            values.push_back(rt::AllTrim(model->index(row, column).data().toString().toStdString()));
        return values;
    }

    std::string field(std::uint32_t record, const char* name)
    {
        // This moves the record pointer of the server the dialog also uses, so the tests read
        // fields only after the dialog has stored or been cancelled.
        starters_->GOTO(record);
        return rt::AllTrim(dbs::asText(starters_->FIELDGET(name)));
    }

    // Declared before starters_, so the table is closed before the folder object goes.
    test::TempDir folder_;
    std::unique_ptr<dbs::DbServer> starters_;
    results::RankedStarters ranked_;
};

using Texts = std::vector<std::string>;

TEST_F(DivisionDialog, GridsShowTheDivisionsAndPlaceholdersAreDisabled)
{
    ERGTELEIST dialog(nullptr, ranked_, *starters_);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Teilung nach Leistung");
    EXPECT_EQ(shown(dialog, 1), (Texts{"0001", "0003", "0005", "0007", "0009", "0010"}));
    EXPECT_EQ(shown(dialog, 1, 0), (Texts{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(shown(dialog, 2), (Texts{"0002", "0004", "0006", "0008"}));
    // A grid without a division shows one row of dashes rather than no row.
    EXPECT_EQ(shown(dialog, 3), (Texts{"----"}));
    EXPECT_TRUE(dialog.grid(2)->isEnabled());
    for (int d = 3; d <= 6; ++d)
        EXPECT_FALSE(dialog.grid(d)->isEnabled()) << d;
}

TEST_F(DivisionDialog, ADoubleClickedStarterMovesToTheTypedDivisionAndStoringWritesIt)
{
    ERGTELEIST dialog(nullptr, ranked_, *starters_);
    // Replaces the prompt, so the typed target arrives without a window to answer.
    dialog.askTarget = [](QWidget*) { return std::optional<std::string>("2"); };
    dialog.UPDATEABT(1, 2);  // head number 0003
    EXPECT_EQ(shown(dialog, 1), (Texts{"0001", "0005", "0007", "0009", "0010"}));
    // The moved starter is put in by rank, between 0002 and 0004, not added at the end.
    EXPECT_EQ(shown(dialog, 2), (Texts{"0002", "0003", "0004", "0006", "0008"}));
    EXPECT_EQ(shown(dialog, 2, 0), (Texts{"1", "2", "3", "4", "5"}));

    dialog.DRUCK();
    EXPECT_EQ(dialog.result(), 1);
    // 0003 is now second of division 2, and 0010 moves up from sixth to fifth in division 1
    // because 0003 has left it; its prize of 25 is cleared.
    EXPECT_EQ(field(3, "TEILABT"), "2");
    EXPECT_EQ(field(3, "TLPLATZ"), "2");
    EXPECT_EQ(field(10, "TEILABT"), "1");
    EXPECT_EQ(field(10, "TLPLATZ"), "5");
    EXPECT_EQ(field(10, "GEWINN"), "");
}

TEST_F(DivisionDialog, ATargetOutsideTheDivisionsIsRefusedAndAnEmptyOneIgnored)
{
    // Set before the dialog is built. It gives the upper bound in the message, so "5" is the first
    // number too high.
    ranked_.NABTLEIST = 4;
    ERGTELEIST dialog(nullptr, ranked_, *starters_);
    const Texts before = shown(dialog, 1);
    for (const char* typed : {"5", "0", "x"}) {
        // A new recorder for each round, so the count of one box covers this input alone.
        test::BoxRecorder boxes;
        dialog.askTarget = [typed](QWidget*) { return std::optional<std::string>(typed); };
        dialog.UPDATEABT(1, 1);
        ASSERT_EQ(boxes.boxes.size(), 1u) << typed;
        EXPECT_EQ(boxes.boxes[0].text, "Es sind nur Werte von 1 bis 4 zul\xE4ssig");
        EXPECT_EQ(boxes.boxes[0].caption, "Problem");
    }
    test::BoxRecorder boxes;
    dialog.askTarget = [](QWidget*) { return std::optional<std::string>(""); };
    dialog.UPDATEABT(1, 1);
    // No answer at all is treated like the empty text above: the move ends without a box.
    dialog.askTarget = [](QWidget*) { return std::nullopt; };
    dialog.UPDATEABT(1, 1);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(shown(dialog, 1), before);
}

TEST_F(DivisionDialog, CancellingStoresNothing)
{
    ERGTELEIST dialog(nullptr, ranked_, *starters_);
    dialog.callMethod("ABBRUCH");
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(field(1, "TEILABT"), "");
    EXPECT_EQ(field(1, "GEWINN"), "25");
}

}  // namespace
}  // namespace velm::tournament
