// Split buttons, their kinds, the multi-line hover button and the two-bitmap button.

#include <gtest/gtest.h>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "controls/bitmap_button.h"
#include "controls/hover_button.h"
#include "controls/multi_hover_button.h"
#include "controls/split_button.h"
#include "controls/split_button_kinds.h"
#include "platform/gui/gui_test_app.h"
#include "support/focus_waits.h"

namespace velm::test {
namespace {

using namespace velm::controls;

// A base class is built before the members of the class that derives from it, so guiApplication()
// runs before the fixture's QWidget and QMenu come into being. Qt needs the application object
// first; made later, the first widget would abort the test program.
struct SplitButtonApplicationFirst {
    SplitButtonApplicationFirst() { guiApplication(); }
};

// A palette colour as an image pixel holds it (eight bits a channel).
QColor pixelOf(QColor colour)
{
    // rgb() cuts each channel to eight bits and the new QColor is opaque. Without this, a palette
    // colour with finer channel values would compare unequal to the same colour read back from an
    // image.
    return QColor(colour.rgb());
}

// Paints through ONDRAWITEM straight into an image, so no window has to be shown and the item
// state comes from the caller, not from the widget.
template <class Button>
QImage drawnSplitButton(Button& button, unsigned state = 0)
{
    QImage image(button.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. The fill gives them a known value, and a spot the
    // button leaves unpainted shows up as magenta.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    button.ONDRAWITEM(DrawItem{painter, QRect(QPoint(0, 0), button.size()), state});
    return image;
}

class SplitButtonTest : public ::testing::Test, SplitButtonApplicationFirst {
protected:
    SplitButtonTest()
    {
        // The id travels in the action's data and the order counts: one Down key in the open menu
        // reaches 501, two reach 502.
        for (int id : {501, 502})
            menu.addAction(QStringLiteral("Command %1").arg(id))->setData(id);
    }
    // Buttons given this parent live inside the test body, so they are gone before the owner is
    // and it never tries to delete them.
    QWidget owner;
    QMenu menu;
};

TEST_F(SplitButtonTest, ArrowPartIsTheRightmostSixteenColumnsOnceAMenuIsAttached)
{
    SPLITBUTTON button(&owner, 1, {0, 0}, {100, 24}, "Body");
    // With no menu attached even the last column belongs to the body.
    EXPECT_FALSE(button.MENUBUTTONPRESSED({99, 5}));
    button.setPOPUPMENU(&menu);
    // The arrow part covers columns 84 to 99 of a 100-pixel button: 100 - 16 = 84 is its first
    // column, 83 is still body, and 100 is already outside the button.
    EXPECT_TRUE(button.MENUBUTTONPRESSED({100 - 16, 5}));
    EXPECT_FALSE(button.MENUBUTTONPRESSED({100 - 17, 5}));
    EXPECT_TRUE(button.MENUBUTTONPRESSED({99, 23}));
    EXPECT_FALSE(button.MENUBUTTONPRESSED({100, 5}));
}

TEST_F(SplitButtonTest, DrawsTheSeparatorAndTheArrowWhereTheWorkedExampleSays)
{
    SPLITBUTTON button(&owner, 1, {0, 0}, {100, 24}, "");
    button.setPOPUPMENU(&menu);
    const QImage image = drawnSplitButton(button);
    const QColor ink = pixelOf(button.palette().color(QPalette::WindowText));
    // The arrow's top row 9 has seven ink pixels, 86 to 92, centred on column 89, with the tip
    // three rows below at 12. The checks at 85, 93 and row 8 make sure that it is no wider and
    // starts no higher.
    EXPECT_EQ(image.pixelColor(89, 12), ink);  // the tip
    for (int x = 86; x <= 92; ++x)
        EXPECT_EQ(image.pixelColor(x, 9), ink) << x;
    EXPECT_NE(image.pixelColor(85, 9), ink);
    EXPECT_NE(image.pixelColor(93, 9), ink);
    EXPECT_NE(image.pixelColor(89, 8), ink);
    // The separator is a dark column beside a light one. Both lie left of column 84, where the
    // arrow part begins.
    for (int y = 3; y <= 20; ++y) {
        EXPECT_EQ(image.pixelColor(81, y), pixelOf(button.palette().color(QPalette::Dark))) << y;
        EXPECT_EQ(image.pixelColor(82, y), pixelOf(button.palette().color(QPalette::Light))) << y;
    }
    // The button itself stays enabled here, so the disabled ink must follow from the state handed
    // to the drawing.
    const QImage disabled = drawnSplitButton(button, ODS_DISABLED);
    EXPECT_EQ(disabled.pixelColor(89, 12),
              pixelOf(button.palette().color(QPalette::Disabled, QPalette::WindowText)));
}

TEST_F(SplitButtonTest, ClicksComeFromReturnAndFromReleasesOverTheButtonOnly)
{
    owner.resize(200, 60);
    SPLITBUTTON button(&owner, 1, {10, 10}, {100, 24}, "Body");
    owner.show();
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(button.BODYPRESSED(), 1);
    // x = 150 is past the button's 100 columns but within the 200-pixel owner. The event goes
    // directly to the button, as the widget that took the press also gets the release when the
    // mouse has left it. The press must end without counting as a click.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(150, 10), button.mapToGlobal(QPointF(150, 10)),
                        Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(&button, &release);
    EXPECT_EQ(button.BODYPRESSED(), 0);
    EXPECT_EQ(clicks.count(), 1);

    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks.count(), 2);
}

// Serves as the button's parent window and keeps the chosen ids in the order they arrive, so a
// test can see both a missing and a doubled report.
class CommandWindow : public QWidget, public SplitButtonOwner {
public:
    std::vector<int> commands;
    void SPLITBUTTONCOMMAND(SPLITBUTTON&, int id) override { commands.push_back(id); }
};

// A click presses the button without taking the keyboard focus from the field that has it;
// Tab reaches the button, and F4 or Alt+Down there open its menu as they open the library's
// other pop-ups.
TEST_F(SplitButtonTest, AClickLeavesTheFocusAndF4OrAltDownOpenTheMenu)
{
    CommandWindow window;
    window.resize(200, 80);
    QLineEdit field(&window);
    field.setGeometry(10, 40, 100, 22);
    SPLITBUTTON button(&window, 1, {10, 10}, {100, 24}, "Body");
    button.setPOPUPMENU(&menu);
    window.show();
    window.activateWindow();
    // Keyboard focus only settles in an active window, so the focus checks below would mean
    // nothing without this.
    ASSERT_TRUE(test::becomesActive(&window));
    field.setFocus();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(test::focusComesTo(&field));

    button.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::focusComesTo(&button));
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_F4), QKeyCombination(Qt::AltModifier, Qt::Key_Down)}) {
        // The timer has to be set before the key is sent: the key call does not return until the
        // menu closes, so the lambda runs from the menu's own event loop. Set afterwards, nothing
        // would choose an entry and the test would hang.
        QTimer::singleShot(0, [] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        });
        QTest::keyClick(&button, key.key(), key.keyboardModifiers());
    }
    // Each of the two keys opens the menu once and a single Down picks its first entry, hence 501
    // twice.
    EXPECT_EQ(window.commands, (std::vector<int>{501, 501}));
}

