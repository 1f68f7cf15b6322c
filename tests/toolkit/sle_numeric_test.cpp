/*
 * Checks which characters numeric edits take and what happens to the entry on Enter, Tab and Up.
 * Wrong keys are dropped silently, and a paste with a wrong character is refused as a whole. The
 * plain SLENUMERIC reports its text as typed, while the grade edits first check it, rewrite it as
 * a number and then report it to the owner. A refused entry gives a beep and no report; Enter then
 * stays in the edit, but Tab still moves on.
 */
#include <gtest/gtest.h>
#include <QClipboard>
#include <functional>
#include <memory>

#include "support/box_recorder.h"
#include "support/focus_waits.h"
#include "toolkit/edit_test_support.h"
#include "toolkit/sle_numeric.h"

namespace velm::test {
namespace {

using toolkit::EditOperation;

class NumericEditTest : public ::testing::Test {
protected:
    void SetUp() override { guiApplication(); }

    // A grade edit between two plain edits, in an owner that checks grades on SLEUSERAKTION.
    template <class Edit>
    Edit* build(std::set<EditOperation> provided = {EditOperation::SLEUSERAKTION})
    {
        // Replacing the owner destroys the former window and its edits. After a second build, the
        // edit returned by the first must not be touched.
        owner = std::make_unique<RecordingOwner>(std::move(provided));
        // The neighbours are created around the edit, so Up has before and Down, Enter and Tab
        // have after as their target.
        before = new toolkit::SLE(owner.get());
        auto* edit = new Edit(owner.get(), owner.get());
        after = new toolkit::SLE(owner.get());
        before->setGeometry(0, 0, 80, 20);
        edit->setGeometry(0, 30, 80, 20);
        after->setGeometry(0, 60, 80, 20);
        owner->showWithFocusOn(edit);
        return edit;
    }

