// The grid features of the archive lists: computed columns, logical values as check
// boxes, headings from the source's field descriptions, frozen leading columns and a
// context menu whose items call the owner's methods.

#include <gtest/gtest.h>
#include <QHeaderView>
#include <QScrollBar>

#include "platform/gui/data_grid.h"
#include "platform/gui/frozen_columns.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/menu.h"
#include "support/array_row_source.h"

namespace velm::test {
namespace {

// An array source that describes one field with a caption of its own.
class DescribedSource : public ArrayRowSource {
public:
    using ArrayRowSource::ArrayRowSource;
    // NNAME alone gets its own caption; other fields fall through to the base class, so the
    // heading test can tell the two apart.
    std::string fieldCaption(std::string_view field) const override
    {
        return field == "NNAME" ? "Nachname" : ArrayRowSource::fieldCaption(field);
    }
};

// Stands in for the grid's owner. It knows one method, SELECTQUALI, and logs a name only after
// accepting it, so calls holds just the commands that really arrived, in their order.
class Recorder : public gui::MethodTarget {
public:
    bool callMethod(std::string_view name) override
    {
        if (name != "SELECTQUALI")
            return false;
        calls.emplace_back(name);
        return true;
    }
    bool hasMethod(std::string_view name) const override { return name == "SELECTQUALI"; }
    std::vector<std::string> calls;
};

// popup and endPopup bracket the items between them. Command 2 names a method the Recorder has,
// command 3 one it lacks, so a single menu covers both outcomes.
const gui::MenuItemSpec kItems[] = {
    gui::popup("Dummy", 1, "_DUMMY"),
    gui::item("Gesamt", "", 2, "SELECTQUALI"),
    gui::item("Fehlt", "", 3, "NOSUCHMETHOD"),
    gui::endPopup(),
};
const gui::MenuSpec kMenu{.name = "Context", .items = kItems};

class GridColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object has to exist before any widget is built.
        guiApplication();
        std::vector<std::vector<std::string>> rows;
        // Odd rows carry "R" and even rows "r", so the check box alternates. Fifty rows and two
        // columns of declared width 60 overflow the 300 by 200 grid both ways, which the scrolling
        // test needs.
        for (int i = 0; i < 50; ++i)
            rows.push_back({i % 2 ? "R" : "r", "Name " + std::to_string(i), std::string(40, 'x')});
        source = std::make_unique<DescribedSource>(std::vector<std::string>{"RI", "NNAME", "LANG"},
                                                   std::move(rows));
        // clang-format off
        columns = {
            {.caption = "RI", .width = 3,
             .compute = [](const gui::RowSource& s, int row) { return s.fieldValue(row, "RI") == "R" ? "T" : "F"; },
             .checkBox = true},
            {.caption = "Umgekehrt", .width = 10,
             .compute = [](const gui::RowSource& s, int row) {
                 // Row 12 holds "Name 12", which comes out as "21 emaN".
                 std::string name = s.fieldValue(row, "NNAME");
                 return std::string(name.rbegin(), name.rend());
             }},
            {.field = "NNAME", .width = 10},
            {.field = "LANG", .caption = "Lang", .width = 60},
            {.field = "LANG", .caption = "Noch", .width = 60},
        };
        // clang-format on
        grid = std::make_unique<gui::DataGrid>();
        grid->resize(300, 200);
        grid->setOwner(&owner);
        grid->setSource(source.get(), columns);
        grid->show();
        // Lets the show and layout events run, so sizes and scroll ranges are settled before a
        // test reads them.
        QCoreApplication::processEvents();
    }

    QVariant cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return grid->model()->index(row, column).data(role);
    }

    // Members are destroyed in reverse order: the grid goes first, while the owner and source it
    // was given pointers to still exist.
    Recorder owner;
    std::unique_ptr<DescribedSource> source;
    std::vector<gui::ColumnSpec> columns;
    std::unique_ptr<gui::DataGrid> grid;
};

TEST_F(GridColumns, ComputedAndCheckBoxColumnsShowTheirRowsAndAreNeverEdited)
{
    // Row 1 is odd, holds "R", computes to "T" and is checked.
    EXPECT_EQ(cell(1, 0, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(cell(0, 0, Qt::CheckStateRole).toInt(), Qt::Unchecked);  // lower-case "r" is no mark
    // A check box column gives no display text, otherwise "T" would stand beside the box.
    EXPECT_FALSE(cell(1, 0).isValid());
    EXPECT_EQ(cell(12, 1).toString(), QStringLiteral("21 emaN"));
    // With the grid itself editable, a missing edit flag can only come from the column. Column 2
    // is the counter-check.
    grid->setReadOnly(false);
    for (int column : {0, 1})
        EXPECT_FALSE(grid->model()->flags(grid->model()->index(3, column)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->model()->flags(grid->model()->index(3, 2)) & Qt::ItemIsEditable);
}

TEST_F(GridColumns, AColumnWithoutCaptionIsHeadedAsTheSourceDescribesItsField)
{
    // Column 2 has no caption and asks the source; column 3 has one, which wins over the field's
    // description.
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Nachname"));
    EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Lang"));
}

TEST_F(GridColumns, FrozenColumnsStayInPlaceWhenTheGridScrollsSideways)
{
    grid->freezeColumns(2);
    QCoreApplication::processEvents();
    auto* frozen = grid->findChild<gui::FrozenColumns*>();
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isVisible());
    // The frozen part is exactly as wide as the two columns it covers, and column 2, the first one
    // not frozen, is hidden in it.
    EXPECT_EQ(frozen->width(), grid->columnWidth(0) + grid->columnWidth(1));
    EXPECT_FALSE(frozen->isColumnHidden(1));
    EXPECT_TRUE(frozen->isColumnHidden(2));

    // Scrolls both ways: sideways the frozen part must stay at the grid's frame edge, while
    // downwards it must follow to the same row.
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    grid->verticalScrollBar()->setValue(10);
    QCoreApplication::processEvents();
    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(frozen->x(), grid->frameWidth());
    EXPECT_EQ(frozen->verticalScrollBar()->value(), 10);

    // Rows chosen in the frozen part are the grid's current rows.
    frozen->setCurrentIndex(frozen->model()->index(7, 0));
    // The choice passes from the frozen view to the grid and on to the source's record pointer.
    EXPECT_EQ(grid->currentIndex().row(), 7);
    EXPECT_EQ(source->currentRow(), 7);

    // Freezing no columns hides the frozen view; the pointer is still used afterwards, so the view
    // must outlive this call.
    grid->freezeColumns(0);
    EXPECT_FALSE(frozen->isVisible());
}

TEST_F(GridColumns, ContextMenuItemsCallTheOwnersMethodsOrNothing)
{
    grid->setContextMenu(std::make_unique<gui::Menu>(kMenu));
    // Command 2 reaches the owner, 3 is declined by it, and 99 is not in the menu.
    EXPECT_TRUE(grid->routeContextCommand(2));
    EXPECT_FALSE(grid->routeContextCommand(3));
    EXPECT_FALSE(grid->routeContextCommand(99));
    // Emitting the signal takes the path of a chosen item. Together with the direct call above it
    // makes two entries in calls.
    emit grid->contextMenu()->command(2);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"SELECTQUALI", "SELECTQUALI"}));
}

}  // namespace
}  // namespace velm::test
