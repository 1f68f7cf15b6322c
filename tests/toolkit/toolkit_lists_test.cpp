// List and combo controls, the grid with key bindings and the browse-key windows.

#include <gtest/gtest.h>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "platform/gui/gui_test_app.h"
#include "support/array_row_source.h"
#include "toolkit/browse_grid.h"
#include "toolkit/browse_key_recorders.h"
#include "toolkit/browse_key_windows.h"
#include "toolkit/list_controls.h"

namespace velm::test {
namespace {

// An owner window that records which of its methods ran; it offers only those named.
class RecordingOwner : public QWidget, public gui::MethodTarget {
public:
    explicit RecordingOwner(std::vector<std::string> offered) : offered_(std::move(offered)) {}
    std::vector<std::string> calls;
    // Positions are relative to the widget that receives the event, here the owner itself.
    std::vector<QPoint> rightClicks;

    bool callMethod(std::string_view name) override
    {
        // A name that is not offered is refused without being recorded, so the calls list holds
        // only methods that really ran, in the order they ran.
        if (!hasMethod(name))
            return false;
        calls.emplace_back(name);
        return true;
    }
    bool hasMethod(std::string_view name) const override
    {
        for (const std::string& offered : offered_)
            if (gui::sameSymbol(offered, name))
                return true;
        return false;
    }

protected:
    // The base handler is not called, so a press goes no further than this window. Other buttons
    // leave no entry.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton)
            rightClicks.push_back(event->position().toPoint());
    }

private:
    std::vector<std::string> offered_;
};

class ToolkitListsTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is constructed, and the tests
    // construct widgets as soon as they start.
    void SetUp() override { guiApplication(); }
};

TEST_F(ToolkitListsTest, FindSetItemSelectsTheFirstExactValue)
{
    toolkit::MYCOMBOBOX box;
    // "AT" sits at index 1 and again at index 3, so the result tells a search from the front from
    // one that lets the last match win.
    for (const char* code : {"DE", "AT", "CH", "AT"})
        box.addItem(QString::fromLatin1(code), QString::fromLatin1(code));
    box.setCurrentIndex(0);
    box.FINDSETITEM(QStringLiteral("AT"));
    EXPECT_EQ(box.currentIndex(), 1);  // the first of two equal values
    // A value that is not in the list leaves the selection where it was; it does not clear it to
    // -1.
    box.FINDSETITEM(QStringLiteral("FR"));
    EXPECT_EQ(box.currentIndex(), 1);
    box.FINDSETITEM(QStringLiteral("A"));  // a beginning is no match
    EXPECT_EQ(box.currentIndex(), 1);

    // With no items the index is already -1, and a failed search must leave it so.
    toolkit::MYCOMBOBOX empty;
    empty.FINDSETITEM(QStringLiteral("GER"));
    EXPECT_EQ(empty.currentIndex(), -1);
}

TEST_F(ToolkitListsTest, KeyListBoxHandsEnterAndFunctionKeysToItsOwner)
{
    RecordingOwner owner({"LISTBOXAUSWAHL", "F2KEY"});
    // The same object serves for both arguments, since RecordingOwner is a widget and a method
    // target at once.
    auto* list = new toolkit::KEYLISTBOX(&owner, &owner);
    list->addItems({"eins", "zwei"});
    list->setCurrentRow(0);
    owner.show();
    pressKey(list, Qt::Key_Return);
    pressKey(list, Qt::Key_F2);
    pressKey(list, Qt::Key_F5);  // the owner has no F5KEY: only the list's own handling
    // The character code of "p" is 112, the same number as the Windows virtual key code of F1, so
    // a mix-up of characters and key codes would show here.
    pressKey(list, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));  // a letter is no F1
    pressKey(list, Qt::Key_Return, Qt::ShiftModifier);
    // LISTBOXAUSWAHL appears once although Return was pressed twice: with Shift held, Return is
    // not handed to the owner.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"LISTBOXAUSWAHL", "F2KEY"}));

    // A right click reaches the owner's window later, at the list's own coordinates.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(7, 9), list->mapToGlobal(QPointF(7, 9)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // The event goes to the viewport because that is the child widget on which a Qt scroll area
    // receives its mouse events.
    QApplication::sendEvent(list->viewport(), &click);
    // Nothing has arrived yet, because the forwarding waits in the event queue; the processEvents
    // call below delivers it.
    EXPECT_TRUE(owner.rightClicks.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(owner.rightClicks.size(), 1u);
}

TEST_F(ToolkitListsTest, LvbBoxSelectsByValue)
{
    toolkit::LVBBOX box(std::string("kept"), nullptr);
    EXPECT_FALSE(box.isEditable());
    box.addItem(QStringLiteral("Bayern"), 2);
    box.addItem(QStringLiteral("Hessen"), 6);
    // The argument is the value stored with the item, not its position: 6 belongs to "Hessen",
    // which is at index 1.
    box.SELECTITEM(6);
    EXPECT_EQ(box.currentText(), QStringLiteral("Hessen"));
    // std::any_cast needs the exact stored type, which is why the constructor is given a
    // std::string and not a bare literal; a const char* inside would make the cast throw.
    EXPECT_EQ(std::any_cast<std::string>(box.kept()), "kept");
}

// One column and three rows, numbered from 0 to 2. The caller owns the source and hands the grids
// only a raw pointer, so it has to stay alive while they use it.
std::unique_ptr<ArrayRowSource> smallSource()
{
    return std::make_unique<ArrayRowSource>(
        std::vector<std::string>{"NAME"},
        std::vector<std::vector<std::string>>{{"Anna"}, {"Bernd"}, {"Clara"}});
}

