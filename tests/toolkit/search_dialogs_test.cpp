/*
 * Covers the dialogs around a search: a progress display with cancel button and remaining time, an
 * input dialog that turns words into a search text, and its help. The progress tests replace the
 * dialog's clock by a variable, so elapsed time is exact and nobody waits. The input tests type
 * and click from a callback while the dialog blocks, then read its result and search text.
 */
#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "platform/gui/gui_test_app.h"
#include "platform/gui/text.h"
#include "toolkit/search_dialogs.h"

namespace velm::test {
namespace {

using toolkit::FEEDBACK_DLG;

// Time in seconds as the dialog sees it. It stands outside the fixture because the clock is passed
// as a plain function pointer, which cannot carry an object.
double fakeNow = 0;
double fakeClock()
{
    return fakeNow;
}

class FeedbackDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guiApplication();
        fakeNow = 1000;
        FEEDBACK_DLG::setClock(&fakeClock);
    }
    // The clock is set for the class and not for one dialog, so it would otherwise stay in place
    // for later tests.
    void TearDown() override { FEEDBACK_DLG::setClock(nullptr); }
};

TEST_F(FeedbackDialogTest, SetupChoosesAnUpdateIntervalOfAboutOnePercent)
{
    FEEDBACK_DLG dialog(nullptr, "Suche");
    struct Case {
        long total;
        long interval;
    };
    // The interval is a hundredth of the total, cut to a whole number but at least 1: 300 gives 3,
    // 199 gives 1, and 50 would give 0 and is raised to 1.
    for (const Case c : {Case{300, 3}, Case{50, 1}, Case{199, 1}, Case{1000, 10}}) {
        dialog.SETUP(c.total);
        EXPECT_EQ(dialog.STEPS(), c.interval) << c.total;
        EXPECT_EQ(dialog.NSTEPSDONE, 0);
    }
    dialog.STEPS(0.5);
    EXPECT_EQ(dialog.STEPS(), 1) << "an interval is at least 1";
}

TEST_F(FeedbackDialogTest, BarMovesAtUpdatePointsAndShowsTheRemainingTime)
{
    FEEDBACK_DLG dialog(nullptr, "Suche",
                        "Pr\xFC"
                        "fe 1001 S\xE4tze...");
    dialog.SETUP(50);
    // Must follow SETUP, which chooses an interval of its own, 1 for 50 steps.
    dialog.STEPS(20);
    dialog.ENABLESHOWREMAINIG(true);
    dialog.SHOW();
    std::vector<int> moves;
    for (int step = 1; step <= 50; ++step) {
        // One second passes before each step, so seconds and steps run level.
        fakeNow += 1;
        const int before = dialog.barValue();
        EXPECT_FALSE(dialog.NEXTSTEP());
        if (dialog.barValue() != before)
            moves.push_back(step);
    }
    // Step 50 is no multiple of 20, so the bar rests at 40 of 50 steps, which is 80 percent,
    // although the work is done.
    EXPECT_EQ(moves, (std::vector<int>{20, 40}));
    EXPECT_EQ(dialog.barValue(), 80);
    // 40 steps took 40 seconds: 10 more steps take 10 seconds.
    EXPECT_EQ(dialog.remainingText(), "verbleibend 00:00:10  ");
    EXPECT_EQ(toolkit::remainingTimeText(90), "verbleibend 00:01:30  ");
    EXPECT_EQ(gui::fromQt(dialog.windowTitle()),
              "Pr\xFC"
              "fe 1001 S\xE4tze...");
    dialog.ENDDIALOG(1);
}

