// The typing limit of the edits: what the user types, pastes or drops never makes the text
// longer than the limit; a pasted text that does not fit is refused whole with a message;
// a longer text the program shows stays whole and can only be shortened. The character
// limit lets only the edit's characters in, typed or pasted.

#include "toolkit/typing_limit.h"

#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "support/box_recorder.h"
#include "toolkit/sle.h"
#include "toolkit/sle_numeric.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <functional>
#include <memory>

namespace velm::test {
namespace {

class TypingLimit : public ::testing::Test {
protected:
    void SetUp() override
    {
        guiApplication();
        form = std::make_unique<QDialog>();
        form->show();
    }

    // Types each character of the text as a key press into the edit.
    static void type(QLineEdit* edit, const QString& text)
    {
        for (const QChar c : text)
            pressKey(edit, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - 'A'),
                     Qt::NoModifier, QString(c));
    }

    static void paste(QLineEdit* edit, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        pressKey(edit, Qt::Key_V, Qt::ControlModifier);
    }

    std::unique_ptr<QDialog> form;
};

// Each kind of edit the dialogs limit: the plain edit, the key-scheme edit and the numeric edit.
const std::function<QLineEdit*(QWidget*)> kEdits[] = {
    [](QWidget* parent) { return new QLineEdit(parent); },
    [](QWidget* parent) { return new toolkit::SLE(parent); },
    [](QWidget* parent) { return new toolkit::SLENUMERIC(parent, nullptr); },
};

TEST_F(TypingLimit, TypingStopsAtTheLimitWhateverIsTypedAfterIt)
{
    for (const auto& make : kEdits) {
        for (const auto& [limit, typed, shown] : {std::tuple{1, "123", "1"}, std::tuple{9, "12345678913", "123456789"},
                                                  std::tuple{10, "12345678901234567", "1234567890"}}) {
            QLineEdit* edit = make(form.get());
            toolkit::limitTyping(edit, limit);
            edit->setFocus();
            type(edit, QString::fromLatin1(typed));
            EXPECT_EQ(edit->text(), QString::fromLatin1(shown)) << typed;
            delete edit;
        }
    }
}

TEST_F(TypingLimit, TypingOverASelectionAtTheLimitReplacesIt)
{
    auto* edit = new QLineEdit(form.get());
    toolkit::limitTyping(edit, 5);
    type(edit, QStringLiteral("12345"));
    edit->setSelection(1, 2);
    type(edit, QStringLiteral("9"));
    EXPECT_EQ(edit->text(), QStringLiteral("1945"));
    type(edit, QStringLiteral("87"));
    EXPECT_EQ(edit->text(), QStringLiteral("19845"));
    EXPECT_EQ(edit->cursorPosition(), 3);
}

TEST_F(TypingLimit, APasteThatDoesNotFitIsRefusedWholeWithAMessage)
{
    for (const auto& make : kEdits) {
        QLineEdit* edit = make(form.get());
        toolkit::limitTyping(edit, 10);
        type(edit, QStringLiteral("12"));
        BoxRecorder boxes;
        paste(edit, QStringLiteral("123456789"));
        EXPECT_EQ(edit->text(), QStringLiteral("12"));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, toolkit::tooLongPasteText(10));
        // Twice in a row, so that a limit that lost track of the text shows as well.
        paste(edit, QStringLiteral("123456789"));
        EXPECT_EQ(edit->text(), QStringLiteral("12"));
        EXPECT_EQ(boxes.boxes.size(), 2u);
        paste(edit, QStringLiteral("34567890"));
        EXPECT_EQ(edit->text(), QStringLiteral("1234567890"));
        EXPECT_EQ(boxes.boxes.size(), 2u);
        delete edit;
    }
}