TEST_F(SplitButtonTest, ArrowOpensTheMenuAndTheChosenCommandReachesTheWindow)
{
    CommandWindow window;
    window.resize(200, 60);
    SPLITBUTTON button(&window, 1, {10, 10}, {100, 24}, "Body");
    button.setPOPUPMENU(&menu);
    window.show();
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    // -1 is neither of the values expected below, so the checks fail if the lambda never gets to
    // read the button.
    int shownWhileOpen = -1, pressedWhileOpen = -1;
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        // Both values must be read while the menu is open, since MENUSHOWN is back to 0 once the
        // mouse press returns.
        shownWhileOpen = button.MENUSHOWN();
        pressedWhileOpen = button.BODYPRESSED();
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    // Column 95 lies in the arrow part (84 to 99), so this press opens the menu and must give
    // neither a pressed body nor a click.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(95, 10));
    EXPECT_EQ(shownWhileOpen, 1);
    EXPECT_EQ(pressedWhileOpen, 0);
    EXPECT_EQ(button.MENUSHOWN(), 0);
    EXPECT_EQ(window.commands, std::vector<int>{502});
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(SplitButtonTest, KindsShowTheirPictureAndAGrayDisabledImage)
{
    using Factory = std::function<std::unique_ptr<SPLITBUTTON>(QWidget*)>;
    // The kind cannot be deduced from an argument, so the table below names it through
    // operator()<Kind>(). Each factory builds its kind only when the loop calls it and returns it
    // as a plain SPLITBUTTON.
    auto make = []<class Kind>() -> Factory {
        return [](QWidget* w) { return std::make_unique<Kind>(w, 1, QPoint(0, 0), QSize(100, 24), "Kind"); };
    };
    struct Case {
        const char* name;
        Factory factory;
        QSize picture;
    };
    const Case kinds[] = {
        {"SPBOK", make.operator()<SPBOK>(), {16, 16}},
        {"SPBADD", make.operator()<SPBADD>(), {16, 16}},
        {"SPBFONT", make.operator()<SPBFONT>(), {16, 16}},
        {"SPBCLOSE", make.operator()<SPBCLOSE>(), {20, 16}},
        {"SPBOPEN", make.operator()<SPBOPEN>(), {16, 16}},
    };
    for (const Case& c : kinds) {
        auto button = c.factory(&owner);
        EXPECT_EQ(button->BODYBITMAP().size(), c.picture) << c.name;
        EXPECT_EQ(button->POPUPMENU(), nullptr) << c.name;
        const QImage disabled = button->BODYBITMAPDISABLED().toImage();
        // The disabled image has a size of its own, 16 by 15, also for the kind whose picture is
        // 20 wide.
        ASSERT_EQ(disabled.size(), QSize(16, 15)) << c.name;
        EXPECT_EQ(disabled.pixelColor(0, 0), QColor(Qt::white)) << c.name;  // the grey turned white
        EXPECT_TRUE(disabled.allGray()) << c.name;
        // The picture sits at (3, image top 4) of a 24-pixel button.
        EXPECT_EQ(drawnSplitButton(*button).pixelColor(3, 4), button->BODYBITMAP().toImage().pixelColor(0, 0)) << c.name;
    }
}

TEST_F(SplitButtonTest, MultiLineCaptionWrapsOnlyWhereItMust)
{
    // The pixels of the face (inside the frame) that the caption changed.
    auto inkBox = [](const QImage& image, QColor) {
        // The pixel at (2, 2) stands for the face, so a caption must not reach it. Every pixel
        // that differs counts as ink, smoothed letter edges included, and with none the box stays
        // null.
        const QRgb face = image.pixel(2, 2);
        QRect box;
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x)
                if (image.pixel(x, y) != face)
                    box = box.united(QRect(x, y, 1, 1));
        return box;
    };
    // Size and caption are the same for both buttons, so a shift between the boxes comes from the
    // class alone.
    HOVERBUTTON single(&owner, 1, {0, 0}, {120, 50}, "Short");
    MULTIHOVERBUTTON multi(&owner, 1, {0, 0}, {120, 50}, "Short");
    const QColor ink = pixelOf(multi.normalTextColour());
    const QRect oneLine = inkBox(drawnSplitButton(multi), ink);
    // A caption that fits is drawnSplitButton where the hover button draws it (centring may round
    // a pixel either way: the wrapped measure and the centring inside the block round).
    EXPECT_LE((oneLine.center() - inkBox(drawnSplitButton(single), ink).center()).manhattanLength(), 2);

    multi.setText(QStringLiteral("Two\nLines"));
    const QRect twoLines = inkBox(drawnSplitButton(multi), ink);
    // Half a font height is a loose bound that a second line clears in any font, while a pixel of
    // rounding does not.
    EXPECT_GT(twoLines.height(), oneLine.height() + multi.fontMetrics().height() / 2);
    EXPECT_LT(twoLines.top(), oneLine.top());  // the block stays centred vertically

    multi.setText(QStringLiteral("Averyveryverylongwordthatdoesnotfit"));
    const QRect wide = inkBox(drawnSplitButton(multi), ink);
    // The long word has letters that reach below the baseline and "Short" has none, so one line
    // may be taller by the descent. A second line would exceed that.
    EXPECT_LE(wide.height(), oneLine.height() + multi.fontMetrics().descent() + 1);
    EXPECT_LE(wide.left(), 4);  // the block starts at 2; the first letter's ink a little further
}

TEST_F(SplitButtonTest, BitmapButtonShowsUpAndDownAndToggles)
{
    owner.resize(100, 60);
    WMBITMAPBUTTON button(&owner, 1, {0, 0}, {40, 30});
    // The two colours tell the pictures apart from a single pixel near the corner.
    QPixmap up(20, 20), down(20, 20);
    up.fill(Qt::green);
    down.fill(Qt::red);
    button.HBITMAPUP = up;
    button.HBITMAPDOWN = down;
    owner.show();
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    // Without LTWOSTATE the flag follows the mouse: true while held, false after the release.
    EXPECT_TRUE(button.LDOWN);
    EXPECT_EQ(button.grab().toImage().pixelColor(1, 1), QColor(Qt::red));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(button.LDOWN);
    EXPECT_EQ(button.grab().toImage().pixelColor(1, 1), QColor(Qt::green));

    // With LTWOSTATE a whole click leaves LDOWN set, and the next one clears it.
    button.LTWOSTATE = true;
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button.LDOWN);
    // The second press alone changes nothing; LDOWN turns false only with the release.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button.LDOWN);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(button.LDOWN);
}

}  // namespace
}  // namespace velm::test