TEST_F(FeedbackDialogTest, CancelButtonIsReadAtTheNextStepAndCallsAfterTheEndAreHarmless)
{
    FEEDBACK_DLG dialog(nullptr, "A && B | C");
    // A doubled ampersand stands for a single one in the message; the bar character is left as it
    // is.
    EXPECT_EQ(dialog.MESSAGE(), "A & B | C");
    auto* cancel = dialog.control<QPushButton>("PSHCANCEL");
    ASSERT_NE(cancel, nullptr);
    dialog.SETUP(10);
    dialog.SHOW();
    EXPECT_FALSE(cancel->isVisible()) << "no cancel button until it is allowed";
    dialog.close();
    EXPECT_TRUE(dialog.isVisible()) << "the close box does nothing while cancelling is not allowed";
    EXPECT_FALSE(dialog.ENABLECANCEL(true));
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_FALSE(dialog.NEXTSTEP());
    // The click is only remembered. The next NEXTSTEP reports it by returning true, and the caller
    // has to end the dialog itself.
    cancel->click();
    EXPECT_TRUE(dialog.NEXTSTEP());
    EXPECT_TRUE(dialog.isVisible()) << "a cancel does not end the dialog";
    dialog.ENDDIALOG(1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.dialogResult(), 1);
    // The dialog has ended: late messages, steps and a second end must neither fail nor show it
    // again.
    dialog.INFO("Treffer 3");
    dialog.NEXTSTEP("weiter");
    dialog.ENDDIALOG(1);
    EXPECT_FALSE(dialog.isVisible());
}

class SearchInputTest : public ::testing::Test {
protected:
    void SetUp() override { guiApplication(); }

    // Shows the dialog, types the text and clicks the named button.
    static std::pair<int, std::string> run(const std::string& input, const char* button)
    {
        toolkit::WILDSEEK_DLG dialog(nullptr);
        whenModal([&](QWidget*) {
            dialog.control<QLineEdit>("SLE_SUCHEN")->setText(gui::toQt(input));
            dialog.control<QPushButton>(button)->click();
            // A button that leaves the dialog open would keep SHOW from returning. Ending with 99,
            // which is neither of the dialog's own results 1 and 2, marks that case for the table
            // below.
            if (dialog.isVisible())
                dialog.endDialog(99);  // the button did nothing
        });
        const int result = dialog.SHOW();
        return {result, dialog.LOOKFOR()};
    }
};

TEST_F(SearchInputTest, ConfirmedTextBecomesTheSearchTextWithAndBetweenWords)
{
    struct Case {
        const char* input;
        const char* button;
        int result;
        const char* lookFor;
    };
    // Blanks at the ends are dropped, then each one left becomes an ampersand: two between the
    // words give "Meier&&Hans". Input that is empty or all blanks ends like a cancel, with 2 and
    // no search text.
    const Case cases[] = {
        {"Meier Hans", "BUT_SUCHEN", 1, "Meier&Hans"},
        {"  Meier  ", "BUT_SUCHEN", 1, "Meier"},
        {"Meier  Hans", "BUT_SUCHEN", 1, "Meier&&Hans"},
        {"A|B", "BUT_SUCHEN", 1, "A|B"},
        {"", "BUT_SUCHEN", 2, ""},
        {"    ", "BUT_SUCHEN", 2, ""},
        {"Meier", "BUT_ABBRUCH", 2, ""},
        {"Meier", "HILFE", 99, ""},
    };
    for (const Case& c : cases) {
        const auto [result, lookFor] = run(c.input, c.button);
        EXPECT_EQ(result, c.result) << c.input << " / " << c.button;
        EXPECT_EQ(lookFor, c.lookFor) << c.input << " / " << c.button;
    }
}

TEST_F(SearchInputTest, DialogsCarryTheirCaptionsAndTexts)
{
    toolkit::WILDSEEK_DLG input(nullptr);
    EXPECT_EQ(gui::fromQt(input.windowTitle()), "Beliebige Suche");
    EXPECT_EQ(input.controlText("FIXEDTEXT4"),
              "Begriff1&Begriff2 bedeutet Begriff 1 UND Begriff2 soll gefunden werden.");
    toolkit::HILFEWS help(nullptr);
    EXPECT_EQ(gui::fromQt(help.windowTitle()), "Hilfe zur Suche");
    EXPECT_NE(help.controlText("HILFE").find("'Alt Gr'+ '<'."), std::string::npos);
    whenModal([&](QWidget*) { help.control<QPushButton>("ENDE")->click(); });
    EXPECT_EQ(help.showModal(), 1);
}

}  // namespace
}  // namespace velm::test
