/*
 * Tests the progress dialog WARTE1 and the simpler notice WARTE. SETTEXT sets the texts and the
 * range of the bar; DOPROGRESS then adds each step to a running sum and moves the bar only when
 * the sum reaches ten. The cancel button ends the dialog with result 1, which a working loop can
 * notice only if it lets events run. Once a dialog has ended, further calls leave it as it is.
 */
#include <gtest/gtest.h>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "toolkit/wait_dialogs.h"

namespace velm::toolkit {
namespace {

class WaitDialogTest : public ::testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }

    static QLabel* line(const gui::ResourceDialog& dialog, std::string_view name)
    {
        return dialog.control<QLabel>(name);
    }
};

// The bar starts at 1 and its top is capped at 60000. Above that the factor scales the steps down,
// 60000 / 120000 = 0.5, and a maximum of 0 is raised to 1 so that the range stays valid.
TEST_F(WaitDialogTest, BarRangeAndFactorFollowTheMaximum)
{
    struct Case {
        long long maximum;
        int top;
        double factor;
    } cases[] = {
        {10, 10, 1.0}, {60000, 60000, 1.0}, {120000, 60000, 0.5}, {1, 1, 1.0}, {0, 1, 1.0},
    };
    for (const Case& c : cases) {
        WARTE1 dialog;
        // The texts are single-byte characters. The literals are split because a hex escape takes
        // in every hex digit that follows, and the "b" and "f" after the escapes would count as
        // such digits.
        dialog.SETTEXT("Datenbank:",
                       "\xdc"
                       "berpr\xfc"
                       "fung",
                       c.maximum);
        QProgressBar* bar = dialog.progressBar();
        // isHidden tells whether the bar itself was hidden, and so works here although the dialog
        // is never shown; isVisible would be false in any case.
        EXPECT_FALSE(bar->isHidden()) << c.maximum;
        EXPECT_EQ(bar->minimum(), 1) << c.maximum;
        EXPECT_EQ(bar->maximum(), c.top) << c.maximum;
        EXPECT_EQ(bar->value(), 1) << c.maximum;
        EXPECT_DOUBLE_EQ(dialog.NFAKTOR(), c.factor) << c.maximum;
    }
}

TEST_F(WaitDialogTest, TenStepsFillTheBarOfTheStartUpCheck)
{
    WARTE1 dialog;
    dialog.SETTEXT("Datenbank:",
                   "\xdc"
                   "berpr\xfc"
                   "fung",
                   10);
    for (int step = 1; step <= 9; ++step) {
        dialog.DOPROGRESS();
        EXPECT_EQ(dialog.progressBar()->value(), 1) << "after step " << step;
    }
    // The tenth step completes the sum and would take the bar from 1 to 11, so it is held at the
    // top of 10. The sum starts again at 0.
    dialog.DOPROGRESS();
    EXPECT_EQ(dialog.progressBar()->value(), 10);
    EXPECT_DOUBLE_EQ(dialog.NSU(), 0);
    for (int step = 0; step < 25; ++step)
        dialog.DOPROGRESS();
    EXPECT_EQ(dialog.progressBar()->value(), 10);  // stays full, never past the top
}

// With the factor 0.5 a step adds one half: 19 steps make 9.5 and move nothing, the 20th makes 10
// and takes the bar from 1 to 11. Forty more steps add two further tens, which gives 31.
TEST_F(WaitDialogTest, LargeMaximumMovesTheBarEveryTwentySteps)
{
    WARTE1 dialog;
    dialog.SETTEXT("Suche Quali:", "RA", 120000);
    for (int step = 0; step < 19; ++step)
        dialog.DOPROGRESS();
    EXPECT_EQ(dialog.progressBar()->value(), 1);
    dialog.DOPROGRESS();
    EXPECT_EQ(dialog.progressBar()->value(), 11);
    for (int step = 0; step < 40; ++step)
        dialog.DOPROGRESS();
    EXPECT_EQ(dialog.progressBar()->value(), 31);
}

TEST_F(WaitDialogTest, UnitsMoveAtOnceAndTheRunningSumSurvivesANewSetUp)
{
    WARTE1 dialog;
    dialog.SETTEXT("A", "B", 100);
    for (int step = 0; step < 3; ++step)
        dialog.DOPROGRESS();
    // An explicit number of units goes to the bar directly, from 1 to 6, and leaves the sum of the
    // three single steps untouched.
    dialog.DOPROGRESS(5);
    EXPECT_EQ(dialog.progressBar()->value(), 6);
    EXPECT_DOUBLE_EQ(dialog.NSU(), 3);

    // A second SETTEXT resets range, position and factor but keeps the sum: seven more
    // steps complete the ten.
    dialog.SETTEXT("C", "D", 200000);
    EXPECT_EQ(dialog.progressBar()->value(), 1);
    // 60000 / 200000 gives 0.3.
    EXPECT_DOUBLE_EQ(dialog.NFAKTOR(), 0.3);
    EXPECT_DOUBLE_EQ(dialog.NSU(), 3);
    // A maximum of 50 brings the factor back to 1, so the seven steps below count in full: 3 + 7 =
    // 10 moves the bar from 1 to 11.
    dialog.SETTEXT("C", "D", 50);
    for (int step = 0; step < 7; ++step)
        dialog.DOPROGRESS();
    EXPECT_EQ(dialog.progressBar()->value(), 11);
}

