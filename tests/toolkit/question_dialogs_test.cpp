/*
 * Checks dialogs that put a question or a notice and return the number of the button pressed, with
 * 0 for Escape. Tests replace the captions by SETTEXT, then answer from a callback that runs while
 * showModal blocks. One test looks at the painted buttons instead and counts lines of text in
 * their pictures, as wrapping cannot be read from the caption.
 */
#include <gtest/gtest.h>
#include <QImage>
#include <QPushButton>

#include "platform/gui/gui_test_app.h"
#include "toolkit/question_dialogs.h"

namespace velm::toolkit {
namespace {

class QuestionDialogTest : public ::testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }

    // Registers the click before showModal, which returns only once the dialog has ended. The
    // static_cast relies on the modal window being this very dialog.
    template <class Dialog>
    static int answerWith(Dialog& dialog, std::string_view button)
    {
        // The callback runs later, so it carries its own string rather than a view of the caller's
        // characters.
        const std::string name(button);
        test::whenModal([name](QWidget* modal) {
            static_cast<Dialog*>(modal)->template control<QPushButton>(name)->click();
        });
        return dialog.showModal();
    }
};

TEST_F(QuestionDialogTest, ThreeAnswersOfferTheirDefaultsAndReturnTheButtonNumber)
{
    {
        FRAGE3 dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Frage ... ?"));
        EXPECT_EQ(dialog.controlText("STAT1"), "Neuanlage");
        EXPECT_EQ(dialog.controlText("STAT2"), "Gehe zum Datensatz");
        EXPECT_EQ(dialog.controlText("STAT3"), "A&bbruch");
        for (const char* name : {"STAT1", "STAT2", "STAT3"}) {
            auto* button = dialog.control<QPushButton>(name);
            // A default or auto-default button could be pressed by Enter; here an answer has to be
            // chosen on purpose.
            EXPECT_FALSE(button->isDefault() || button->autoDefault()) << name;
            EXPECT_EQ(button->font().pointSize(), 9) << name;
        }
    }
    const std::pair<const char*, int> answers[] = {{"STAT1", 1}, {"STAT2", 2}, {"STAT3", 3}};
    for (const auto& [button, result] : answers) {
        FRAGE3 dialog;
        EXPECT_EQ(answerWith(dialog, button), result) << button;
    }
}

TEST_F(QuestionDialogTest, SetTextReplacesTheCaptions)
{
    FRAGE3 dialog;
    // The literals are split after \xfc because a hex escape takes in every hex digit that
    // follows: the "be" of the next word, or the "c" of "ck", would become part of the number.
    dialog.SETTEXT("Neuen Reiter anlegen",
                   "Vorhandenen Reiter \xfc"
                   "bernehmen und die Daten des Archivs "
                   "in die Nennung eintragen",
                   "Zur\xfc"
                   "ck");
    EXPECT_EQ(dialog.controlText("STAT3"),
              "Zur\xfc"
              "ck");
    EXPECT_EQ(answerWith(dialog, "STAT2"), 2);

    FRAGE32 two;
    EXPECT_EQ(two.windowTitle(), QStringLiteral("Frage ..."));
    EXPECT_EQ(two.controlText("STAT1"), "Text1");
    EXPECT_EQ(two.controlText("STAT2"), "Text2");
    two.SETTEXT("Ja", "Nein");
    EXPECT_EQ(two.controlText("STAT2"), "Nein");
    EXPECT_EQ(answerWith(two, "STAT2"), 2);
}

// The number of separate bands of dark rows in a button's picture: its lines of text.
int textLinesOf(QWidget* button)
{
    const QImage image = button->grab().toImage();
    int bands = 0;
    bool inBand = false;
    // Three pixels at each edge are left out so that the button's frame does not count as ink.
    for (int y = 3; y < image.height() - 3; ++y) {
        bool ink = false;
        for (int x = 3; x < image.width() - 3 && !ink; ++x)
            ink = image.pixelColor(x, y).lightness() < 100;
        // A band counts when it begins: rows light, dark, dark, light, dark give 2.
        if (ink && !inBand)
            ++bands;
        inBand = ink;
    }
    return bands;
}

TEST_F(QuestionDialogTest, LongCaptionWrapsInsideItsButton)
{
    FRAGE3 dialog;
    dialog.SETTEXT("Ja",
                   "Den vorhandenen Datensatz aus dem Archiv \xfc"
                   "bernehmen und alle Angaben der "
                   "Person in die Nennung dieser Pr\xfc"
                   "fung eintragen",
                   "Nein");
    dialog.show();
    // The J reaches from the top of the line to its foot, so the short caption makes one unbroken
    // band.
    EXPECT_EQ(textLinesOf(dialog.control("STAT1")), 1);
    // How many lines come out depends on the font and the button's width, so only the wrapping
    // itself is required.
    EXPECT_GE(textLinesOf(dialog.control("STAT2")), 2);
    dialog.endDialog(0);
}

TEST_F(QuestionDialogTest, EscapeGivesNoAnswer)
{
    FRAGE3 three;
    // The key goes to the dialog, not to a button. The 0 it gives cannot be mistaken for an
    // answer, as those count from 1.
    test::whenModal([](QWidget* modal) { test::pressKey(modal, Qt::Key_Escape); });
    EXPECT_EQ(three.showModal(), 0);
    FRAGE32 two;
    test::whenModal([](QWidget* modal) { test::pressKey(modal, Qt::Key_Escape); });
    EXPECT_EQ(two.showModal(), 0);
}

TEST_F(QuestionDialogTest, BigNoticeShowsItsTextAndEndsWithItsButton)
{
    MSGBIG dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Hinweis"));
    dialog.SETTEXT("Die Daten wurden gesichert.");
    EXPECT_EQ(dialog.controlText("MSGTXT"), "Die Daten wurden gesichert.");
    EXPECT_TRUE(dialog.control("OK")->font().bold());
    EXPECT_EQ(answerWith(dialog, "OK"), 1);
}

}  // namespace
}  // namespace velm::toolkit
