/*
 * Checks that a window's place and show state survive in the registry under the name of its class.
 * SETWINDOWPLACEMENT writes the values and GETWINDOWPLACEMENT puts them on the next window of that
 * name. The value "Set" decides whether the rest counts: at 0 the window is left alone and zeros
 * are written. The fixture points the registry at a temporary folder, and its two WINFUNCS objects
 * stand for the feature switched on and off.
 */
#include <gtest/gtest.h>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/gui/gui_test_app.h"
#include "support/temp_folders.h"
#include "toolkit/registry.h"
#include "toolkit/wait_dialogs.h"
#include "toolkit/window_placement.h"

namespace velm::toolkit {
namespace {

constexpr std::string_view kKey = "SOFTWARE\\Dunap\\WindowPlacement\\ERGDAT";

// Everything stored for a placement besides "Set": length, flags, show command, two points and the
// normal rectangle.
const char* const kFieldNames[] = {"length",       "flags",          "showcmd",        "ptMinPosx",
                                   "ptMinPosy",    "ptMaxPosx",      "ptMaxPosy",      "rcNormPosLeft",
                                   "rcNormPosTop", "rcNormPosRight", "rcNormPosBottom"};

class WindowPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::guiApplication();
        setRegistryFolder(dir.path() / "registry");
    }
    // The folder setting outlives the fixture object, so it is taken back here, before the
    // temporary folder goes with the members.
    void TearDown() override { setRegistryFolder({}); }

    std::string stored(std::string_view name) { return registry.GETSTRING(kKey, name); }

    test::TempDir dir;
    CLASS_HKCU registry;
    WINFUNCS on{true};
    WINFUNCS off{false};
};

TEST_F(WindowPlacementTest, FirstRestoreWritesAVoidPlacementAndLeavesTheWindow)
{
    QWidget window;
    window.setGeometry(40, 50, 300, 200);
    // Nothing is stored yet. The call leaves the window alone but creates the key, with "Set" and
    // the eleven values at 0.
    on.GETWINDOWPLACEMENT(window, "ERGDAT");
    EXPECT_EQ(window.geometry(), QRect(40, 50, 300, 200));
    EXPECT_EQ(stored("Set"), "0");
    for (const char* name : kFieldNames)
        EXPECT_EQ(stored(name), "0") << name;
}

TEST_F(WindowPlacementTest, StoredPlacementIsTakenByTheNextWindowOfTheClass)
{
    QWidget first;
    first.setGeometry(120, 80, 420, 310);
    on.SETWINDOWPLACEMENT(first, "ERGDAT");
    EXPECT_EQ(stored("Set"), "1");
    // 44 is the size in bytes of the Windows WINDOWPLACEMENT structure: three 4-byte numbers, two
    // points of 8 and a rectangle of 16.
    EXPECT_EQ(stored("length"), "44");
    EXPECT_EQ(stored("showcmd"), "1");
    EXPECT_EQ(stored("rcNormPosLeft"), "120");
    // The bottom edge is top plus height, 80 + 310 = 390. QRect::bottom() would give 389, so it
    // cannot be stored as it is.
    EXPECT_EQ(stored("rcNormPosBottom"), "390");

    // Two windows of one class share the placement.
    for (int n = 0; n < 2; ++n) {
        QWidget next;
        next.setGeometry(0, 0, 100, 100);
        on.GETWINDOWPLACEMENT(next, "ERGDAT");
        EXPECT_EQ(next.geometry(), QRect(120, 80, 420, 310)) << n;
        EXPECT_FALSE(next.isMaximized());
    }
}

