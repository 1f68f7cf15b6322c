// The print choice of the result window: the numbers its choices give, the driving-licence
// choices, and cancelling.

#include "print/druckwnd.h"

#include "platform/gui/gui_test_app.h"
#include "support/label_fit.h"
#include "support/focus_waits.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace velm::print {
namespace {

class DruckwndTest : public ::testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }

    // Runs the dialog, pressing the given choice (none: leave the preset) and then a button.
    static int choose(DRUCKWND& dialog, std::string choice, std::string button = "DRUCK")
    {
        test::whenModal([choice, button](QWidget* modal) {
            auto* d = static_cast<DRUCKWND*>(modal);
            if (!choice.empty())
                d->control<QRadioButton>(choice)->click();
            d->control<QPushButton>(button)->click();
        });
        dialog.Show();
        return dialog.RESULT();
    }
};

TEST_F(DruckwndTest, DruckAtOnceGivesTheParticipantList)
{
    DRUCKWND dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Druckauswahl"));
    EXPECT_TRUE(dialog.control("DRUCK5")->isHidden());
    EXPECT_TRUE(dialog.control("DRUCK6")->isHidden());
    EXPECT_EQ(choose(dialog, ""), 1);
}

TEST_F(DruckwndTest, EachChoiceGivesItsNumber)
{
    const std::pair<const char*, int> choices[] = {
        {"DRUCK1", 2}, {"DRUCK2", 3},   {"FAULENZER", 4}, {"DRUCK3", 5},
        {"DRUCK4", 6}, {"VORDRUCK", 7}, {"DRUCK5", 10},   {"DRUCK6", 11},
    };
    for (const auto& [choice, number] : choices) {
        SCOPED_TRACE(choice);
        DRUCKWND dialog;
        dialog.SHOWKFS();
        EXPECT_EQ(choose(dialog, choice), number);
    }
}

TEST_F(DruckwndTest, ShowkfsShowsTheDrivingLicenceChoicesWithTheirTips)
{
    DRUCKWND dialog;
    dialog.SHOWKFS();
    EXPECT_FALSE(dialog.control("DRUCK5")->isHidden());
    EXPECT_FALSE(dialog.control("DRUCK6")->isHidden());
    EXPECT_EQ(dialog.control("DRUCK6")->property("text").toString(),
              QStringLiteral("Alle Bescheinigungen für Kutschenführerschein FA 5 KFS A"));
    EXPECT_EQ(dialog.control("DRUCK5")->toolTip(),
              QStringLiteral("Gibt die Bestätigung für den Kutschenführerschein FA 5 KFS A aus"));
    EXPECT_TRUE(dialog.control("VORDRUCK")->toolTip().isEmpty());
}

TEST_F(DruckwndTest, AbbruchAndItsMnemonicChooseNothing)
{
    DRUCKWND byClick;
    EXPECT_EQ(choose(byClick, "DRUCK2", "ABBRUCH"), 0);

    // Alt+B reaches the button through its caption's mnemonic.
    EXPECT_EQ(byClick.control<QPushButton>("ABBRUCH")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_B));
}

// Alt+D presses "Druck" (the dialog keeps no default button, so Enter on a choice prints
// nothing): the choice made prints.
TEST_F(DruckwndTest, AltDPrintsTheChosenList)
{
    DRUCKWND dialog;
    test::whenModal([](QWidget* modal) {
        auto* d = static_cast<DRUCKWND*>(modal);
        d->activateWindow();
        ASSERT_TRUE(test::becomesActive(d));
        d->control<QRadioButton>("DRUCK2")->click();
        d->control("DRUCK2")->setFocus();
        QTest::keyClick(d->control("DRUCK2"), Qt::Key_D, Qt::AltModifier);
        if (d->isVisible())  // the letter pressed nothing: end the dialog as "Abbruch" does
            d->control<QPushButton>("ABBRUCH")->click();
    });
    dialog.Show();
    EXPECT_EQ(dialog.RESULT(), 3);
}

// The choices for the chosen participant name them, and every choice shows its whole text
// inside the frame, the driving-licence ones and a long name too.
TEST_F(DruckwndTest, TheChoicesForTheChosenParticipantNameThemAndEveryTextShowsWhole)
{
    for (const std::string name : {"", "Lena Schulz", "Dr. Maximiliane Alexandra von Hohenberg-Wittgenstein"}) {
        SCOPED_TRACE(name);
        DRUCKWND dialog;
        dialog.SHOWKFS();
        dialog.NAMEPARTICIPANT({name});
        dialog.show();
        QCoreApplication::processEvents();
        for (const char* choice : {"DRUCK1", "DRUCK5"}) {
            const QString text = dialog.control(choice)->property("text").toString();
            EXPECT_EQ(text.endsWith(QString::fromStdString(": " + name)), !name.empty()) << text.toStdString();
        }
        EXPECT_EQ(dialog.control("DRUCK2")->property("text").toString(),
                  QStringLiteral("Alle bestandenen Urkunden drucken"));
        test::expectLabelsFit(dialog);
        QWidget* box = dialog.control("GROUPBOX1");
        const QRect inside = box->contentsRect().translated(box->pos());
        for (const char* choice : {"DRUCK1", "DRUCK5", "DRUCK6"})
            EXPECT_TRUE(inside.contains(dialog.control(choice)->geometry())) << choice;
        EXPECT_TRUE(dialog.rect().contains(box->geometry()));
    }
}

// Every choice stands inside the frame of "Bitte wählen Sie", clear of its line and title.
TEST_F(DruckwndTest, EveryChoiceStandsInsideTheFrame)
{
    DRUCKWND dialog;
    dialog.show();
    QCoreApplication::processEvents();
    QWidget* box = dialog.control("GROUPBOX1");
    const QRect inside = box->contentsRect().translated(box->pos());
    EXPECT_GE(box->y(), 0);
    for (const char* choice : {"TEILNEHMER", "FAULENZER", "VORDRUCK", "DRUCK1", "DRUCK2", "DRUCK4", "DRUCK3"}) {
        QWidget* radio = dialog.control(choice);
        EXPECT_TRUE(inside.contains(radio->geometry())) << choice;
        EXPECT_GE(radio->height(), radio->fontMetrics().height()) << choice;
    }
}

}  // namespace
}  // namespace velm::print
