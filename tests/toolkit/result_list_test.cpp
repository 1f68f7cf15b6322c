/*
 * Tests a dialog that shows an array of rows in a sortable list and lets the user take one. Enter
 * or a double click ends it with 1 and keeps the row's record number, position and values; Escape
 * ends it with 2 and no row. The tests act on the list inside a callback while SHOW runs, or emit
 * the list's signals directly, and read the results from the dialog afterwards.
 */
#include <gtest/gtest.h>
#include <QHeaderView>
#include <QKeyEvent>

#include "platform/gui/gui_test_app.h"
#include "platform/gui/text.h"
#include "toolkit/result_list.h"

namespace velm::test {
namespace {

using toolkit::ListRow;
using Value = dbs::FieldValue;

class ResultListTest : public ::testing::Test {
protected:
    void SetUp() override { guiApplication(); }

    static std::vector<ListRow> clubRows()
    {
        // The record numbers 3, 7 and 12 differ from the positions 1, 2 and 3, so the two cannot
        // be confused. The points 10, 9 and 100 would sort as "10", "100", "9" if compared as
        // texts.
        return {
            {Value(std::string("Aachen")), Value(10.0), Value(3.0)},
            {Value(std::string("Bonn")), Value(9.0), Value(7.0)},
            {Value(std::string("Celle")), Value(100.0), Value(12.0)},
        };
    }
    static std::vector<toolkit::ListColumn> clubColumns()
    {
        return {{"Ort", 20}, {"Punkte", 6}, {"RecNo", 7}};
    }

    static std::vector<std::string> column(const toolkit::CUSTOMLISTVIEW& list, int c)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            texts.push_back(gui::fromQt(list.topLevelItem(i)->text(c)));
        return texts;
    }
};

TEST_F(ResultListTest, WithoutColumnDefinitionsTheColumnsAreNumberedAndTheHeaderHidden)
{
    std::vector<ListRow> rows(12, ListRow{Value(std::string("a")), Value(1.0), Value(true)});
    auto dialog = toolkit::ARRAYBROWSER(nullptr, rows);
    toolkit::CUSTOMLISTVIEW* list = dialog->OLISTVIEW;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(gui::fromQt(dialog->windowTitle()), "12 Auswahlm\xF6glichkeiten...");
    EXPECT_TRUE(list->isHeaderHidden());
    EXPECT_EQ(list->columnSymbols(), (std::vector<std::string>{"C1", "C2", "C3"}));
    // Without a given width a column is 15 average characters wide.
    EXPECT_EQ(list->columnWidth(0), 15 * list->fontMetrics().averageCharWidth());
    EXPECT_EQ(dialog->SYMPRIMARYCOLUMN, "C1");
    EXPECT_EQ(column(*list, 2).front(), ".T.");
}

TEST_F(ResultListTest, FirstRowIsSelectedAndEnterTakesIt)
{
    auto dialog = toolkit::ARRAYBROWSER(nullptr, clubRows(), clubColumns());
    whenModal([&](QWidget*) { pressKey(dialog->OLISTVIEW, Qt::Key_Return); });
    EXPECT_EQ(dialog->SHOW(), 1);
    // No row was chosen by hand, so this is the first row: 3 from its RecNo column and position 1,
    // counted from 1.
    EXPECT_EQ(dialog->RECNO(), 3u);
    EXPECT_EQ(dialog->ITEMNO(), 1);
    EXPECT_EQ(dbs::asText(dialog->URESULT), "Aachen");
    EXPECT_EQ(dbs::asNumber(dialog->GETRESULT("PUNKTE")), 10.0) << "the row stays readable after the end";
}

TEST_F(ResultListTest, EscapeLeavesWithoutARow)
{
    auto dialog = toolkit::ARRAYBROWSER(nullptr, clubRows(), clubColumns());
    whenModal([&](QWidget*) { pressKey(dialog->OLISTVIEW, Qt::Key_Escape); });
    EXPECT_EQ(dialog->SHOW(), 2);
    // Zero stands for no row in both numbers.
    EXPECT_EQ(dialog->RECNO(), 0u);
    EXPECT_EQ(dialog->ITEMNO(), 0);
}

TEST_F(ResultListTest, HeaderClicksSortByValueAndToggleTheDirection)
{
    auto dialog = toolkit::ARRAYBROWSER(nullptr, clubRows(), clubColumns());
    toolkit::CUSTOMLISTVIEW& list = *dialog->OLISTVIEW;
    // Calling the signal emits it, which reaches the list as a mouse click on the heading would.
    list.header()->sectionClicked(1);  // first click: largest first
    EXPECT_EQ(column(list, 1), (std::vector<std::string>{"100", "10", "9"}));
    list.header()->sectionClicked(1);
    EXPECT_EQ(column(list, 1), (std::vector<std::string>{"9", "10", "100"}))
        << "9 before 10: values, not texts";
    list.header()->sectionClicked(0);  // the style now holds the ascending bit: largest first
    EXPECT_EQ(column(list, 0), (std::vector<std::string>{"Celle", "Bonn", "Aachen"}));
    EXPECT_EQ(list.STATUS.name, "ORT");

    // The selection moves with its row; taking it reads the record number of that row.
    whenModal([&](QWidget*) { pressKey(dialog->OLISTVIEW, Qt::Key_Return); });
    EXPECT_EQ(dialog->SHOW(), 1);
    EXPECT_EQ(dialog->RECNO(), 3u);
    // Aachen now stands last on screen, yet its number is still 1: it counts the rows as they were
    // handed in, not as they are sorted.
    EXPECT_EQ(dialog->ITEMNO(), 1);
}

TEST_F(ResultListTest, DoubleClickTakesTheRowUnderItAndTheListFillsTheDialog)
{
    auto dialog = toolkit::ARRAYBROWSER(nullptr, clubRows(), clubColumns());
    whenModal([&](QWidget*) {
        dialog->resize(900, 400);
        // Delivers the resize, so that the list has followed the dialog before the sizes are
        // compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->OLISTVIEW->size(), dialog->size());
        QTreeWidgetItem* second = dialog->OLISTVIEW->topLevelItem(1);
        // Emitting the double click does not select anything, whereas a real one would have
        // selected the row first.
        dialog->OLISTVIEW->setCurrentItem(second);
        dialog->OLISTVIEW->itemDoubleClicked(second, 0);
    });
    EXPECT_EQ(dialog->SHOW(), 1);
    EXPECT_EQ(dialog->RECNO(), 7u);
    EXPECT_EQ(dialog->ITEMNO(), 2);
}

TEST_F(ResultListTest, ResultTextsWhenNothingIsSelectedOrTheListIsGone)
{
    auto dialog = toolkit::ARRAYBROWSER(nullptr, clubRows(), clubColumns());
    // The first row is selected from the start, so the selection has to be removed for this case.
    dialog->OLISTVIEW->clearSelection();
    EXPECT_EQ(dbs::asText(dialog->GETRESULT()), toolkit::kNothingSelected);
    dialog->SETITIMANDCLOSE();
    EXPECT_EQ(dialog->RECNO(), 0u) << "without a selected row nothing is taken";
    // Deletes the list while the dialog lives on. GETRESULT has to notice this and answer with a
    // text instead of using the destroyed list.
    delete dialog->OLISTVIEW.data();
    EXPECT_EQ(dbs::asText(dialog->GETRESULT()), toolkit::kListGone);
}

}  // namespace
}  // namespace velm::test
