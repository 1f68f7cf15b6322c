// VelmControls tried as a new user would: hover, a split button's menu, the calculator from
// a calculator edit and the calendar from the date edit's button; Escape ends the program.

#include <gtest/gtest.h>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include "controls-gallery/controls_gallery.h"
#include "controls/calc_edits.h"
#include "controls/calendar_dialog.h"
#include "controls/popup_calc.h"
#include "platform/gui/gui_test_app.h"
#include "support/file_dialogs_opened.h"
#include "support/focus_waits.h"
#include "platform/gui/standard_dialogs.h"

namespace velm::test {
namespace {

using namespace velm::controls;

TEST(ControlsGallery, ANewUserTriesTheControls)
{
    guiApplication();
    rt::setClock([] { return std::chrono::sys_days{std::chrono::year{2026} / 5 / 20}; });
    gallery::ControlsGallery window;
    window.showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The hover look follows the pointer, and the window hears of it.
    auto* ok = qobject_cast<HOVERBUTTON*>(window.named("HPBOK"));
    ASSERT_NE(ok, nullptr);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(ok, &enter);
    EXPECT_TRUE(ok->MOUSEOVER());
    EXPECT_EQ(window.statusText(), "BUTTONSTATECHANGED: HPBOK hover started");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(ok, &leave);
    EXPECT_FALSE(ok->MOUSEOVER());

    // A split button's arrow opens its menu; the chosen command shows in the status line.
    auto* split = qobject_cast<SPLITBUTTON*>(window.named("SPBOK"));
    ASSERT_NE(split, nullptr);
    QTimer::singleShot(0, [] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    QTest::mousePress(split, Qt::LeftButton, {}, QPoint(split->width() - 5, 5));
    EXPECT_EQ(window.statusText(), "SPBOK: command 9002");

    // A double-click in the calculator edit opens the calculator; SAVE/EXIT after 200 + 10 %
    // puts 220 into the edit.
    auto* calc = qobject_cast<CALCSLE*>(window.named("CALCSLE"));
    ASSERT_NE(calc, nullptr);
    whenModal([](QWidget* modal) {
        auto* calculator = qobject_cast<POPUPCALC*>(modal);
        ASSERT_NE(calculator, nullptr);
        calculator->BPLUS();
        calculator->B1();
        calculator->B0();
        calculator->BPERCENT();
        calculator->SAVEEXITBUTTON();
    });
    QTest::mouseDClick(calc, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(calc->TEXTVALUE(), "    220.00");

    // The date edit's button opens the calendar below the edit; Enter returns the date.
    auto* date = qobject_cast<RIGHTSLE*>(window.named("DATESLE"));
    ASSERT_NE(date, nullptr);
    QPoint placed;
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<DLGPECALENDAR*>(modal);
        ASSERT_NE(dialog, nullptr);
        placed = dialog->pos();
        QTest::keyClick(dialog->OCALENDAR(), Qt::Key_Down);
        QTest::keyClick(dialog->OCALENDAR(), Qt::Key_Return);
    });
    QTest::mouseClick(date->OBUTTON, Qt::LeftButton, {}, QPoint(5, 5));
    (void)QTest::qWaitFor([&] { return date->TEXTVALUE() == "27.05.2026"; }, test::kWindowPatienceMs);
    // Below the edit (the window is wider than the test screen, which moves the dialog back
    // onto the screen sideways; the exact placement is the calendar tests' matter).
    EXPECT_NEAR(placed.y(), date->mapToGlobal(QPoint(0, date->height())).y(), 4);
    EXPECT_EQ(date->TEXTVALUE(), "27.05.2026");
    EXPECT_EQ(window.statusText(), "DISPATCHDATE: 27.05.2026");
    rt::setClock({});
}

// A screen smaller than the gallery (a small one, or a scale of 1.5 on 1280 x 1024): the
// window fits on it, the status line stays in sight and every control can be scrolled to.
TEST(ControlsGallery, TheWindowFitsTheScreenAndItsControlsScroll)
{
    guiApplication();
    gallery::ControlsGallery window;
    window.showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect screen = window.screen()->availableGeometry();
    ASSERT_LT(screen.width(), 1160) << "the test screen is not smaller than the gallery";
    EXPECT_TRUE(screen.contains(window.frameGeometry())) << "window larger than the screen";
    QWidget* status = window.named("status");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(window.rect().contains(QRect(status->mapTo(&window, QPoint(0, 0)), status->size())));
    auto* scroll = qobject_cast<QScrollArea*>(window.named("surface"));
    ASSERT_NE(scroll, nullptr);
    for (const char* far : {"BMP_ADOWN", "SPBFONT", "WMBITMAPBUTTON"}) {
        QWidget* control = window.named(far);
        ASSERT_NE(control, nullptr) << far;
        scroll->ensureWidgetVisible(control);
        const QPoint inView = control->mapTo(scroll->viewport(), QPoint(0, 0));
        EXPECT_TRUE(scroll->viewport()->rect().contains(QRect(inView, control->size())))
            << far << " at " << inView.x() << "," << inView.y() << " in " << scroll->viewport()->width() << "x"
            << scroll->viewport()->height();
    }
}

// Enter in an edit of the gallery moves on to the next field, as Tab does: it opens no file
// dialog or calculator. Escape in an edit leaves the gallery open.
TEST(ControlsGallery, EnterInAnEditMovesOnAndEscapeThereKeepsTheWindow)
{
    guiApplication();
    FileDialogsOpened files;
    gallery::ControlsGallery window;
    window.showModeless();
    window.activateWindow();
    ASSERT_TRUE(test::becomesActive(&window));
    for (const char* name : {"numeric", "date", "DATESLE", "CALCSLE", "TIMERSLE"}) {
        SCOPED_TRACE(name);
        auto* edit = qobject_cast<RIGHTSLE*>(window.named(name));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        ASSERT_TRUE(test::focusComesTo(edit));
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(edit->hasFocus());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_TRUE(window.isVisible());
    }
    EXPECT_EQ(files.count, 0);
}

// A click on a split button leaves the keyboard focus where it was, in the gallery's window
// too, whose controls lie on a surface that scrolls: Home and 9 after the click still reach
// the numeric edit clicked into before.
TEST(ControlsGallery, ASplitButtonClickLeavesTheFocusInTheEdit)
{
    guiApplication();
    gallery::ControlsGallery window;
    window.showModeless();
    window.activateWindow();
    ASSERT_TRUE(test::becomesActive(&window));
    auto* number = qobject_cast<RIGHTSLE*>(window.named("numeric"));
    auto* split = qobject_cast<SPLITBUTTON*>(window.named("SPBADD"));
    ASSERT_NE(number, nullptr);
    ASSERT_NE(split, nullptr);
    QTest::mouseClick(number, Qt::LeftButton, {}, QPoint(number->width() - 5, number->height() / 2));
    ASSERT_TRUE(test::focusComesTo(number));
    QTest::mouseClick(split, Qt::LeftButton, {}, QPoint(20, split->height() / 2));
    EXPECT_EQ(window.statusText(), "SPBADD clicked");
    EXPECT_TRUE(test::focusComesTo(number)) << "the focus went to "
                                    << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                    : "nothing");
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QTest::keyClick(keys, Qt::Key_Home);
    QTest::keyClick(keys, Qt::Key_9);
    EXPECT_TRUE(number->TEXTVALUE().find('9') != std::string::npos) << number->TEXTVALUE();
}

// Escape in the gallery, its only window, ends the program instead of hiding the window and
// leaving the program running with none.
TEST(ControlsGallery, EscapeEndsTheProgram)
{
    guiApplication();
    bool escaped = false;
    QTimer escape;
    escape.setInterval(20);
    QObject::connect(&escape, &QTimer::timeout, [&escaped] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* gallery = qobject_cast<gallery::ControlsGallery*>(window); gallery && gallery->isVisible()) {
                // Escape from a button; in an edit it stays there.
                gallery->named("WMBITMAPBUTTON")->setFocus();
                QTest::keyClick(gallery->named("WMBITMAPBUTTON"), Qt::Key_Escape);
                escaped = true;
            }
    });
    escape.start();
    bool gaveUp = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&gaveUp] {
        gaveUp = true;
        QCoreApplication::quit();
    });
    watchdog.start(3000);
    gallery::runGallery();
    EXPECT_TRUE(escaped);
    EXPECT_FALSE(gaveUp) << "the program ran on after Escape";
}

}  // namespace
}  // namespace velm::test
