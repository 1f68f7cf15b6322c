/*
 * Exercises the notices a long job keeps on screen while it works, and a read-only text box. The
 * caller shows a notice, sets its texts, updates them as the work goes on and ends it; an update
 * runs pending events, so a click on cancel or even the destruction of the dialog can happen in
 * the middle of the call. Several tests therefore post a command first and let the update deliver
 * it. After the end, whether by the caller or by cancel, further calls must change nothing.
 */
#include <gtest/gtest.h>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "platform/runtime/codepage.h"
#include "support/stored_by_other_program.h"
#include "toolkit/info_dialogs.h"

namespace velm::toolkit {
namespace {

class InfoDialogTest : public ::testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }

    // Only queues the click; it happens when events next run. The dialog is captured by reference
    // and must still exist then.
    static void clickLater(INFODIALOG& dialog)
    {
        gui::postCommand(&dialog, [&dialog] { dialog.control<QPushButton>("ABBRUCH")->click(); });
    }
};

TEST_F(InfoDialogTest, CancelButtonIsOfferedOnlyWhenShown)
{
    INFODIALOG dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Information"));
    // isHidden rather than isVisible, because the dialog itself is not shown yet and its button
    // would count as invisible in either state.
    EXPECT_TRUE(dialog.control("ABBRUCH")->isHidden());
    dialog.SHOWBUTTON();
    EXPECT_FALSE(dialog.control("ABBRUCH")->isHidden());
    dialog.HIDEBUTTON();
    EXPECT_TRUE(dialog.control("ABBRUCH")->isHidden());
}

TEST_F(InfoDialogTest, PrintPathProtocol)
{
    INFODIALOG dialog;
    dialog.SHOW();
    dialog.setCaption("Drucken...");
    dialog.SETDATA("Status", "Lade Druckausgabe...", "Aktion", "---");
    dialog.SHOWBUTTON();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Drucken..."));
    EXPECT_EQ(dialog.controlText("INFOTEXT1"), "Status");
    EXPECT_EQ(dialog.controlText("INFOTEXT2"), "Lade Druckausgabe...");
    EXPECT_EQ(dialog.controlText("INFOTEXT3"), "Aktion");
    EXPECT_EQ(dialog.controlText("INFOTEXT4"), "---");
    EXPECT_FALSE(dialog.LCLOSE);
    dialog.ENDDIALOG();
    EXPECT_TRUE(dialog.LCLOSE);
    EXPECT_FALSE(dialog.isVisible());
    // An end by the caller gives 0; the cancel button gives 1, as a later test checks.
    EXPECT_EQ(dialog.dialogResult(), 0);
}

TEST_F(InfoDialogTest, UpdatePassesThroughBlanksAndKeepsTheLabels)
{
    INFODIALOG dialog;
    dialog.SHOW();
    dialog.SETDATA("Aktion", "kopiere... S000000001APR.DBF", "", "");
    EXPECT_EQ(dialog.controlText("INFOTEXT3"), "");  // only the first line shows

    std::string seenDuringFirstRun;
    // Queued before the update, so it runs inside UPDATEDATA and catches the state between the old
    // value and the new one: twenty blanks. The update sets only texts 2 and 4, which is why label
    // 1 still reads Aktion afterwards.
    gui::postCommand(&dialog, [&] { seenDuringFirstRun = dialog.controlText("INFOTEXT2"); });
    dialog.UPDATEDATA("Packe...", "");
    EXPECT_EQ(seenDuringFirstRun, std::string(20, ' '));
    EXPECT_EQ(dialog.controlText("INFOTEXT2"), "Packe...");
    EXPECT_EQ(dialog.controlText("INFOTEXT4"), "");
    EXPECT_EQ(dialog.controlText("INFOTEXT1"), "Aktion");
}