// The field has to match the column name that smallSource gives its rows.
const gui::ColumnSpec kNameColumn[] = {{.field = "NAME", .caption = "Name", .width = 20}};

TEST_F(ToolkitListsTest, BrowseGridCallsTheOwnersMethodsForItsSixKeys)
{
    RecordingOwner owner({"SUCHE", "EDIT", "NEU", "ABBRUCH"});  // no DEL, no KEYF3
    auto source = smallSource();
    auto* grid = new toolkit::BBROWKEY(&owner, &owner);
    grid->setSource(source.get(), kNameColumn);
    owner.show();
    pressKey(grid, Qt::Key_Return);
    // Return together with Shift, Control or Alt is a different key for the grid and calls
    // nothing; otherwise EDIT would show up more than once below.
    pressKey(grid, Qt::Key_Return, Qt::ShiftModifier);
    pressKey(grid, Qt::Key_Return, Qt::ControlModifier);
    pressKey(grid, Qt::Key_Return, Qt::AltModifier);
    pressKey(grid, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    pressKey(grid, Qt::Key_Insert);
    pressKey(grid, Qt::Key_Delete);  // no DEL: nothing, no error
    pressKey(grid, Qt::Key_F3);
    pressKey(grid, Qt::Key_Escape);
    // Read in the order of the presses, plain Return gives EDIT, Space SUCHE, Insert NEU and
    // Escape ABBRUCH. Delete and F3 would want the two methods the owner lacks, so they leave no
    // entry.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"EDIT", "SUCHE", "NEU", "ABBRUCH"}));
}

using BrowsingWindow = KeyRecordingWindow<toolkit::MYDATAWINDOW>;

// The window sees each key of its hooked browser first and decides whether the browser gets it
// too. Delete is kept by the window and Down is passed on, so the two keys cover both outcomes.
TEST_F(ToolkitListsTest, HookedBrowserAsksItsWindowFirst)
{
    BrowsingWindow window;
    auto source = smallSource();
    auto* browser = new RecordingBrowser(&window);
    browser->setOwner(&window);
    browser->setSource(source.get(), kNameColumn);
    (new QVBoxLayout(&window))->addWidget(browser);
    // A nested child window with its own browser is not the outer window's.
    auto* nested = new toolkit::MYDATAWINDOW(&window);
    auto* nestedBrowser = new RecordingBrowser(nested);
    nestedBrowser->setOwner(nested);
    window.show();

    // The hook has to pick the browser that belongs to this window, although the nested window
    // below it holds another one.
    window.HANDLEBROWSEKEYS();
    window.HANDLEBROWSEKEYS();  // a second call installs nothing more
    EXPECT_EQ(window.browseKeyHook().hookedBrowser(), browser);

    pressKey(browser, Qt::Key_Delete);
    pressKey(browser, Qt::Key_Down);
    // Each key is listed once. Had the second HANDLEBROWSEKEYS call installed another hook, the
    // keys would be recorded twice.
    EXPECT_EQ(window.keysDown, (std::vector<int>{Qt::Key_Delete, Qt::Key_Down}));
    // The releases reach the window as well, including the release of the swallowed Delete.
    EXPECT_EQ(window.keysUp, 2);
    EXPECT_EQ(browser->seen, std::vector<int>{Qt::Key_Down});  // Delete was swallowed
    // Down was really carried out: the source moved from row 0, "Anna", to row 1, "Bernd".
    EXPECT_EQ(source->currentRow(), 1);

    // The nested browser handles its own Delete, and the outer window's record stays at the two
    // keys from before.
    pressKey(nestedBrowser, Qt::Key_Delete);
    EXPECT_EQ(nestedBrowser->seen, std::vector<int>{Qt::Key_Delete});
    EXPECT_EQ(window.keysDown.size(), 2u);

    // Offering nothing: the browser behaves as before.
    window.offersKeys = false;
    pressKey(browser, Qt::Key_Delete);
    // The last key seen before this was Down, so finding Delete at the end proves that this press
    // got through.
    EXPECT_EQ(browser->seen.back(), Qt::Key_Delete);
}

TEST_F(ToolkitListsTest, DoubleClickRunsTheBrowsersHandlingThenTheWindows)
{
    BrowsingWindow window;
    auto source = smallSource();
    auto* browser = new toolkit::MYDATABROWSER(&window);
    browser->setOwner(&window);
    browser->setSource(source.get(), kNameColumn);
    // The grid has to be large enough to show its third row, because the click is aimed at the
    // centre of that cell.
    browser->resize(300, 200);
    window.resize(320, 220);
    window.show();
    int browserSignals = 0;
    QObject::connect(browser, &gui::DataGrid::cellDoubleClicked, [&] { ++browserSignals; });
    // visualRect answers in viewport coordinates, which is also what the events sent to the
    // viewport below need.
    const QPoint cell = browser->visualRect(browser->model()->index(2, 0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, cell, browser->viewport()->mapToGlobal(cell), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Qt delivers an ordinary press ahead of a double click, so the test sends one first.
    QApplication::sendEvent(browser->viewport(), &press);
    QMouseEvent twice(QEvent::MouseButtonDblClick, cell, browser->viewport()->mapToGlobal(cell),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(browser->viewport(), &twice);
    // One double click must reach the grid's signal and the window's handler exactly once each;
    // neither may replace or repeat the other.
    EXPECT_EQ(browserSignals, 1);
    EXPECT_EQ(window.doubleClicks, 1);
    EXPECT_EQ(source->currentRow(), 2);
}

}  // namespace
}  // namespace velm::test
