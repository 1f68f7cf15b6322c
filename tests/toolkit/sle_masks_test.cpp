/*
 * Types into date, time and picture edits and checks the text in their masks, where places not yet
 * filled are blanks. Some rules act on the single character, such as refusing a digit or setting
 * later parts of a time to zero. Others act when the focus leaves, such as checking a date or
 * filling up blanks, so the tests move the focus to set them off. The owner records the reports,
 * BeepCounter the sounds, and the window caption shows the warning about an invalid date.
 */
#include <gtest/gtest.h>
#include <memory>

#include "toolkit/edit_test_support.h"
#include "toolkit/sle_masks.h"
#include "support/focus_waits.h"

namespace velm::test {
namespace {

using toolkit::EditOperation;

class MaskedEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guiApplication();
        // Called on the class and not on an edit: a caption remembered in an earlier test must not
        // be the one put back in this one.
        toolkit::MASLEDATE::forgetCaption();
        owner = std::make_unique<RecordingOwner>(
            std::set<EditOperation>{EditOperation::SLEUSERAKTION, EditOperation::SETCONTROL});
        owner->setWindowTitle("Veranstaltung");
    }

    template <class Edit>
    Edit* addEdit()
    {
        auto* edit = new Edit(owner.get(), owner.get());
        // The counter stacks the edits at y 0, 30 and so on, in the order they are added.
        edit->setGeometry(0, 30 * count++, 120, 24);
        return edit;
    }

    // Members are destroyed in reverse order, so beeps is gone before the owner. A test that wants
    // to hear what happens when the owner goes must reset it itself.
    std::unique_ptr<RecordingOwner> owner;
    BeepCounter beeps;
    int count = 0;
};

TEST_F(MaskedEditTest, DateEditTakesTypedDigitsIntoItsMaskAndShiftsByAWeek)
{
    auto* date = addEdit<toolkit::MASLEDATE>();
    addEdit<toolkit::SLE>();
    owner->showWithFocusOn(date);
    date->setCursorPosition(0);
    // Eight digits fill the mask; the points are stepped over and need not be typed.
    typeText(date, "28022024");
    EXPECT_EQ(date->TEXTVALUE(), "28.02.2024");
    // A week on from 28.02.2024 crosses the leap day: 28 + 7 - 29 gives 6 March. The two minus
    // signs below go back 14 days, to 21 February.
    typeText(date, "+");
    EXPECT_EQ(date->TEXTVALUE(), "06.03.2024");
    typeText(date, "--");
    EXPECT_EQ(date->TEXTVALUE(), "21.02.2024");
    EXPECT_TRUE(owner->calls.empty());
}

TEST_F(MaskedEditTest, DateEditRefusesTheThirtiethOfFebruary)
{
    auto* date = addEdit<toolkit::MASLEDATE>();
    owner->showWithFocusOn(date);
    date->setCursorPosition(0);
    // "3", "0" and "0" are taken, but "2" would make 30.02. and is refused, so the caret waits at
    // index 4, the second place of the month.
    typeText(date, "3002");
    EXPECT_EQ(date->TEXTVALUE(), "30.0 .    ");
    EXPECT_EQ(date->cursorPosition(), 4);
}

TEST_F(MaskedEditTest, LeavingAnInvalidDateWarnsInTheCaptionUntilADateIsValid)
{
    auto* date = addEdit<toolkit::MASLEDATE>();
    auto* next = addEdit<toolkit::SLE>();
    owner->showWithFocusOn(date);
    pressAndSettle(date, Qt::Key_Return);  // the blank mask is no date
    EXPECT_EQ(gui::fromQt(owner->windowTitle()), toolkit::kInvalidDateCaption);
    EXPECT_EQ(beeps.sounds, std::vector<unsigned>{toolkit::kSimpleBeep});
    // SLEUSERAKTION is offered as well, yet the single call is SETCONTROL: Enter in the date edit
    // does not report itself, leaving the invalid date does.
    ASSERT_EQ(owner->calls.size(), 1u);
    EXPECT_EQ(owner->calls[0].operation, EditOperation::SETCONTROL);
    EXPECT_EQ(owner->calls[0].edit, date);

    date->setFocus();
    gui::processPendingEvents();
    date->setTEXTVALUE("31.12.2024");
    // Setting a valid date is followed by leaving the edit again, since that is when the check
    // runs and the old caption returns.
    next->setFocus();
    gui::processPendingEvents();
    EXPECT_EQ(gui::fromQt(owner->windowTitle()), "Veranstaltung");
}

TEST_F(MaskedEditTest, ClosingTheWindowWithABlankDateInFocusChecksNothing)
{
    auto* date = addEdit<toolkit::MASLEDATE>();
    owner->showWithFocusOn(date);
    date->setFocus(Qt::TabFocusReason);
    gui::processPendingEvents();
    // Hiding the window also takes the focus from the edit, but must not count as leaving it: no
    // warning, no report.
    owner->hide();
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_TRUE(beeps.sounds.empty());
    owner->show();
    date->setFocus(Qt::TabFocusReason);
    gui::processPendingEvents();
    owner.reset();  // the owner goes while its edit holds the focus
    EXPECT_TRUE(beeps.sounds.empty());
}

