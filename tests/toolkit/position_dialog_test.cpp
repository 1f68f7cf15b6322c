/*
 * Runs a dialog with two entry fields and their labels, whose texts are also held in public
 * strings. Strings go into the controls by SETTEXT, and a confirmed dialog writes the entries
 * back; any other way out leaves the strings alone. As showModal blocks until the dialog ends,
 * each modal test first registers a callback that works the open dialog from inside, and checks
 * the strings afterwards.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/text.h"
#include "toolkit/position_dialog.h"
#include "toolkit/sle.h"
#include "support/focus_waits.h"

namespace velm::toolkit {
namespace {

class PositionDialogTest : public ::testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }

    // Puts the text in with one call instead of key by key, after giving the field the focus as a
    // user would. The cast is unchecked, so only a KeySchemeEdit may be passed.
    static void type(QWidget* edit, const char* text)
    {
        edit->setFocus();
        static_cast<KeySchemeEdit*>(edit)->setTEXTVALUE(text);
    }
};

TEST_F(PositionDialogTest, TemplateTextsAreMirroredInThePublicStrings)
{
    VONBIS dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Starter verschieben"));
    EXPECT_EQ(dialog.CVONTEXT, "Von Position");
    EXPECT_EQ(dialog.CBISTEXT, "Bis Position");
    EXPECT_EQ(dialog.CVON, "");
    EXPECT_EQ(dialog.CBIS, "");
    EXPECT_NE(dynamic_cast<SLE*>(dialog.control("VON")), nullptr);
    EXPECT_NE(dynamic_cast<SLE*>(dialog.control("BIS")), nullptr);

    dialog.SETTEXT();  // without assignments: the template's texts
    EXPECT_EQ(dialog.controlText("VONTEXT"), "Von Position");
    EXPECT_EQ(dialog.controlText("VON"), "");

    // An assignment alone changes no control; SETTEXT carries all the strings over at once.
    dialog.CBISTEXT = "Neue Startnummer";
    dialog.CVON = "12";
    dialog.CBIS = "3";
    dialog.SETTEXT();
    EXPECT_EQ(dialog.controlText("BISTEXT"), "Neue Startnummer");
    EXPECT_EQ(dialog.controlText("VON"), "12");
    EXPECT_EQ(dialog.controlText("BIS"), "3");
}

TEST_F(PositionDialogTest, EnterInVonMovesOnAndEnterInBisConfirms)
{
    VONBIS dialog;
    bool stillOpenAfterVon = false;
    QWidget* focusAfterVon = nullptr;
    test::whenModal([&](QWidget* modal) {
        auto* shown = static_cast<VONBIS*>(modal);
        // Qt reports an application-wide focus widget only in an active window, so without this
        // wait the later QApplication::focusWidget() could be null.
        EXPECT_TRUE(test::becomesActive(shown));
        EXPECT_EQ(shown->focusWidget(), shown->control("VON"));  // first in the tab order
        type(shown->control("VON"), "7");
        test::pressKey(shown->control("VON"), Qt::Key_Return);
        // Lets a focus change that is still queued take place before the focus is read.
        gui::processPendingEvents();
        stillOpenAfterVon = shown->isVisible();
        focusAfterVon = QApplication::focusWidget();
        type(shown->control("BIS"), "2");
        test::pressKey(shown->control("BIS"), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.showModal(), 1);
    EXPECT_TRUE(stillOpenAfterVon);
    EXPECT_EQ(focusAfterVon, dialog.control("BIS"));
    EXPECT_EQ(dialog.CVON, "7");
    EXPECT_EQ(dialog.CBIS, "2");
}

TEST_F(PositionDialogTest, EntriesComeBackAsTypedWithoutChecks)
{
    // Empty fields, text that is no number, a start behind the end, and blanks with a negative
    // number: all are confirmed and come back character for character, " 5 " with its blanks.
    // Judging them is left to the caller.
    const std::pair<const char*, const char*> entries[] = {
        {"", ""},
        {"abc", "x1"},
        {"20", "3"},
        {" 5 ", "-1"},
    };
    for (const auto& [from, to] : entries) {
        VONBIS dialog;
        test::whenModal([from, to](QWidget* modal) {
            auto* shown = static_cast<VONBIS*>(modal);
            type(shown->control("VON"), from);
            type(shown->control("BIS"), to);
            shown->control<QPushButton>("OK")->click();
        });
        EXPECT_EQ(dialog.showModal(), 1) << from << "/" << to;
        EXPECT_EQ(dialog.CVON, from);
        EXPECT_EQ(dialog.CBIS, to);
    }
}

TEST_F(PositionDialogTest, EscapeAndCancelKeepTheCallersValues)
{
    for (bool escape : {true, false}) {
        VONBIS dialog;
        dialog.CVON = "4";
        dialog.CBIS = "9";
        // Puts 4 and 9 into the fields, so that the 1 typed over the 9 is a real change which
        // leaving must discard.
        dialog.SETTEXT();
        test::whenModal([escape](QWidget* modal) {
            auto* shown = static_cast<VONBIS*>(modal);
            type(shown->control("BIS"), "1");
            if (escape)
                test::pressKey(shown->control("BIS"), Qt::Key_Escape);
            else
                shown->control<QPushButton>("ABBRUCH")->click();
        });
        // Only "not confirmed" is laid down here, not which other number comes back.
        EXPECT_NE(dialog.showModal(), 1) << escape;
        EXPECT_EQ(dialog.CVON, "4");
        EXPECT_EQ(dialog.CBIS, "9");
    }
}

TEST_F(PositionDialogTest, HiddenFromFieldStillHandsBackItsPreset)
{
    VONBIS dialog;
    dialog.CVON = "15";
    dialog.SETTEXT();
    dialog.HIDEVON();
    // Both start as true, so the test fails if the callback never runs. They are read while the
    // dialog is open, since a child of a hidden window counts as invisible anyway.
    bool vonShown = true, labelShown = true;
    test::whenModal([&](QWidget* modal) {
        auto* shown = static_cast<VONBIS*>(modal);
        vonShown = shown->control("VON")->isVisible();
        labelShown = shown->control("VONTEXT")->isVisible();
        gui::processPendingEvents();
        EXPECT_EQ(shown->focusWidget(), shown->control("BIS"));  // the first field offered
        type(shown->control("BIS"), "8");
        test::pressKey(shown->control("BIS"), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.showModal(), 1);
    EXPECT_FALSE(vonShown);
    EXPECT_FALSE(labelShown);
    EXPECT_EQ(dialog.CVON, "15");
    EXPECT_EQ(dialog.CBIS, "8");
}

}  // namespace
}  // namespace velm::toolkit
