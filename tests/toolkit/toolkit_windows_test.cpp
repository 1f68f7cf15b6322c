// Grid dialog with self-registering controls, background-bitmap windows and image
// classes, the database debug dialog and the push button with focus frame.

#include <gtest/gtest.h>
#include <QImage>
#include <QListWidget>
#include <QPointer>

#include "platform/gui/gui_test_app.h"
#include "toolkit/background_windows.h"
#include "toolkit/db_debug_dialog.h"
#include "toolkit/focus_frame_button.h"
#include "toolkit/grid_dialog.h"
#include "toolkit/image_resources.h"
#include "support/focus_waits.h"

namespace velm::test {
namespace {

// The form brings no controls of its own, so the AOCTRL list holds only what a test adds.
const gui::DialogSpec kEmptyForm{.name = "EMPTY", .caption = "Leer", .width = 200, .height = 120};

class ToolkitWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { guiApplication(); }
    // Objects released with deleteLater live on until their DeferredDelete event is handled, and
    // plain processEvents calls outside a running event loop do not handle it. Sending that event
    // type directly lets a test see the deletions at once.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(ToolkitWindowsTest, GridDialogDestroysItsControlsInOrderThenItself)
{
    std::vector<std::string> destroyed;
    // The dialog has no parent and the test never deletes it; DESTROY has to free it.
    auto* dialog = new toolkit::GRIDDIALOG(kEmptyForm, nullptr, gui::DialogMode::Modeless);
    auto* text = new toolkit::GRIDFIXEDTEXT(dialog, QStringLiteral("Name"));
    auto* button = new toolkit::GRIDPB(dialog, QStringLiteral("OK"));
    auto* gone = new toolkit::GRIDSINGLELINEEDIT(dialog);
    auto* sle = new toolkit::GRIDSLE(dialog);
    // Each control enters itself in AOCTRL from its constructor, so the list keeps the order of
    // creation: text, button, gone, sle.
    ASSERT_EQ(dialog->AOCTRL.size(), 4u);
    EXPECT_EQ(dialog->AOCTRL[3], sle);
    EXPECT_EQ(dialog->AOCTRL[0], text);
    EXPECT_EQ(dialog->AOCTRL[1], button);
    EXPECT_EQ(text->parentWidget(), dialog);
    QObject::connect(text, &QObject::destroyed, [&] { destroyed.push_back("text"); });
    QObject::connect(button, &QObject::destroyed, [&] { destroyed.push_back("button"); });
    QObject::connect(dialog, &QObject::destroyed, [&] { destroyed.push_back("dialog"); });
    // DESTROY must recognise the entry of a control that is already gone, otherwise it would
    // delete the same object twice.
    delete gone;  // destroyed on its own: it stays on the list and is skipped
    EXPECT_EQ(dialog->AOCTRL.size(), 4u);
    QObject::connect(sle, &QObject::destroyed, [&] { destroyed.push_back("sle"); });
    dialog->DESTROY();
    flushDeletes();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"text", "button", "sle", "dialog"}));
}

