/*
 * Drives the wait and status dialogs without a user and reads their texts, bars and results from
 * the widgets. Each bar keeps its own range, factor and sum, set up first and then moved by step
 * calls. Those calls also let waiting events run, which is how a click on the cancel button gets
 * through during long work. Once a dialog has ended, later calls must leave its texts and result
 * alone.
 */
#include <gtest/gtest.h>
#include <QProgressBar>
#include <QPushButton>

#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "toolkit/multi_bar_wait_dialogs.h"

namespace velm::toolkit {
namespace {

class MultiBarWaitTest : public ::testing::Test {
protected:
    // Widgets can only be built once the application object exists.
    void SetUp() override { test::guiApplication(); }
};

TEST_F(MultiBarWaitTest, TwoBarDialogShowsItsBarsOnlyOnceSetUp)
{
    WARTE2 dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Info"));
    // The dialog is never shown in this test, so isVisible would be false for every bar. isHidden
    // tells whether the bar itself was hidden.
    EXPECT_TRUE(dialog.bar(1).bar()->isHidden());
    EXPECT_TRUE(dialog.bar(2).bar()->isHidden());

    // Setting up one bar shows that bar alone; SETTEXT further down shows both.
    dialog.SETPROGRESSBAR2(30);
    EXPECT_TRUE(dialog.bar(1).bar()->isHidden());
    EXPECT_FALSE(dialog.bar(2).bar()->isHidden());

    // Without arguments: three empty lines and both bars 1 to 1.
    dialog.SETTEXT();
    for (const char* name : {"TEXT1", "TEXT2", "TEXT3"})
        EXPECT_EQ(dialog.controlText(name), "") << name;
    for (int n : {1, 2}) {
        EXPECT_FALSE(dialog.bar(n).bar()->isHidden());
        EXPECT_EQ(dialog.bar(n).bar()->minimum(), 1);
        EXPECT_EQ(dialog.bar(n).bar()->maximum(), 1);
    }

    dialog.UPDATEDATA("eins", "zwei", "drei");
    EXPECT_EQ(dialog.controlText("TEXT3"), "drei");
}

TEST_F(MultiBarWaitTest, EachBarKeepsItsOwnScaleAndSum)
{
    WARTE3 dialog;
    for (int n : {1, 2, 3})
        EXPECT_FALSE(dialog.bar(n).bar()->isHidden()) << n;  // visible from the start
    // The literal is split after \xfc because the f that follows is a hexadecimal digit and would
    // be read as part of the escape.
    dialog.SETTEXT("Veranstaltung",
                   "Pr\xfc"
                   "fungen",
                   120000);
    dialog.SETBAR2();
    dialog.SETBAR3(100);
    // A total of 120000 is scaled by 0.5 to a top of 60000, and each step then adds only 0.5 to
    // the sum.
    EXPECT_DOUBLE_EQ(dialog.bar(1).NFAKTOR(), 0.5);
    EXPECT_EQ(dialog.bar(1).bar()->maximum(), 60000);
    EXPECT_EQ(dialog.bar(2).bar()->maximum(), 1);
    EXPECT_EQ(dialog.bar(3).bar()->maximum(), 100);

    for (int step = 0; step < 10; ++step) {
        dialog.DOPROGRESS1();
        dialog.DOPROGRESS3();
    }
    EXPECT_EQ(dialog.bar(1).bar()->value(), 1);  // half steps: 5 of 10
    EXPECT_DOUBLE_EQ(dialog.bar(1).NSU(), 5);
    // An unscaled bar starts at 1, so ten steps bring it to 11.
    EXPECT_EQ(dialog.bar(3).bar()->value(), 11);
    EXPECT_DOUBLE_EQ(dialog.bar(2).NSU(), 0);
    dialog.DOPROGRESS2(4);
    EXPECT_EQ(dialog.bar(2).bar()->value(), 1);  // held at the top of 1 .. 1

    dialog.SETTEXT3("Satz 7");
    EXPECT_EQ(dialog.controlText("TEXT3"), "Satz 7");
}

TEST_F(MultiBarWaitTest, StepsLetEventsRunSoTheButtonEndsTheRun)
{
    WARTE3 dialog;
    dialog.SHOW();
    // The click is only queued here; nothing happens to the dialog until a step handles events.
    gui::postCommand(&dialog, [&dialog] { dialog.control<QPushButton>("ABBRUCH")->click(); });
    dialog.DOPROGRESS2();  // the pending click is delivered inside the step
    EXPECT_TRUE(dialog.hasEnded());
    EXPECT_EQ(dialog.dialogResult(), 1);
    dialog.DOPROGRESS1();
    dialog.SETTEXT("nach", "dem Ende", 10);
    // The dialog has ended, so the late SETTEXT must not change the line.
    EXPECT_NE(dialog.controlText("TEXT1"), "nach");
}

TEST_F(MultiBarWaitTest, StatusWindowEndsWithOneThroughItsButton)
{
    STATUSWINDOW dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Aktion"));
    EXPECT_EQ(dialog.controlText("SUMME2"), "Kontollsumme");
    dialog.SHOW();
    dialog.SETTEXT("Buchungen", "Gesamtumsatz 1.234,00");
    EXPECT_EQ(dialog.controlText("AKTION"), "Buchungen");
    EXPECT_EQ(dialog.controlText("UMSATZHYPERSOFT"), "Gesamtumsatz 1.234,00");
    // The third text was left out, so it is cleared, and the wording the window started with does
    // not stay.
    EXPECT_EQ(dialog.controlText("SUMME2"), "");

    dialog.control<QPushButton>("ABBRUCH")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.dialogResult(), 1);
    dialog.SETTEXT("danach", "", "");
    // The button has already ended the dialog with 1, so a second end must not replace that result
    // with 7.
    dialog.ENDDIALOG(7);
    EXPECT_EQ(dialog.dialogResult(), 1);
    EXPECT_EQ(dialog.controlText("AKTION"), "Buchungen");
}

TEST_F(MultiBarWaitTest, DatabaseNoticeShowsItsFixedText)
{
    DBMELDUNG dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Aktion:"));
    EXPECT_EQ(dialog.controlText("FIXEDTEXT"), "Datenbanken werden aktualisiert");
    dialog.SHOW();
    EXPECT_TRUE(dialog.isVisible());
    // Ending works without a result argument and hides the window.
    dialog.ENDDIALOG();
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace velm::toolkit