TEST_F(MaskedEditTest, TimeEditsTidyTheirTextWhenTheFocusLeaves)
{
    auto* time = addEdit<toolkit::SLETIME>();
    auto* minutes = addEdit<toolkit::SLETIME2>();
    owner->showWithFocusOn(time);
    time->setCursorPosition(3);
    // Typing into the minutes sets the seconds to "00" at once, while the hours stay blank until
    // the focus leaves.
    typeText(time, "59");
    EXPECT_EQ(time->TEXTVALUE(), "  :59:00");
    pressAndSettle(time, Qt::Key_Down);
    EXPECT_TRUE(test::focusComesTo(minutes));
    EXPECT_EQ(time->TEXTVALUE(), "00:59:00");

    minutes->setCursorPosition(0);
    typeText(minutes, "6000");
    EXPECT_EQ(minutes->TEXTVALUE(), "60:00");
    pressAndSettle(minutes, Qt::Key_Up);
    EXPECT_EQ(minutes->TEXTVALUE(), "00:00") << "60 minutes are an hour, of which mm:ss keeps nothing";

    time->setCursorPosition(3);
    // "6" is refused as the first minute digit and the caret stays, so "0" overwrites the "5" of
    // "59" and leaves "09".
    typeText(time, "60");
    EXPECT_EQ(time->TEXTVALUE(), "00:09:00") << "minute 60 is refused in hh:mm:ss";
}

// A time typed over the one the edit shows is the time typed: the first digit typed into a
// part sets the later parts not typed since the focus came to "00".
TEST_F(MaskedEditTest, ATimeTypedOverTheShownOneIsTheTimeTyped)
{
    auto* time = addEdit<toolkit::SLETIME>();
    auto* minutes = addEdit<toolkit::SLETIME2>();
    owner->showWithFocusOn(time);
    struct Case {
        int caret;
        const char* typed;
        const char* entered;
    } cases[] = {
        {0, "0930", "09:30:00"}, {0, "10", "10:00:00"}, {0, "093015", "09:30:15"}, {3, "45", "14:45:00"},
    };
    // The time shown, and the focus coming to the edit anew.
    const auto showAndEnter = [&] {
        time->setTEXTVALUE("14:23:03");
        // Going out and back makes the edit forget which parts were typed; otherwise a case would
        // depend on the one before.
        pressAndSettle(time, Qt::Key_Down);
        pressAndSettle(minutes, Qt::Key_Up);
        ASSERT_TRUE(test::focusComesTo(time));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        showAndEnter();
        time->setCursorPosition(c.caret);
        // With "10" typed over 14:23:03, the first digit clears minutes and seconds, giving
        // 10:00:00. At caret 3, "45" keeps hour 14 and clears just the seconds.
        typeText(time, c.typed);
        EXPECT_EQ(time->TEXTVALUE(), c.entered);
    }
    showAndEnter();
    time->setCursorPosition(3);
    typeText(time, "45");
    time->setCursorPosition(0);
    typeText(time, "10");
    EXPECT_EQ(time->TEXTVALUE(), "10:45:00") << "minutes typed before the hours stay";

    minutes->setTEXTVALUE("12:34");
    pressAndSettle(time, Qt::Key_Down);
    minutes->setCursorPosition(0);
    // The first digit clears the seconds "34", so 12:34 becomes 05:00 and not 05:34.
    typeText(minutes, "05");
    EXPECT_EQ(minutes->TEXTVALUE(), "05:00");
}

TEST_F(MaskedEditTest, PictureEditAlignsDecimalsReportsEnterAndFillsOnLeaving)
{
    auto* amount = addEdit<toolkit::SLEPICTURE>();
    auto* next = addEdit<toolkit::SLE>();
    amount->PICTURE("99,99");
    EXPECT_EQ(amount->TEXTVALUE(), "  ,  ");
    owner->showWithFocusOn(amount);
    amount->setCursorPosition(0);
    // "x" is dropped, and the comma moves the "1" up against the decimal comma, so "5" becomes the
    // first decimal place.
    typeText(amount, "1x,5");
    EXPECT_EQ(amount->TEXTVALUE(), " 1,5 ");
    pressAndSettle(amount, Qt::Key_Return);
    ASSERT_EQ(owner->calls.size(), 1u);
    EXPECT_EQ(owner->calls[0].operation, EditOperation::SLEUSERAKTION);
    EXPECT_EQ(owner->calls[0].focusDuringCall, amount);
    EXPECT_TRUE(test::focusComesTo(next));
    // Leaving fills the open decimal place with "0" but keeps the blank in front.
    EXPECT_EQ(amount->TEXTVALUE(), " 1,50");
}

}  // namespace
}  // namespace velm::test