    std::unique_ptr<RecordingOwner> owner;
    toolkit::SLE* before = nullptr;
    toolkit::SLE* after = nullptr;
    // Lives as long as the test and not as long as a window, so sounds add up over several builds
    // unless they are cleared.
    BeepCounter beeps;
};

TEST_F(NumericEditTest, OnlyDigitsAndDecimalMarksCanBeTyped)
{
    auto* plain = build<toolkit::SLENUMERIC>();
    // "a", "-", "x" and the blank are dropped; more than one decimal mark may be typed, as the
    // check for a valid number comes later, if at all.
    typeText(plain, "1a-2,x3.4 ");
    EXPECT_EQ(plain->TEXTVALUE(), "12,3.4");
    // Editing keys have to pass the character filter, or a typing error could not be corrected.
    pressAndSettle(plain, Qt::Key_Backspace);
    EXPECT_EQ(plain->TEXTVALUE(), "12,3.");
    plain->setCursorPosition(0);
    pressAndSettle(plain, Qt::Key_Delete);
    EXPECT_EQ(plain->TEXTVALUE(), "2,3.");

    auto* signedEdit = build<toolkit::WNSLENUMERIC>();
    typeText(signedEdit, "-5a");
    EXPECT_EQ(signedEdit->TEXTVALUE(), "-5");
    // Covers both edits: a dropped character makes no sound.
    EXPECT_TRUE(beeps.sounds.empty());
}

TEST_F(NumericEditTest, PlainNumericEditReportsEnterButNotFunctionKeys)
{
    // F1KEY is offered, so the single call below shows that this edit ignores the key.
    auto* edit = build<toolkit::SLENUMERIC>({EditOperation::SLEUSERAKTION, EditOperation::F1KEY});
    typeText(edit, "07,5");
    pressAndSettle(edit, Qt::Key_F1);
    pressAndSettle(edit, Qt::Key_Return);
    ASSERT_EQ(owner->calls.size(), 1u);
    EXPECT_EQ(owner->calls[0].operation, EditOperation::SLEUSERAKTION);
    EXPECT_EQ(edit->TEXTVALUE(), "07,5") << "the plain numeric edit does not rewrite its text";
    EXPECT_TRUE(test::focusComesTo(after));
}

TEST_F(NumericEditTest, GradeEditAcceptsItsEntryAsANumberBeforeReportingIt)
{
    struct Case {
        const char* typed;
        const char* text;  // after Enter
        bool accepted;
    };
    // Accepted entries get a point for the comma and lose a leading zero: "07,5" becomes "7.5",
    // while the zero at the end of "7,50" stays. An empty entry is accepted. Refused are a mark
    // without a digit in front and a second mark, and those texts stay as typed.
    const Case cases[] = {
        {"07,5", "7.5", true}, {"7,50", "7.50", true}, {"07", "7", true},      {"10", "10", true},
        {"", "", true},        {",5", ",5", false},    {"1.2.3", "1.2.3", false},  {"7,5,", "7,5,", false},
    };
    for (const Case& c : cases) {
        auto* edit = build<toolkit::DWWNSLENUMERICVELM>();
        // Without this, the beeps of a refused case would be counted again in the next one.
        beeps.sounds.clear();
        typeText(edit, c.typed);
        pressAndSettle(edit, Qt::Key_Return);
        EXPECT_EQ(edit->TEXTVALUE(), c.text) << c.typed;
        if (c.accepted) {
            ASSERT_EQ(owner->calls.size(), 1u) << c.typed;
            EXPECT_EQ(owner->calls[0].edit, edit);
            // Tests the order: the text is rewritten before the owner is called, so a handler that
            // reads the edit gets "7.5" and not "07,5".
            EXPECT_EQ(owner->calls[0].textDuringCall, c.text) << "the owner sees the tidied text";
            EXPECT_EQ(owner->calls[0].focusDuringCall, edit);
            EXPECT_TRUE(test::focusComesTo(after)) << c.typed;
            EXPECT_TRUE(beeps.sounds.empty()) << c.typed;
        } else {
            EXPECT_TRUE(owner->calls.empty()) << c.typed;
            EXPECT_TRUE(test::focusComesTo(edit)) << c.typed;
            EXPECT_EQ(beeps.sounds, std::vector<unsigned>{toolkit::kInformationSound}) << c.typed;
        }
    }
}

TEST_F(NumericEditTest, PastedTextThatIsNoNumberIsRefusedWithABeep)
{
    auto* edit = build<toolkit::DWWNSLENUMERICVELM>();
    edit->setTEXTVALUE("abc");  // arrives without keystrokes, as a paste does
    pressAndSettle(edit, Qt::Key_Return);
    EXPECT_EQ(edit->TEXTVALUE(), "abc");
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_EQ(beeps.sounds.size(), 1u);
    EXPECT_TRUE(test::focusComesTo(edit));
}

// A paste keeps to the edit's characters as the keys do: it is refused whole with the
// message when it holds another, never taken in part.
TEST_F(NumericEditTest, APasteKeepsToTheEditsCharacters)
{
    struct Case {
        const char* edit;
        // A function and not an edit, so the edit is built when its case comes up; one built in
        // advance would be destroyed by the next build.
        std::function<toolkit::NumericEdit*()> build;
        const char* pasted;
        const char* text;
    };
    // "-2" stands in two cases, because the minus sign is refused by SLENUMERIC and taken by
    // WNSLENUMERIC. In "7,5 " the blank at the end is enough to refuse the paste.
    const Case cases[] = {
        {"SLENUMERIC", [this] { return build<toolkit::SLENUMERIC>(); }, "x1y2,5", ""},
        {"SLENUMERIC", [this] { return build<toolkit::SLENUMERIC>(); }, "-2", ""},
        {"SLENUMERIC", [this] { return build<toolkit::SLENUMERIC>(); }, "1.234,5", "1.234,5"},
        {"DWWNSLENUMERICVELM", [this] { return build<toolkit::DWWNSLENUMERICVELM>(); }, "7,5 ", ""},
        {"WNSLENUMERIC", [this] { return build<toolkit::WNSLENUMERIC>(); }, "-2", "-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.pasted);
        toolkit::NumericEdit* edit = c.build();
        // Created anew for each case and before the paste, so it catches the message of this case
        // alone.
        BoxRecorder boxes;
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        pressKey(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->TEXTVALUE(), c.text);
        // An empty expected text stands for a refused paste, which must bring exactly one message;
        // an accepted paste brings none.
        EXPECT_EQ(boxes.boxes.size(), std::string(c.text).empty() ? 1u : 0u);
    }
}

TEST_F(NumericEditTest, TabInTheGradeEditChecksReportsAndEndsOnTheNextControl)
{
    auto* edit = build<toolkit::DWWNSLENUMERICVELM>();
    typeText(edit, "8,25");
    pressAndSettle(edit, Qt::Key_Tab);
    ASSERT_EQ(owner->calls.size(), 1u);
    EXPECT_EQ(owner->calls[0].textDuringCall, "8.25");
    EXPECT_TRUE(test::focusComesTo(after));

    // Not accepted: a beep and no report, but Tab still moves on.
    auto* refused = build<toolkit::DWWNSLENUMERICVELM>();
    // Set directly, and refused because no digit stands in front of the point.
    refused->setTEXTVALUE(".5");
    pressAndSettle(refused, Qt::Key_Tab);
    EXPECT_TRUE(owner->calls.empty());
    // The accepted entry above made no sound, so the one beep belongs to the refused text.
    EXPECT_EQ(beeps.sounds.size(), 1u);
    EXPECT_TRUE(test::focusComesTo(after));
}

TEST_F(NumericEditTest, GradeRangeRuleActsOnlyWhenSwitchedOn)
{
    auto* edit = build<toolkit::DWWNSLENUMERICVELM>();
    typeText(edit, "10,5");
    pressAndSettle(edit, Qt::Key_Return);
    EXPECT_EQ(edit->TEXTVALUE(), "10.5") << "without LWERTNOTE any number is accepted";

    edit = build<toolkit::DWWNSLENUMERICVELM>();
    // Has to be set again after each build, since it belongs to the edit and the former edit is
    // gone.
    edit->LWERTNOTE = true;
    typeText(edit, "10,5");
    pressAndSettle(edit, Qt::Key_Return);
    // The entry is replaced by the marker, so the typed number is lost; the owner hears nothing
    // and the focus stays.
    EXPECT_EQ(edit->TEXTVALUE(), toolkit::kGradeRangeMarker);
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_TRUE(test::focusComesTo(edit));
    // The marker reads as 0 but does not begin with a digit.
    pressAndSettle(edit, Qt::Key_Return);
    // One beep for 10,5 out of range and one for the marker, which is refused as an entry itself.
    EXPECT_EQ(beeps.sounds.size(), 2u);
    EXPECT_TRUE(owner->calls.empty());

    // Up reads 10,5 as 10 (no "," replacement) and moves back.
    edit->setTEXTVALUE("10,5");
    pressAndSettle(edit, Qt::Key_Up);
    EXPECT_TRUE(test::focusComesTo(before));

    // A text already above the range turns into the marker at the next keystroke.
    edit = build<toolkit::DWWNSLENUMERICVELM>();
    edit->LWERTNOTE = true;
    // Setting the text does not check it. The Backspace below finds 11 above the range and puts in
    // the marker, where plain deleting would have left "1".
    edit->setTEXTVALUE("11");
    pressAndSettle(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->TEXTVALUE(), toolkit::kGradeRangeMarker);
}

TEST_F(NumericEditTest, WideRangeGradeEditScalesItsLimitAndTakesNegativeNumbers)
{
    auto* edit = build<toolkit::WNSLENUMERIC>();
    edit->LWERTNOTE = true;
    // NRANGE widens the limit, so 25 passes although the range rule is switched on.
    edit->NRANGE = 3;
    typeText(edit, "25");
    pressAndSettle(edit, Qt::Key_Return);
    EXPECT_EQ(edit->TEXTVALUE(), "25");
    EXPECT_EQ(owner->calls.size(), 1u);

    edit = build<toolkit::WNSLENUMERIC>();
    // This edit lets a minus sign stand in front of the first digit and still replaces the comma
    // by a point.
    typeText(edit, "-2,5");
    pressAndSettle(edit, Qt::Key_Return);
    EXPECT_EQ(edit->TEXTVALUE(), "-2.5");
    EXPECT_EQ(owner->calls.size(), 1u);
}

TEST(GradeTextTest, CheckFalscheEingabeKeepsOnlyTheFirstPoint)
{
    // Later points are removed and the digits close up, blanks alone give an empty text, and a
    // comma is left as it is. The grade edit itself refuses "1.2.3" instead of repairing it this
    // way.
    EXPECT_EQ(toolkit::DWWNSLENUMERICVELM::CHECKFALSCHEEINGABE("1.2.3"), "1.23");
    EXPECT_EQ(toolkit::DWWNSLENUMERICVELM::CHECKFALSCHEEINGABE("   "), "");
    EXPECT_EQ(toolkit::DWWNSLENUMERICVELM::CHECKFALSCHEEINGABE("7,5"), "7,5");
}

}  // namespace
}  // namespace velm::test
