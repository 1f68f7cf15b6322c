/*
 * Checks the shell's small windows on real Qt widgets: the timed status window, the arithmetic
 * that places windows, and the about texts and dialog. The status tests share a fixture that
 * supplies an owner window, set a text with SETINFO, then let the event loop run or call a handler
 * directly and look at visibility, countdown and focus. The placement tests first check the pure
 * calculation, then the same numbers on live parent and child widgets.
 */
#include "platform/gui/text.h"
#include "shell/logo_dialogs.h"
#include "shell/msg_wnd.h"
#include "shell/window_placement.h"
#include "shell_test_support.h"
#include "support/temp_folders.h"
#include "support/focus_waits.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <regex>

namespace velm::shell {
namespace {

// Each test gets a fresh owner. The status windows are locals of the test bodies, so they are
// destroyed before the owner the fixture holds.
class StatusWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first QWidget is constructed.
        test::shellApplication();
        ownerWindow = std::make_unique<QWidget>();
    }
    std::unique_ptr<QWidget> ownerWindow;
};

TEST_F(StatusWindow, ShowsTheTextAndHidesAfterItsTime)
{
    MSGWND status(ownerWindow.get());
    EXPECT_FALSE(status.isVisible());
    EXPECT_TRUE(status.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(status.windowFlags() & Qt::WindowStaysOnTopHint);

    status.SETINFO("Speichern OK");
    EXPECT_TRUE(status.isVisible());
    EXPECT_EQ(status.shownText(), "Speichern OK");
    EXPECT_EQ(status.countdownMilliseconds(), 10000);

    status.SETINFO("Xml-Exort in Arbeit. Bitte warten Sie.", 60000);
    // The second call replaces both the text and the long countdown of the first. The time is in
    // seconds and may be a fraction: 0.05 gives 50 ms.
    status.SETINFO("Xml-Exort abgeschlossen.....", 0.05);
    EXPECT_EQ(status.countdownMilliseconds(), 50);
    EXPECT_EQ(status.shownText(), "Xml-Exort abgeschlossen.....");
    QElapsedTimer clock;
    clock.start();
    // The countdown can only fire while events are processed. The 5000 ms limit turns a window
    // that never hides into a failed check instead of a hang.
    while (status.isVisible() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(status.isVisible());
    EXPECT_FALSE(status.counting());
}

TEST_F(StatusWindow, ButtonXHidesAtOnceAndANewTextShowsItAgain)
{
    MSGWND status(ownerWindow.get());
    status.SETINFO("INFORMATION:\r\nVelm wird gestartet", 1);
    auto* button = qobject_cast<QPushButton*>(status.control("ENDE"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(gui::fromQt(button->text()), "X");
    button->click();
    EXPECT_FALSE(status.isVisible());
    EXPECT_TRUE(status.counting());  // the countdown keeps running
    // Calling the handler directly saves the wait for the second to pass; a countdown ending on a
    // hidden window must leave it hidden.
    status.timerFired();
    EXPECT_FALSE(status.isVisible());
    status.SETINFO("Speichern OK", 1);
    EXPECT_TRUE(status.isVisible());
}

// A box that asks something (the first repair question of the start-up while "Velm wird
// gestartet" still shows) is not covered: the status window hides as the box opens.
TEST_F(StatusWindow, GivesWayToABoxThatOpens)
{
    MSGWND status(ownerWindow.get());
    status.SETINFO("INFORMATION:\r\nVelm wird gestartet", 1);
    ASSERT_TRUE(status.isVisible());
    QWidget beside;
    beside.show();
    EXPECT_TRUE(status.isVisible()) << "a window that asks nothing leaves it standing";
    QDialog question(ownerWindow.get());
    // Qt applies modality when a window is shown, so it has to be set before show().
    question.setModal(true);
    question.show();
    EXPECT_FALSE(status.isVisible());
    question.hide();
}

// "Speichern OK" shows while the office types on: the status window takes neither the
// keyboard nor the active window from the window the user works in.
TEST_F(StatusWindow, ShowsWithoutTakingTheKeyboard)
{
    auto* field = new QLineEdit(ownerWindow.get());
    ownerWindow->show();
    ownerWindow->activateWindow();
    ASSERT_TRUE(test::becomesActive(ownerWindow.get()));
    field->setFocus();
    MSGWND status(ownerWindow.get());
    status.SETINFO("Speichern OK", 1);
    // Gives late activation and focus events time to arrive, yet stays well below the one second
    // after which the status window would hide.
    QTest::qWait(50);
    EXPECT_TRUE(status.isVisible());
    EXPECT_EQ(QApplication::activeWindow(), ownerWindow.get());
    EXPECT_TRUE(test::focusComesTo(field));
    // The key goes to whichever widget holds the focus, not straight to the field, so a stolen
    // focus would leave the field without its "7".
    QTest::keyClicks(QApplication::focusWidget(), "7");
    EXPECT_EQ(field->text(), "7");
}

TEST(WindowPlacement, CentredPlaceScalesTheOffsetsByTheFactors)
{
    // Half the free space times the factor: (800 - 400) / 2 * 1 = 200 across and (600 - 200) / 2 *
    // 0.5 = 100 down. A window wider than its client area gets a negative offset: (300 - 400) / 2
    // = -50.
    const struct {
        QSize client, window;
        double h, v;
        QPoint expected;
    } cases[] = {
        {{800, 600}, {400, 200}, 1, 0.5, {200, 100}},
        {{800, 600}, {400, 200}, 0, 0, {0, 0}},
        {{800, 600}, {400, 200}, 2, 2, {400, 400}},
        {{300, 600}, {400, 200}, 1, 1, {-50, 200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(centredPlace(c.client, c.window, c.h, c.v), c.expected);
}

TEST(WindowPlacement, ChildWindowsCountFromTheParentAndSlideUpRight)
{
    test::shellApplication();
    QWidget parent;
    parent.resize(800, 600);
    QWidget child(&parent);
    child.resize(400, 200);
    DUNAPMOVEWINDOW(&parent, &child, 1, 0.5);
    EXPECT_EQ(child.pos(), QPoint(200, 100));

    // A window inside a widget of the parent is placed in the parent's area all the same.
    QWidget inner(&parent);
    inner.setGeometry(30, 70, 700, 500);
    QWidget nested(&inner);
    nested.resize(400, 200);
    DUNAPMOVEWINDOW(&parent, &nested, 1, 0.5);
    // The place in the parent is (200, 100), but a Qt position counts from the direct parent: 200
    // - 30 = 170 and 100 - 70 = 30.
    EXPECT_EQ(nested.pos(), QPoint(170, 30));

    DUNAPMOVEWINDOW2(&child, 10, 100, 50);
    EXPECT_EQ(child.pos(), QPoint(59, 91));
    DUNAPMOVEWINDOW2(&child, 0, 0, 0);
    EXPECT_EQ(child.pos(), QPoint(59, 91));
}

TEST(AboutTexts, VersionAndBuildLines)
{
    EXPECT_EQ(versionLine(2.253), "Version: 2.253");
    EXPECT_EQ(versionLine(2.5), "Version: 2.500");

    test::TempDir folder;
    EXPECT_EQ(buildLine(folder.path().string() + "/"), "Build:   .  .    /");
    // The temporary stream closes at the end of this statement, so the file exists complete before
    // buildLine looks for it.
    std::ofstream(folder / "Velm") << "x";
    const std::string line = buildLine(folder.path().string() + "/");
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(Build: \d\d\.\d\d\.\d{4}/\d\d:\d\d:\d\d)"))) << line;
    EXPECT_EQ(aboutText().substr(0, 8), "\r Tamlix");
}

TEST(AboutDialog, EndsWithOk)
{
    test::shellApplication();
    ShellState state;
    state.NVERSION = 2.253;
    HELPABOUT about(nullptr, state);
    // The literal is split because "be" are hex digits and would otherwise be read as part of the
    // \xDC escape.
    EXPECT_EQ(gui::fromQt(about.windowTitle()),
              "\xDC"
              "ber Velm");
    EXPECT_TRUE(about.hasMethod("PUSHBUTTON1"));
    // The button press is arranged beforehand, since showModal holds this test up until the dialog
    // ends.
    test::whenModalOpens([&](QWidget*) { about.PUSHBUTTON1(); }, &about);
    about.showModal();
    EXPECT_FALSE(about.isVisible());
}

}  // namespace
}  // namespace velm::shell