// A value naming a row that another program stored with a letter Windows-1252 lacks (the
// dotless i of "Yıldız" in a code-page-850 table) shows that letter, set or updated, and
// shows it again once a wait for a lock is over.
TEST_F(InfoDialogTest, AValueQuotedFromATableShowsItsLettersAlsoAfterALockWait)
{
    // The text as a program working in Windows-1252 holds it, where the dotless i has no code of
    // its own.
    const std::string held = rt::convert(test::kYildizOem850, rt::CodePage::Oem850, rt::CodePage::Windows1252);
    const std::string shown(test::kYildizUtf8);
    const auto line = [](INFODIALOG& dialog, const char* name) {
        return dialog.control<QLabel>(name)->text().toStdString();
    };
    INFODIALOG dialog;
    dialog.SHOW();
    // The last argument names a text and the code page it was stored in, which lets the dialog
    // recover the letter. The third text is not listed there and is read as Windows-1252, so FC
    // shows as a plain u umlaut.
    dialog.SETDATA("Status:", "1 von 2", "Abrechng. f\xFCr", held, {{held, rt::CodePage::Oem850}});
    EXPECT_EQ(line(dialog, "INFOTEXT4"), shown);
    EXPECT_EQ(line(dialog, "INFOTEXT3"), "Abrechng. f\xC3\xBCr");

    dialog.UPDATEDATA("2 von 2", "Ali " + held, {{"Ali " + held, rt::CodePage::Oem850}});
    EXPECT_EQ(line(dialog, "INFOTEXT4"), "Ali " + shown);

    const data::LockWait wait = dialog.lockWait();
    wait.begins("SCHECK.DBF");
    EXPECT_EQ(line(dialog, "INFOTEXT2"), "SCHECK.DBF");
    wait.ends();
    EXPECT_EQ(line(dialog, "INFOTEXT1"), "Status:");
    EXPECT_EQ(line(dialog, "INFOTEXT2"), "2 von 2");
    EXPECT_EQ(line(dialog, "INFOTEXT4"), "Ali " + shown);
}

TEST_F(InfoDialogTest, CancelDuringAnUpdateEndsTheDialogAndLaterCallsDoNothing)
{
    INFODIALOG dialog;
    dialog.SHOW();
    dialog.SETDATA("Aktion", "Einlesen...", "", "");
    dialog.SHOWBUTTON();
    clickLater(dialog);
    // The click arrives in the first event run: the dialog ends before the values are set.
    dialog.UPDATEDATA("Entpacke...", "x");
    EXPECT_EQ(dialog.dialogResult(), 1);
    EXPECT_TRUE(dialog.LCLOSE);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_NE(dialog.controlText("INFOTEXT2"), "Entpacke...");

    // The caller polls, then ends the dialog once more when its work is done.
    dialog.UPDATEDATA("weiter", "");
    dialog.SETDATA("a", "b", "c", "d");
    dialog.SHOWBUTTON();
    dialog.HIDEBUTTON();
    // A second end must not overwrite the result 1, by which the caller can still tell that the
    // user cancelled.
    dialog.ENDDIALOG();
    EXPECT_EQ(dialog.dialogResult(), 1);
    EXPECT_NE(dialog.controlText("INFOTEXT1"), "a");
}

TEST_F(InfoDialogTest, CloseRequestAndEscapeAreRefusedUntilTheDialogHasEnded)
{
    INFODIALOG dialog;
    dialog.SHOW();
    // The user cannot close the notice while the work runs; only ENDDIALOG takes it away here.
    EXPECT_FALSE(dialog.close());  // Alt+F4, the window manager's close
    test::pressKey(&dialog, Qt::Key_Escape);
    gui::processPendingEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.LCLOSE);
    EXPECT_FALSE(dialog.hasEnded());
    dialog.ENDDIALOG();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(InfoDialogTest, DialogDestroyedDuringAnEventRunIsNotTouchedAgain)
{
    QWidget owner;
    QPointer<INFODIALOG> dialog = new INFODIALOG(&owner);
    dialog->SHOW();
    INFODIALOG* raw = dialog;
    // Posted to the owner, which outlives the dialog. The deletion happens during the event run of
    // UPDATEDATA, which must notice it before setting any text, or it would write to a destroyed
    // object.
    gui::postCommand(&owner, [raw] { delete raw; });
    raw->UPDATEDATA("Packe...", "");
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(InfoDialogTest, BorderlessNoticeShowsTwoLines)
{
    INFODLG2 dialog;
    dialog.SHOW();
    dialog.SETDATA("Bitte warten", "Daten werden gelesen");
    EXPECT_EQ(dialog.controlText("TXT1"), "Bitte warten");
    EXPECT_EQ(dialog.controlText("TXT2"), "Daten werden gelesen");
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog.control("TXT1")->font().bold());
    dialog.ENDDIALOG();
    // Once ended, the notice ignores new texts and keeps the old ones.
    dialog.SETDATA("x", "y");
    EXPECT_EQ(dialog.controlText("TXT1"), "Bitte warten");
}

TEST_F(InfoDialogTest, TextBoxShowsItsTextReadOnlyAndEndsWithOk)
{
    INFO2 dialog;
    dialog.SETTEXT("Zeile 1\nZeile 2");
    auto* edit = dialog.control<QPlainTextEdit>("TXT");
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Zeile 1\nZeile 2"));
    // Arranged before showModal, which returns only when the dialog has ended.
    test::whenModal([](QWidget* modal) { static_cast<INFO2*>(modal)->control<QPushButton>("OK")->click(); });
    EXPECT_EQ(dialog.showModal(), 0);
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace velm::toolkit