// A paste only one character too long is refused with the message as well: over a full
// field wholly selected, and over a selected character; a typed key beyond the limit is
// still dropped without a word.
TEST_F(TypingLimit, APasteOneCharacterTooLongGetsTheMessageAndATypedKeyNone)
{
    struct Case {
        const char* held;
        int selectionStart, selectionLength;
        const char* pasted;
    } cases[] = {
        {"1234567890", 0, 10, "12345678901"},  // all selected, one more pasted
        {"1234567890", 0, 1, "98"},            // one character replaced by two
        {"123456789", 9, 0, "98"},             // at the end, one place left
    };
    for (const auto& make : kEdits) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.pasted);
            QLineEdit* edit = make(form.get());
            toolkit::limitTyping(edit, 10);
            edit->setText(QString::fromLatin1(c.held));
            edit->setFocus();
            edit->setSelection(c.selectionStart, c.selectionLength);
            BoxRecorder boxes;
            paste(edit, QString::fromLatin1(c.pasted));
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.held));
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, toolkit::tooLongPasteText(10));
            // A key typed beyond the limit is dropped silently.
            edit->end(false);
            type(edit, QStringLiteral("12"));
            EXPECT_EQ(edit->text().size(), 10);
            EXPECT_EQ(boxes.boxes.size(), 1u);
            delete edit;
        }
    }
}

// An edit limited to the characters of numbers: a typed key of another character enters
// nothing, a pasted or composed text that holds one is refused whole with the message (no
// number is made of its digits), one of its characters only goes in where the caret is; a
// text the program sets is not filtered. With a length limit as well, each says its own.
TEST_F(TypingLimit, OnlyTheEditsCharactersGetInTypedPastedOrDropped)
{
    for (const auto& make : kEdits) {
        QLineEdit* edit = make(form.get());
        toolkit::limitCharacters(edit, toolkit::kNumberCharacters);
        edit->setFocus();
        type(edit, QStringLiteral("12,5ab-c9"));
        EXPECT_EQ(edit->text(), QStringLiteral("12,59"));
        BoxRecorder boxes;
        edit->setCursorPosition(2);
        paste(edit, QStringLiteral("x1y2,5"));
        EXPECT_EQ(edit->text(), QStringLiteral("12,59"));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, toolkit::foreignPasteText(toolkit::kNumberCharacters));
        EXPECT_EQ(boxes.boxes[0].text,
                  "Der eingef\xFCgte Text enth\xE4lt Zeichen, die dieses Feld nicht aufnimmt: es nimmt nur "
                  "Ziffern, \",\" und \".\" auf. Der Text wurde nicht \xFC" "bernommen.");
        paste(edit, QStringLiteral("0.3"));
        EXPECT_EQ(edit->text(), QStringLiteral("120.3,59"));
        // A text from an input method (an on-screen keyboard) is held to the same characters.
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("7 kg"));
        QApplication::sendEvent(edit, &composed);
        EXPECT_EQ(edit->text(), QStringLiteral("120.3,59"));
        EXPECT_EQ(boxes.boxes.size(), 2u);
        edit->setText(QStringLiteral("XRW!!"));
        EXPECT_EQ(edit->text(), QStringLiteral("XRW!!"));
        delete edit;
    }

    // Both limits: a paste too long and of other characters is refused for its characters.
    auto* edit = new QLineEdit(form.get());
    toolkit::limitTyping(edit, 4);
    toolkit::limitCharacters(edit, toolkit::kDigitCharacters);
    edit->setFocus();
    BoxRecorder boxes;
    paste(edit, QStringLiteral("12,50"));
    paste(edit, QStringLiteral("12345"));
    type(edit, QStringLiteral("1,2345"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, toolkit::foreignPasteText(toolkit::kDigitCharacters));
    EXPECT_EQ(boxes.boxes[1].text, toolkit::tooLongPasteText(4));
}

TEST_F(TypingLimit, ALongerTextOfTheProgramStaysWholeAndCanOnlyBeShortened)
{
    auto* edit = new QLineEdit(form.get());
    toolkit::limitTyping(edit, 10);
    edit->setText(QStringLiteral("12345678901234"));
    EXPECT_EQ(edit->text().size(), 14);
    edit->end(false);
    pressKey(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text().size(), 13);
    type(edit, QStringLiteral("56"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234567890123"));
    pressKey(edit, Qt::Key_Home);
    type(edit, QStringLiteral("7"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234567890123"));
}

}  // namespace
}  // namespace velm::test