TEST_F(WindowPlacementTest, ShowStateAndNormalRectangleAreStoredAsTheyAre)
{
    QWidget window;
    // Far off an ordinary screen on purpose: neither storing nor restoring may alter the rectangle
    // of a window that is not shown. The maximized state is kept beside it and does not replace
    // it.
    window.setGeometry(-3000, 5000, 250, 150);
    window.setWindowState(Qt::WindowMaximized);
    const WindowPlacementRecord record = readWindowPlacement(window);
    EXPECT_EQ(record.showCmd, kSwShowMaximized);
    on.SETWINDOWPLACEMENT(window, "ERGDAT");
    EXPECT_EQ(stored("rcNormPosLeft"), "-3000");

    QWidget next;
    on.GETWINDOWPLACEMENT(next, "ERGDAT");
    EXPECT_TRUE(next.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(readWindowPlacement(next).left, -3000);
    EXPECT_EQ(readWindowPlacement(next).top, 5000);
}

TEST_F(WindowPlacementTest, APlaceOffTheScreenOrLargerThanItComesOntoTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        QRect saved;
    } cases[] = {
        {"on a screen that is gone", QRect(area.right() + 3000, area.top() + 20, 250, 150)},
        {"larger than the screen", QRect(area.left(), area.top(), area.width() + 400, area.height() + 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget saved;
        saved.setGeometry(c.saved);
        on.SETWINDOWPLACEMENT(saved, "ERGDAT");

        QWidget shown;
        shown.setGeometry(area.left() + 10, area.top() + 10, 100, 100);
        // Shown before the restore, unlike the windows in the tests above, so the place has to be
        // corrected and the frame counts.
        shown.show();
        on.GETWINDOWPLACEMENT(shown, "ERGDAT");
        EXPECT_TRUE(area.contains(shown.frameGeometry()));
        // The first case is small enough to keep its size and is merely moved. The second has to
        // shrink until window and frame together fill the available area.
        if (c.saved.width() < area.width())
            EXPECT_EQ(shown.size(), c.saved.size());
        else  // as large as the screen, the frame included
            EXPECT_EQ(shown.frameGeometry().size(), area.size());
    }
}

TEST_F(WindowPlacementTest, SwitchOffVoidsAStoredPlacementAndStoresNothing)
{
    QWidget window;
    window.setGeometry(120, 80, 420, 310);
    on.SETWINDOWPLACEMENT(window, "ERGDAT");

    QWidget moved;
    moved.setGeometry(10, 10, 200, 100);
    off.SETWINDOWPLACEMENT(moved, "ERGDAT");  // nothing stored while off
    EXPECT_EQ(stored("rcNormPosLeft"), "120");
    // Restoring while off does more than skip the window: it sets "Set" to 0, so the old place
    // does not come back when the feature is switched on again.
    off.GETWINDOWPLACEMENT(moved, "ERGDAT");
    EXPECT_EQ(moved.geometry(), QRect(10, 10, 200, 100));
    EXPECT_EQ(stored("Set"), "0");
    EXPECT_EQ(stored("rcNormPosLeft"), "120");  // the values stay

    // On again: the void values are rewritten and the window stays where it is.
    on.GETWINDOWPLACEMENT(moved, "ERGDAT");
    EXPECT_EQ(moved.geometry(), QRect(10, 10, 200, 100));
    EXPECT_EQ(stored("rcNormPosLeft"), "0");
}

TEST_F(WindowPlacementTest, StoredTextsAreReadByTheirNumericValue)
{
    registry.CREATEKEY(kKey);
    // Leading blanks are skipped and reading stops at the first character that is no digit, so
    // "25px" counts as 25 and "abc" as 0. The point values are not written at all, and the restore
    // has to cope with that.
    const std::pair<const char*, const char*> values[] = {
        {"Set", "  1"},
        {"length", "44"},
        {"showcmd", "1"},
        {"rcNormPosLeft", " 15"},
        {"rcNormPosTop", "25px"},
        {"rcNormPosRight", "215"},
        {"rcNormPosBottom", "125"},
        {"flags", "abc"},
    };
    for (const auto& [name, text] : values)
        registry.WRITESTRING(kKey, name, text);
    QWidget window;
    on.GETWINDOWPLACEMENT(window, "ERGDAT");
    // Width and height are differences of the stored edges: 215 - 15 = 200 and 125 - 25 = 100.
    EXPECT_EQ(window.geometry(), QRect(15, 25, 200, 100));

    // A text without digits reads as 0, so the placement counts as void although its rectangle is
    // still there, and "Set" is rewritten as "0".
    registry.WRITESTRING(kKey, "Set", "nein");  // no digits: nothing stored
    QWidget other;
    other.setGeometry(1, 2, 30, 40);
    on.GETWINDOWPLACEMENT(other, "ERGDAT");
    EXPECT_EQ(other.geometry(), QRect(1, 2, 30, 40));
    EXPECT_EQ(stored("Set"), "0");
}

TEST_F(WindowPlacementTest, ClassNameComesFromTheWindowsClass)
{
    WARTE1 dialog;
    QDialog plain;
    EXPECT_EQ(windowClassName(dialog), "WARTE1");
    // The Qt class name is turned into upper case.
    EXPECT_EQ(windowClassName(plain), "QDIALOG");
    dialog.setGeometry(60, 70, 400, 120);
    // Without a name argument the window's own class name becomes the last part of the key, so the
    // value is looked up under WARTE1 and not under kKey.
    on.SETWINDOWPLACEMENT(dialog);
    EXPECT_EQ(registry.GETSTRING("SOFTWARE\\Dunap\\WindowPlacement\\WARTE1", "rcNormPosTop"), "70");
}

}  // namespace
}  // namespace velm::toolkit
