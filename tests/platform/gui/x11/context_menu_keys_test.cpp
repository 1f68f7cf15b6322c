// The Menu key and Shift+F10, pressed on an X server without a window manager, open the
// context menu of the focused control once, where the keyboard is: a grid's at its current
// row, whose item the next letter chooses; an edit's at the edit. The pointer stands far
// away in the screen's corner, where X11's own event for the Menu key would open the menu.

#include "platform/gui/data_grid.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/menu.h"
#include "platform/gui/method_target.h"
#include "support/array_row_source.h"
#include "support/real_keys.h"
#include "support/focus_waits.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <memory>

namespace velm::test {
namespace {

// The fixture shows one window with an edit above a grid, and an event filter on the application
// notes each menu that appears. Each test focuses one of the two controls, works out its rectangle
// on the screen, and hands real key strokes to a KeyRoad as steps that pair a condition with the
// keys to send. Afterwards it compares the noted menu count and place with that rectangle; the
// grid test also checks which command names reached the owner. Both tests run once per key.
const gui::ColumnSpec kColumns[] = {
    {.field = "NNAME", .caption = "Nachname", .width = 20},
    {.field = "QUAL", .caption = "Qualifikation", .width = 10},
};

// The marked letters differ, R and G, so the "g" typed in the grid test fits only the item that
// carries SELECTQUALI.
const gui::MenuItemSpec kItems[] = {
    gui::popup("Dummy", 1, "_DUMMY"),
    gui::item("&Richter - Selektion", "", 2, "RISELECTQUALI"),
    gui::item("&Gesamt - Selektion", "", 3, "SELECTQUALI"),
    gui::endPopup(),
};
const gui::MenuSpec kMenu{.name = "Context", .items = kItems};

// The window the grid's context-menu commands go to.
class Owner : public gui::MethodTarget {
public:
    bool callMethod(std::string_view name) override
    {
        // Names are appended, not overwritten, so a command that ran twice would fail the
        // comparison with a list of one.
        calls.emplace_back(name);
        return true;
    }
    bool hasMethod(std::string_view) const override { return true; }
    std::vector<std::string> calls;
};

// Counts the menus that show, and keeps where the last one showed.
class MenusShown : public QObject {
public:
    // A filter on the application sees the events of every object in it, so a menu created only
    // when the key arrives is noted too. The application must exist before this runs.
    MenusShown() { QApplication::instance()->installEventFilter(this); }
    ~MenusShown() override { QApplication::instance()->removeEventFilter(this); }
    int count = 0;
    QPoint lastPlace;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QMenu*>(watched)) {
            ++count;
            // A menu is a window of its own, so pos() is in screen coordinates and can be compared
            // with rectangles made by mapToGlobal.
            lastPlace = static_cast<QWidget*>(watched)->pos();
        }
        return QObject::eventFilter(watched, event);
    }
};

class ContextMenuKeys : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        guiApplication();
        menus = std::make_unique<MenusShown>();
        ASSERT_TRUE(parkPointer());
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < 40; ++i)
            rows.push_back({"Richter " + std::to_string(i), i % 3 ? "SMS" : "M"});
        source = std::make_unique<ArrayRowSource>(std::vector<std::string>{"NNAME", "QUAL"}, std::move(rows));
        window.resize(600, 500);
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit(QStringLiteral("Richterarchiv"), &window);
        layout->addWidget(edit);
        grid = new gui::DataGrid(&window);
        layout->addWidget(grid);
        grid->setSource(source.get(), kColumns);
        grid->setOwner(&owner);
        grid->setContextMenu(std::make_unique<gui::Menu>(kMenu));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(test::becomesActive(&window));
    }

    // A QWidget needs a QApplication, and members are built in the order declared, before SetUp
    // runs. Destruction goes the other way: the filter is removed first, then the window takes the
    // grid with it, and only then do the owner and the row source go.
    QApplication* application = guiApplication();  // before the window
    std::unique_ptr<ArrayRowSource> source;
    Owner owner;
    QWidget window;
    QLineEdit* edit = nullptr;
    gui::DataGrid* grid = nullptr;
    std::unique_ptr<MenusShown> menus;
};

TEST_P(ContextMenuKeys, TheGridsMenuOpensAtItsCurrentRowAndItsLetterRunsTheItem)
{
    grid->setCurrentIndex(grid->model()->index(12, 0));
    grid->setFocus();
    const QRect cell = grid->visualRect(grid->currentIndex());
    // visualRect answers in viewport coordinates, hence the mapping through the viewport. The
    // rectangle covers the first column's cell of row 12, not the full width of the row.
    const QRect row(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    KeyRoad road({
        {"the grid has the keyboard", [&] { return holdsTheKeyboard(grid); }, {GetParam()}},
        {"the grid's menu is open",
         [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
         {"g"}},
        {"the grid has the keyboard again", [&] { return holdsTheKeyboard(grid); }, {}},
    });
    ASSERT_TRUE(road.run()) << road.failure();
    EXPECT_EQ(menus->count, 1);
    EXPECT_TRUE(row.contains(menus->lastPlace))
        << "menu at " << menus->lastPlace.x() << "," << menus->lastPlace.y();
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"SELECTQUALI"}));
}

TEST_P(ContextMenuKeys, AnEditsMenuOpensAtTheEdit)
{
    edit->setFocus();
    const QRect shown(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    KeyRoad road({
        {"the edit has the keyboard", [&] { return holdsTheKeyboard(edit); }, {GetParam()}},
        {"the edit's menu is open",
         [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
         {"Escape"}},
        {"the edit has the keyboard again", [&] { return holdsTheKeyboard(edit); }, {}},
    });
    ASSERT_TRUE(road.run()) << road.failure();
    EXPECT_EQ(menus->count, 1);
    EXPECT_TRUE(shown.contains(menus->lastPlace))
        << "menu at " << menus->lastPlace.x() << "," << menus->lastPlace.y();
}

INSTANTIATE_TEST_SUITE_P(Keys, ContextMenuKeys, ::testing::Values("Menu", "shift+F10"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows no "+" in a test name, so "shift+F10" cannot
                             // serve as one; the first letter tells the two keys apart.
                             return std::string(info.param[0] == 'M' ? "MenuKey" : "ShiftF10");
                         });

}  // namespace
}  // namespace velm::test