TEST_F(ToolkitWindowsTest, GridDialogWithoutControlsDestroysOnlyItself)
{
    // QPointer turns null when its object is deleted, so the test can ask about the dialog
    // afterwards without touching freed memory.
    QPointer<toolkit::GRIDDIALOG> dialog =
        new toolkit::GRIDDIALOG(kEmptyForm, nullptr, gui::DialogMode::Modeless);
    EXPECT_TRUE(dialog->AOCTRL.empty());
    dialog->DESTROY();
    flushDeletes();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(ToolkitWindowsTest, BackgroundBitmapRepeatsFromTheTopLeftCorner)
{
    toolkit::BDIALOG dialog(kEmptyForm, nullptr, gui::DialogMode::Modeless);
    dialog.resize(300, 200);
    dialog.show();
    // grab paints the dialog into a pixmap, so the comparison does not depend on what else is on
    // the screen.
    const QImage shot = dialog.grab().toImage();
    const QImage tile = toolkit::MAINBITMAP2().toImage();
    ASSERT_EQ(tile.size(), QSize(80, 79));
    int compared = 0;
    // The area spans more than one tile in both directions. The pixel at (88, 84), for example,
    // must equal the tile's pixel at (8, 5), since 88 % 80 is 8 and 84 % 79 is 5.
    for (int y = 0; y < 150; y += 7)
        for (int x = 0; x < 230; x += 11) {
            EXPECT_EQ(shot.pixel(x, y), tile.pixel(x % 80, y % 79)) << x << "," << y;
            ++compared;
        }
    // The loops visit 22 rows of 21 points, 462 in all; the check guards against loops that
    // compare next to nothing.
    EXPECT_GT(compared, 300);
}

TEST_F(ToolkitWindowsTest, ImageClassesLoadTheirResources)
{
    EXPECT_EQ(toolkit::BMP_CLOSE().size(), QSize(20, 16));
    EXPECT_EQ(toolkit::MAINBITMAP().size(), QSize(128, 128));
    EXPECT_FALSE(toolkit::OPENICO().isNull());
    EXPECT_TRUE(toolkit::ABX1_ICO().isNull());  // no icon of that name: an empty icon
    const toolkit::INFO small(0, 16, 16);
    // value(0) gives an invalid size when the list is empty, so a missing icon fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(small.availableSizes().value(0), QSize(16, 16));
}

TEST_F(ToolkitWindowsTest, DebugDialogListsOpenAliasesSortedUpToArea1023)
{
    std::map<int, std::string> areas{{1, "UUS"}, {2, "RIC"}, {7, "APR"}, {1024, "HIGH"}};
    // The lambda refers to the map itself, so later changes to it show at the next query. The
    // count check keeps operator[] from inserting an entry for each unused area; an empty alias
    // means the area is not in use.
    auto aliasOf = [&areas](int area) { return areas.count(area) ? areas[area] : std::string(); };
    QWidget owner;
    QPointer<toolkit::DBDEBUG> OO = new toolkit::DBDEBUG(&owner, aliasOf);
    auto* list = qobject_cast<QListWidget*>(OO->ODCDBWIN());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    // The list box is sorted by alias, while ADB below keeps the order of the areas 1, 2 and 7.
    // Area 1024 is past the last one asked for and appears in neither.
    EXPECT_EQ(list->item(0)->text(), "APR");
    EXPECT_EQ(list->item(1)->text(), "RIC");
    EXPECT_EQ(list->item(2)->text(), "UUS");
    EXPECT_EQ(OO->ADB(), (std::vector<std::string>{"UUS", "RIC", "APR"}));

    areas.clear();
    // The aliases are queried again and the list is rebuilt, not added to, so it ends up empty.
    OO->GETDBHANDLES();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(OO->windowTitle(), "DBDebug");

    OO->showModeless();
    OO->close();
    flushDeletes();
    EXPECT_TRUE(OO.isNull());  // the owner's next timer refresh finds nothing to touch
}

TEST_F(ToolkitWindowsTest, FocusFrameLiesOnePixelOutsideTheButton)
{
    QWidget owner;
    owner.resize(200, 100);
    // A plain white background makes sure that any red pixel comes from the frame.
    owner.setAutoFillBackground(true);
    QPalette palette = owner.palette();
    palette.setColor(QPalette::Window, Qt::white);
    owner.setPalette(palette);
    auto* button = new toolkit::RPUSHBUTTON(QStringLiteral("OK"), &owner);
    // The button covers x 10 to 84 and y 10 to 32. A frame one pixel outside therefore runs from
    // (9, 9) to (85, 33), which is 77 by 25 pixels.
    button->setGeometry(10, 10, 75, 23);
    auto* other = new QPushButton(QStringLiteral("Andere"), &owner);
    other->setGeometry(100, 10, 75, 23);
    owner.show();
    owner.activateWindow();

    const QColor red(255, 0, 0);
    // The frame lies outside the button, so the owner is painted and not the button; it is painted
    // afresh at each call and shows the current state.
    auto colourAt = [&](int x, int y) { return owner.grab().toImage().pixelColor(x, y); };
    button->setFocus();
    QCoreApplication::processEvents();
    // Without real keyboard focus there is no frame, so the pixel checks would mean nothing.
    ASSERT_TRUE(test::focusComesTo(button));
    for (QPoint corner :
         {QPoint(9, 9), QPoint(85, 9), QPoint(85, 33), QPoint(9, 33), QPoint(47, 9), QPoint(9, 20)})
        EXPECT_EQ(colourAt(corner.x(), corner.y()), red) << corner.x() << "," << corner.y();
    // The points diagonally beyond two corners stay free, which shows that the frame is only one
    // pixel wide.
    EXPECT_NE(colourAt(8, 8), red);
    EXPECT_NE(colourAt(86, 34), red);
    EXPECT_EQ(button->frameArea(), QRect(9, 9, 77, 25));

    other->setFocus();
    QCoreApplication::processEvents();
    // When the focus moves on, the owner's area around the button has to be repainted, or the old
    // frame would stay behind.
    EXPECT_NE(colourAt(9, 9), red);
    EXPECT_NE(colourAt(85, 33), red);
}

}  // namespace
}  // namespace velm::test
