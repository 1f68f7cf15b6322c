// COMPETTEST offscreen: numbers typed into the grid become two digits, a duplicate is
// refused and undone, the check refuses what the import could not write, and the start
// places of all rows are set only within 0 to 9.

#include "exchange/entry_import_dialog.h"
#include "platform/gui/data_grid.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/text.h"
#include "support/box_recorder.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace velm::test {
namespace {

using exchange::EntryRow;

EntryRow competition(const char* feiId, const char* number)
{
    return {feiId,
            "Pr\xFC"
            "fung",
            number,
            "238",
            "EUR",
            "0",
            number,
            "1"};
}

class CompetTestDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        guiApplication();
        dialog =
            std::make_unique<exchange::COMPETTEST>(nullptr, [this](std::string_view text, double seconds) {
                infos.emplace_back(std::string(text), seconds);
            });
        dialog->SETUP({competition("A_01", "3"), competition("A_02", "05")}, "entries.xml", {});
    }

    std::string cell(int row, const char* field) { return dialog->rows().fieldValue(row, field); }

    std::vector<std::pair<std::string, double>> infos;
    std::unique_ptr<exchange::COMPETTEST> dialog;
};

TEST_F(CompetTestDialog, TypedNumbersBecomeTwoDigitsAndDuplicatesAreUndone)
{
    BoxRecorder boxes;
    EXPECT_EQ(gui::fromQt(dialog->windowTitle()), "Pr\xFC"
                                                  "fungsnummern der Nennungsdatei");
    EXPECT_EQ(dialog->controlText("HEADER"),
              "Analyse der Pr\xFC"
              "fungsnummern FEI-Datei: entries.xml");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].second, 4);

    ASSERT_TRUE(dialog->rows().lockRow(0));
    EXPECT_TRUE(dialog->rows().writeField(0, "PRNUM", "7"));
    EXPECT_EQ(cell(0, "PRNUM"), "07");
    EXPECT_TRUE(dialog->rows().writeField(0, "PRNUM", "123"));
    EXPECT_EQ(cell(0, "PRNUM"), "23");
    EXPECT_TRUE(boxes.boxes.empty());

    EXPECT_FALSE(dialog->rows().writeField(0, "PRNUM", "5"));
    dialog->rows().unlockRow(0);
    EXPECT_EQ(cell(0, "PRNUM"), "23");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, exchange::kDuplicateNumberText);
}

// A competition the event holds under the same FEI identifier keeps the event's number: a
// typed number is refused with a message that names it, and the confirmed list carries it.
TEST_F(CompetTestDialog, AMatchedCompetitionKeepsTheEventsNumber)
{
    BoxRecorder boxes;
    exchange::ExistingCompetition known;
    known.feiId = "A_02";
    known.number = "05";
    exchange::COMPETTEST matched(nullptr);
    matched.SETUP({competition("A_01", "3"), competition("A_02", "05")}, "entries.xml", {known});
    // Typed into the grid's cells, as the user does.
    QAbstractItemModel& cells = *matched.grid().model();
    const auto type = [&](int row, int column, const char* text) {
        return cells.setData(cells.index(row, column), QString::fromLatin1(text), Qt::EditRole);
    };
    constexpr int kNumberColumn = 3;
    constexpr int kStartPlacesColumn = 4;
    EXPECT_FALSE(cells.flags(cells.index(1, 1)) & Qt::ItemIsEditable);  // the FEI id is shown only
    EXPECT_FALSE(type(1, kNumberColumn, "9"));
    EXPECT_TRUE(type(1, kNumberColumn, "5"));  // its own number stays possible
    EXPECT_EQ(matched.rows().fieldValue(1, "PRNUM"), "05");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("Pr\xFC" "fung 05 der Veranstaltung"), std::string::npos)
        << boxes.boxes[0].text;

    // The other row's number and every row's start places stay the user's to change.
    EXPECT_TRUE(type(0, kNumberColumn, "9"));
    EXPECT_TRUE(type(1, kStartPlacesColumn, "3"));
    matched.SPEICHERN();
    EXPECT_EQ(matched.dialogResult(), 1);
    EXPECT_EQ(matched.ACOMP[0][exchange::kCompNumber], "09");
    EXPECT_EQ(matched.ACOMP[1][exchange::kCompNumber], "05");
    EXPECT_EQ(matched.ACOMP[1][exchange::kCompStartPlaces], "3");
}

