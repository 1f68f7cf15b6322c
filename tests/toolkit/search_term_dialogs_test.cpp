/*
 * Drives two modal search dialogs, SUCHDLG and SUCHEN, as a user would and checks the text they
 * leave behind. A test presets or types a term, hands whenModal a callback that ends the dialog,
 * and then calls showModal. The callback has to be registered first, because showModal does not
 * return until the dialog has ended. OK makes showModal return 1 and puts the edit's text into
 * CSUCHE or CTXT; the other ways out leave that member empty.
 */
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "platform/gui/gui_test_app.h"
#include "platform/gui/text.h"
#include "support/label_fit.h"
#include "toolkit/search_term_dialogs.h"

namespace velm::toolkit {
namespace {

class SearchTermDialogTest : public ::testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }
};

TEST_F(SearchTermDialogTest, FormShowsOneEditUnderItsCaption)
{
    SUCHDLG dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Bitte Ihren Suchbegrif"));
    EXPECT_EQ(dialog.controlText("PREFIX"), "");
    // For a child control isHidden is true when the control itself was hidden, so the check works
    // although the dialog is not shown here; isVisible would be false for all of its controls.
    EXPECT_TRUE(dialog.control("SUCHE1")->isHidden());
    EXPECT_TRUE(dialog.control<QPushButton>("OK")->isDefault());
    EXPECT_EQ(dialog.CSUCHE, "");
    SUCHEN other;
    EXPECT_EQ(other.windowTitle(), QStringLiteral("Bitte Suchbegriff"));
    EXPECT_EQ(other.control("OK")->toolTip(), QStringLiteral("Eingabe verwenden und Dialog beenden."));
}

// The question stands in the dialog above the edit, whole, also where a window manager cuts
// the caption or none shows it: the default one, and each the programs set as the caption.
TEST_F(SearchTermDialogTest, TheQuestionStandsWholeAboveTheEdit)
{
    SUCHDLG plain;
    EXPECT_EQ(plain.controlText("FRAGE"), "Bitte Ihren Suchbegriff eingeben:");
    // The literals are split behind \xFC where an "f" follows, because "f" is a hex digit and
    // would be read as part of the escape.
    const char* const questions[] = {
        "Ergebnisse berechnen: Pr\xFC"
        "fung",
        "Teilung nach Leistung: Pr\xFC"
        "fung",
        "Anzahl der Abteilungen (2-6)",
        "Gew\xFCnschte Abteilung",
        "Bitte die Anzahl Startpl\xE4tze je Pr\xFC"
        "fung",
        "Bemerkung (max 100 Zeichen)",
        "Eingabe SMS,SM* = SMS 'oder' SM*",
    };
    for (const char* question : questions) {
        SUCHDLG dialog;
        dialog.setCaption(question);
        dialog.show();
        EXPECT_EQ(dialog.controlText("FRAGE"), question);
        EXPECT_EQ(dialog.windowTitle(), gui::toQt(question));
        auto* label = dialog.control("FRAGE");
        auto* edit = dialog.control("SUCHE");
        EXPECT_LE(label->geometry().bottom(), edit->geometry().top()) << question;
        test::expectLabelsFit(dialog);
    }
}

TEST_F(SearchTermDialogTest, PresetTermComesBackUntrimmedThroughOk)
{
    SUCHDLG dialog;
    // The blanks must survive both the preset and OK, unlike in SUCHEN, which trims.
    dialog.SETSUCHWERT("  M\xfcller  ");
    EXPECT_EQ(dialog.control<QLineEdit>("SUCHE")->text(), QStringLiteral("  Müller  "));
    test::whenModal(
        [](QWidget* modal) { static_cast<SUCHDLG*>(modal)->control<QPushButton>("OK")->click(); });
    EXPECT_EQ(dialog.showModal(), 1);
    EXPECT_EQ(dialog.CSUCHE, "  M\xfcller  ");
}

TEST_F(SearchTermDialogTest, EnterInTheEditConfirmsTheTypedTerm)
{
    SUCHDLG dialog;
    test::whenModal([](QWidget* modal) {
        auto* edit = static_cast<SUCHDLG*>(modal)->control<QLineEdit>("SUCHE");
        // Return goes to the edit and not to the OK button, so this covers confirming from the
        // place where the user types.
        edit->setFocus();
        edit->setText(QStringLiteral("Reitverein"));
        test::pressKey(edit, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.showModal(), 1);
    EXPECT_EQ(dialog.CSUCHE, "Reitverein");
}

TEST_F(SearchTermDialogTest, CancelAndEscapeLeaveTheTermAsItWas)
{
    struct Case {
        const char* how;
        std::function<void(SUCHDLG*)> end;
    } cases[] = {
        {"Abbruch", [](SUCHDLG* d) { d->control<QPushButton>("ABBRUCH")->click(); }},
        {"Escape", [](SUCHDLG* d) { test::pressKey(d->control("SUCHE"), Qt::Key_Escape); }},
        {"close box", [](SUCHDLG* d) { d->close(); }},
    };
    for (const Case& c : cases) {
        SUCHDLG dialog;
        test::whenModal([&c](QWidget* modal) {
            auto* shown = static_cast<SUCHDLG*>(modal);
            // Text is typed before the dialog is left, so a dialog that copied its edit on the way
            // out would show "getippt" in CSUCHE.
            shown->control<QLineEdit>("SUCHE")->setText(QStringLiteral("getippt"));
            c.end(shown);
        });
        EXPECT_NE(dialog.showModal(), 1) << c.how;
        EXPECT_EQ(dialog.CSUCHE, "") << c.how;
    }
}

TEST_F(SearchTermDialogTest, SimpleDialogTrimsItsPresetAndReturnsTheEdit)
{
    SUCHEN dialog;
    dialog.SETEINGABE("  Hof  ");
    // The trimming happens at the preset, before the dialog is shown; OK then returns the edit as
    // it stands.
    EXPECT_EQ(dialog.controlText("EINGABE"), "Hof");
    test::whenModal([](QWidget* modal) { static_cast<SUCHEN*>(modal)->control<QPushButton>("OK")->click(); });
    EXPECT_EQ(dialog.showModal(), 1);
    EXPECT_EQ(dialog.CTXT, "Hof");

    SUCHEN cancelled;
    test::whenModal(
        [](QWidget* modal) { static_cast<SUCHEN*>(modal)->control<QPushButton>("ABBRUCH")->click(); });
    EXPECT_EQ(cancelled.showModal(), 0);
    EXPECT_EQ(cancelled.CTXT, "");
}

}  // namespace
}  // namespace velm::toolkit