TEST_F(WaitDialogTest, NewDialogShowsTheTemplateWithoutBar)
{
    WARTE1 dialog;
    // The bar stays hidden until SETTEXT gives it a range.
    EXPECT_TRUE(dialog.progressBar()->isHidden());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Datenbanküberprüfung"));
    EXPECT_EQ(dialog.controlText("STEXT"), "Systemstart");
    EXPECT_EQ(dialog.control("ABBRUCH")->toolTip(), QStringLiteral("Funktion abbrechen"));
    EXPECT_EQ(dialog.control<QPushButton>("ABBRUCH")->text(), QStringLiteral("A&bruch"));
    EXPECT_FALSE(dialog.control("ABBRUCH")->isHidden());

    dialog.SETTEXT(
        "\xd6"
        "ffne Datei..",
        "");  // two texts: range 1 to 1
    // The single-byte text arrives as proper Unicode, with the umlaut intact.
    EXPECT_EQ(line(dialog, "STEXT")->text(), QStringLiteral("Öffne Datei.."));
    EXPECT_TRUE(line(dialog, "TT")->text().isEmpty());
    EXPECT_EQ(dialog.progressBar()->maximum(), 1);

    dialog.HIDEABBRUCH();
    EXPECT_TRUE(dialog.control("ABBRUCH")->isHidden());
    // Hiding and disabling are separate states, so the button can be enabled again while it is
    // still hidden.
    dialog.DISABLEABBRUCH();
    EXPECT_FALSE(dialog.control("ABBRUCH")->isEnabled());
    dialog.ENABLEABBRUCH();
    EXPECT_TRUE(dialog.control("ABBRUCH")->isEnabled());

    // Only the two texts change; the bar keeps the range from the last SETTEXT.
    dialog.UPDATETEXT("Lese Pferdedaten", "...");
    EXPECT_EQ(dialog.controlText("STEXT"), "Lese Pferdedaten");
    EXPECT_EQ(dialog.controlText("TT"), "...");
    EXPECT_EQ(dialog.progressBar()->maximum(), 1);
}

// The settlement check's loop: step, let events run, look at the result.
TEST_F(WaitDialogTest, CancelPressedDuringTheWorkIsSeenByTheCaller)
{
    WARTE1 dialog;
    dialog.SETTEXT("Auswertung", "in Arbeit", 100);
    dialog.SHOW();
    int handled = 0;
    for (int record = 1; record <= 100; ++record) {
        dialog.DOPROGRESS();
        // The click is queued, not carried out here. It runs inside processPendingEvents below, in
        // the middle of the loop, as a user's click would.
        if (record == 40)  // the user clicks while record 40 is worked on
            gui::postCommand(&dialog, [&dialog] { dialog.control<QPushButton>("ABBRUCH")->click(); });
        gui::processPendingEvents();
        // The result is read only after the events have run; read earlier, the click would be
        // noticed one record late.
        if (dialog.dialogResult() == 1)
            break;
        ++handled;
    }
    // The loop leaves at record 40 before counting it, so 39 records are complete.
    EXPECT_EQ(handled, 39);
    EXPECT_TRUE(dialog.hasEnded());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(WaitDialogTest, CallsAfterTheEndDoNothing)
{
    WARTE1 dialog;
    dialog.SETTEXT("Datenbank:",
                   "\xdc"
                   "berpr\xfc"
                   "fung",
                   10);
    dialog.SHOW();
    dialog.control<QPushButton>("ABBRUCH")->click();
    ASSERT_EQ(dialog.dialogResult(), 1);
    ASSERT_FALSE(dialog.isVisible());

    // The start-up check goes on stepping a dialog the user closed.
    for (int step = 0; step < 30; ++step)
        dialog.DOPROGRESS();
    dialog.DOPROGRESS(5);
    dialog.SETTEXT("Neu", "Text", 500);
    dialog.UPDATETEXT("Neu", "Text");
    dialog.HIDEABBRUCH();
    dialog.SHOW();
    // Ending the dialog again must not replace the user's result of 1 with the 0 of a normal end.
    dialog.ENDDIALOG();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.dialogResult(), 1);
    EXPECT_EQ(dialog.progressBar()->value(), 1);
    EXPECT_EQ(dialog.controlText("STEXT"), "Datenbank:");
}

TEST_F(WaitDialogTest, CallerEndsTheDialogWithoutResultAndEscapeDoesNotEndIt)
{
    WARTE1 dialog;
    dialog.SHOW();
    // A QDialog normally closes on Escape, but this one must stay open until the caller ends it or
    // the button is pressed.
    test::pressKey(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.hasEnded());
    dialog.ENDDIALOG();
    EXPECT_FALSE(dialog.isVisible());
    // 0 means that the caller ended the dialog, so a loop can tell this from the 1 of the cancel
    // button.
    EXPECT_EQ(dialog.dialogResult(), 0);
}

TEST_F(WaitDialogTest, NoticeShowsOnlyItsFirstText)
{
    WARTE dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Information"));
    QLabel* text = line(dialog, "TEXT1");
    EXPECT_TRUE(text->font().bold());
    EXPECT_EQ(text->font().pointSize(), 10);
    dialog.SHOW();
    // The second text is accepted but not shown, so callers can pass the same two texts as for
    // WARTE1.
    dialog.SETTEXT(
        "Dokument \xf6"
        "ffnen",
        "Programm wird geladen...");
    EXPECT_EQ(text->text(), QStringLiteral("Dokument öffnen"));
    dialog.ENDDIALOG();
    // After the end the notice ignores new texts too, and the old one stays.
    dialog.SETTEXT("danach");
    EXPECT_EQ(text->text(), QStringLiteral("Dokument öffnen"));
}

}  // namespace
}  // namespace velm::toolkit