// A competition new to the event may not take the number of a competition that carries
// another FEI identifier, neither typed into its cell nor on "Datei einlesen"; the number of a
// competition without one stays allowed.
TEST_F(CompetTestDialog, ANewCompetitionIsRefusedTheNumberOfAnotherFeiCompetition)
{
    BoxRecorder boxes;
    exchange::ExistingCompetition other;
    other.feiId = "B_07";
    other.number = "7 ";
    exchange::COMPETTEST dialog(nullptr);
    dialog.SETUP({competition("A_01", "3"), competition("A_02", "07")}, "entries.xml", {other});
    QAbstractItemModel& cells = *dialog.grid().model();
    constexpr int kNumberColumn = 3;
    EXPECT_FALSE(cells.setData(cells.index(0, kNumberColumn), QString("7"), Qt::EditRole));
    EXPECT_EQ(dialog.rows().fieldValue(0, "PRNUM"), "3");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("Pr\xFC" "fungsnummer 07 hat in der Veranstaltung schon die Pr\xFC"
                                       "fung mit der FEI-Id B_07"),
              std::string::npos)
        << boxes.boxes[0].text;
    EXPECT_TRUE(cells.setData(cells.index(0, kNumberColumn), QString("6"), Qt::EditRole));

    // Row 2 came from the file with 07: confirming is refused, naming it.
    boxes.boxes.clear();
    dialog.SPEICHERN();
    EXPECT_EQ(dialog.dialogResult(), 0);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_NE(boxes.boxes[0].text.find("FEI-Id B_07"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_EQ(boxes.boxes[0].caption, "PrNr:07");
    EXPECT_TRUE(cells.setData(cells.index(1, kNumberColumn), QString("8"), Qt::EditRole));
    dialog.SPEICHERN();
    EXPECT_EQ(dialog.dialogResult(), 1);
}

// Enter in the grid edits the row's number, as the dialog's hint says: typed and confirmed
// with Enter, it becomes two digits; on the start places Enter edits those.
TEST_F(CompetTestDialog, EnterEditsTheNumberOfTheCurrentRow)
{
    dialog->show();
    gui::DataGrid& grid = dialog->grid();
    grid.setFocus();
    QAbstractItemModel& cells = *grid.model();
    // An open editor: the line edit the grid shows over the cell.
    const auto editor = [&]() -> QLineEdit* {
        for (auto* edit : grid.findChildren<QLineEdit*>())
            if (edit->isVisible())
                return edit;
        return nullptr;
    };
    grid.setCurrentIndex(cells.index(1, 1));  // on the FEI id, which takes no value
    QTest::keyClick(&grid, Qt::Key_Return);
    QLineEdit* open = editor();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(grid.currentIndex().column(), 3);
    open->selectAll();
    QTest::keyClicks(open, "8");
    QTest::keyClick(open, Qt::Key_Return);
    QApplication::processEvents();  // the grid takes the edit once its events have run
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(cell(1, "PRNUM"), "08");

    grid.setCurrentIndex(cells.index(0, 4));
    QTest::keyClick(&grid, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_NE(editor(), nullptr);
    EXPECT_EQ(grid.currentIndex().column(), 4);
}

TEST_F(CompetTestDialog, ConfirmChecksTheNumbersAndHandsThemBack)
{
    BoxRecorder boxes;
    struct Case {
        const char* number;
        const char* refusal;
        const char* caption;  // the row the check stops at
        int row;              // and where the grid stands afterwards
    };
    const Case refused[] = {
        {"ab", "Nur Zahlen  0  erlaubt", "PrNr:ab", 0},
        {"123", "Nu 2-Stellig erlaubt", "PrNr:123", 0},
        {"5", "bereits vorhanden", "PrNr:05", 1},
    };
    for (const Case& test : refused) {
        SCOPED_TRACE(test.number);
        boxes.boxes.clear();
        dialog->server().GOTO(1);
        EXPECT_TRUE(dialog->server().FIELDPUT("PRNUM", dbs::FieldValue(std::string(test.number))));
        dialog->SPEICHERN();
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_NE(boxes.boxes[0].text.find(test.refusal), std::string::npos) << boxes.boxes[0].text;
        EXPECT_EQ(boxes.boxes[0].caption, test.caption);
        // The current row is the one the box names, ready for its number to be typed over.
        EXPECT_EQ(dialog->grid().currentIndex().row(), test.row);
        EXPECT_EQ(dialog->server().RECNO(), static_cast<std::uint32_t>(test.row + 1));
        EXPECT_EQ(infos.back().first, exchange::kInvalidNumbersInfo);
        EXPECT_EQ(dialog->dialogResult(), 0);
    }

    dialog->server().GOTO(1);
    EXPECT_TRUE(dialog->server().FIELDPUT("PRNUM", dbs::FieldValue(std::string("9"))));
    dialog->setStartPlacesForAll("9");
    EXPECT_EQ(cell(0, "ANZSTART"), "9");
    EXPECT_EQ(cell(1, "ANZSTART"), "9");
    boxes.boxes.clear();
    dialog->setStartPlacesForAll("10");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, exchange::kBadStartPlacesText);
    EXPECT_EQ(cell(0, "ANZSTART"), "9");

    dialog->SPEICHERN();
    EXPECT_EQ(dialog->dialogResult(), 1);
    EXPECT_EQ(dialog->ACOMP[0][exchange::kCompNumber], "09");
    EXPECT_EQ(dialog->ACOMP[0][exchange::kCompNumberRead], "9");
    EXPECT_EQ(dialog->ACOMP[0][exchange::kCompStartPlaces], "9");
    EXPECT_EQ(dialog->ACOMP[1][exchange::kCompNumber], "05");
}

}  // namespace
}  // namespace velm::test
