// The month calendar, its dialog, and the date edit that opens it.

#include <gtest/gtest.h>
#include <QTest>

#include "controls/calendar.h"
#include "controls/calendar_dialog.h"
#include "controls/edit_kinds.h"
#include "controls/right_sle.h"
#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include "platform/gui/gui_test_app.h"
#include "support/focus_waits.h"

namespace velm::test {
namespace {

using namespace velm::controls;

// Drives PECALENDAR through keys, clicks and direct calls, then through DLGPECALENDAR and the
// DATESLE button that opens it, and compares the date held afterwards. The fixture's calendar is a
// child of owner, and the tests that use the mouse on it show owner first. The month menu and the
// modal dialog are answered from callbacks that must be queued before the call or click that opens
// them. ymd dereferences the result of fromYmd without a check, so it must be given real calendar
// dates only.
rt::Date ymd(int year, int month, int day)
{
    return *rt::Date::fromYmd(year, month, day);
}

// Base classes are built before members, so guiApplication has run by the time the fixture builds
// its widgets; Qt needs the application object before the first QWidget.
struct CalendarApplicationFirst {
    CalendarApplicationFirst() { guiApplication(); }
};

class CalendarTest : public ::testing::Test, CalendarApplicationFirst {
protected:
    // Declared before calendar and so destroyed after it: the calendar leaves its parent first,
    // and owner never tries to delete a member.
    QWidget owner;
    PECALENDAR calendar{&owner, {0, 0}, {231, 150}};
};

TEST_F(CalendarTest, MonthAndYearStepsKeepTheDayWhereTheMonthHasIt)
{
    // Each row is one key press: the date before it, the key and the date it must lead to.
    struct Case {
        rt::Date from;
        Qt::Key key;
        rt::Date expected;
    };
    // Where the target month is too short, the day falls back to its last one: 31 January becomes
    // 28 February in 2025 and 29 February in 2024. Up goes back seven days, so 3 March 2025 leads
    // to 24 February.
    const Case cases[] = {
        {ymd(2025, 1, 31), Qt::Key_PageDown, ymd(2025, 2, 28)},
        {ymd(2024, 1, 31), Qt::Key_PageDown, ymd(2024, 2, 29)},
        {ymd(2025, 5, 31), Qt::Key_PageDown, ymd(2025, 6, 30)},
        {ymd(2025, 3, 31), Qt::Key_PageUp, ymd(2025, 2, 28)},
        {ymd(2025, 1, 15), Qt::Key_PageUp, ymd(2024, 12, 15)},
        {ymd(2025, 12, 31), Qt::Key_PageDown, ymd(2026, 1, 31)},
        {ymd(2025, 1, 31), Qt::Key_Right, ymd(2025, 2, 1)},
        {ymd(2025, 3, 3), Qt::Key_Up, ymd(2025, 2, 24)},
        {ymd(2025, 3, 17), Qt::Key_Home, ymd(2025, 3, 1)},
        {ymd(2025, 4, 17), Qt::Key_End, ymd(2025, 4, 30)},
    };
    for (const Case& c : cases) {
        calendar.setCURRENTDATE(c.from);
        // The key is sent straight to the widget, so the calendar needs neither a visible window
        // nor the focus here.
        QTest::keyClick(&calendar, c.key);
        EXPECT_EQ(calendar.CURRENTDATE(), c.expected) << c.from.toText() << " key " << c.key;
        // The page has to follow the date also when a day step leaves the month, as Right does on
        // 31 January.
        EXPECT_EQ(calendar.shownMonth(), c.expected.month());
    }
    struct YearCase {
        rt::Date from;
        int years;
        rt::Date expected;
    };
    // 2100 is divisible by 100 but not by 400 and has no leap day, so 29 February 2000 plus 100
    // years falls back to the 28th, while 2028 keeps the 29th.
    for (const YearCase& c :
         {YearCase{ymd(2024, 2, 29), 1, ymd(2025, 2, 28)}, YearCase{ymd(2024, 2, 29), 4, ymd(2028, 2, 29)},
          YearCase{ymd(2000, 2, 29), 100, ymd(2100, 2, 28)}}) {
        calendar.setCURRENTDATE(c.from);
        calendar.MOVEYEARS(c.years);
        EXPECT_EQ(calendar.CURRENTDATE(), c.expected) << c.from.toText() << " + " << c.years;
    }
    calendar.setCURRENTDATE(ymd(2025, 9, 10));
    // The month commands count up from January at offset 0; day and year stay as they are.
    calendar.monthCommand(PECALENDAR::kFirstMonthCommand + 2);  // March
    EXPECT_EQ(calendar.CURRENTDATE(), ymd(2025, 3, 10));
}

TEST_F(CalendarTest, WeeksStartOnTheChosenWeekday)
{
    calendar.setFIRSTDAYOFTHEWEEK(2);           // Monday
    calendar.setCURRENTDATE(ymd(2024, 12, 1));  // a Sunday, of a 31-day month
    EXPECT_EQ(calendar.CURRENTROWNUMBER(), 1);
    EXPECT_EQ(calendar.CURRENTCOLUMNNUMBER(), 7);
    // Rows and columns count from 1. Six cells stand before 1 December here, so the 31st has index
    // 6 + 30 = 36, which is 5 full weeks and 1 day: row 6, column 2.
    calendar.setCURRENTDATE(ymd(2024, 12, 31));
    EXPECT_EQ(calendar.CURRENTROWNUMBER(), 6);
    EXPECT_EQ(calendar.CURRENTCOLUMNNUMBER(), 2);
    calendar.setCURRENTDATE(ymd(2021, 2, 28));  // a February of 28 days starting on a Monday
    EXPECT_EQ(calendar.CURRENTROWNUMBER(), 4);
    // The way back from a cell to its date; with no empty cells before the 1st, the first cell is
    // 1 February.
    EXPECT_EQ(calendar.CASTROWCOL2DATE(1, 1), ymd(2021, 2, 1));

    calendar.setFIRSTDAYOFTHEWEEK(1);  // Sunday
    calendar.setCURRENTDATE(ymd(2024, 12, 1));
    EXPECT_EQ(calendar.CURRENTCOLUMNNUMBER(), 1);
    // Seven columns share the calendar's width of 231 pixels, 33 each.
    EXPECT_EQ(calendar.cellWidth(), 33);
    EXPECT_EQ(calendar.rowHeight(), 17);
}

TEST_F(CalendarTest, ClicksSelectDaysAndTheTypedYearIsClamped)
{
    // The calendar comes up with its parent, which is large enough to show all of its 231 x 150
    // pixels.
    owner.resize(300, 200);
    owner.show();
    calendar.setFIRSTDAYOFTHEWEEK(2);
    calendar.setCURRENTDATE(ymd(2024, 12, 10));
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.cell(6, 2).center());  // the 31st
    EXPECT_EQ(calendar.CURRENTDATE(), ymd(2024, 12, 31));
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.cell(1, 1).center());  // empty: November
    // The 1st is in column 7, so the first six cells of row 1 hold no day of December, and a click
    // there must not step to November.
    EXPECT_EQ(calendar.CURRENTDATE(), ymd(2024, 12, 31));
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, QPoint(5, 10));  // the left arrow
    // The arrow goes back a month by the same rule as Page Up: November has no 31st, so the 30th
    // is taken.
    EXPECT_EQ(calendar.CURRENTDATE(), ymd(2024, 11, 30));

    calendar.EDITYEAR();
    ASSERT_NE(calendar.yearEdit(), nullptr);
    // Nothing is selected by hand first, yet the digits have to replace the 2024 shown and not be
    // added to it.
    QTest::keyClicks(calendar.yearEdit(), QStringLiteral("1999"));
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.cell(3, 3).center());
    EXPECT_EQ(calendar.yearEdit(), nullptr);
    // The click must take the year before it looks up the day. In November 1999, which starts on a
    // Monday, cell (3, 3) is the 17th; on the 2024 page the same cell would be the 13th.
    EXPECT_EQ(calendar.CURRENTDATE(), ymd(1999, 11, 17));  // November 1999, then the day clicked

    // A typed year is taken whole, also outside the spinner's 1752 to 2999; the arrows step
    // within that range.
    for (const rt::Date from : {ymd(1752, 11, 17), ymd(2024, 11, 17)}) {
        calendar.setCURRENTDATE(from);
        calendar.EDITYEAR();
        calendar.yearEdit()->selectAll();
        QTest::keyClicks(calendar.yearEdit(), QStringLiteral("9999"));
        EXPECT_EQ(calendar.yearEdit()->text(), QStringLiteral("9999"));
        QTest::mouseClick(&calendar, Qt::LeftButton, {}, QPoint(25, 5));  // the header beside the title
        // The click closes the edit and applies its year but hits no day, so 17 November stays.
        EXPECT_EQ(calendar.CURRENTDATE(), ymd(9999, 11, 17));
    }
    calendar.EDITYEAR();
    // The edit opens at 9999, above its range, so a step up ends at the limit of 2999 and not at
    // 10000.
    calendar.yearEdit()->stepUp();
    EXPECT_EQ(calendar.yearEdit()->value(), 2999);
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, QPoint(25, 5));
}

// The last month a date holds, December 9999, shows its 31 days, and a step past its last
// day (or before 1 January 1) leaves the calendar where it is.
TEST_F(CalendarTest, TheLastMonthADateHoldsShowsItsDays)
{
    owner.resize(300, 200);
    owner.show();
    calendar.setFIRSTDAYOFTHEWEEK(2);
    calendar.setCURRENTDATE(ymd(9999, 12, 10));
    // 1 December 9999 is a Wednesday, so the 31st has index 2 + 30 = 32: row 5, column 5.
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.cell(5, 5).center());  // Friday the 31st
    EXPECT_EQ(calendar.CURRENTDATE(), ymd(9999, 12, 31));
    // One check after the three calls is enough, since each goes forward and none could undo
    // another's step.
    calendar.MOVEDAYS(1);
    calendar.MOVEMONTHS(1);
    calendar.MOVEYEARS(1);
    EXPECT_EQ(calendar.CURRENTDATE(), ymd(9999, 12, 31));
    calendar.setCURRENTDATE(ymd(1, 1, 1));
    calendar.MOVEDAYS(-1);
    EXPECT_EQ(calendar.CURRENTDATE(), ymd(1, 1, 1));
}

// The year edit shows the whole year, also one before the spinner's 1752, and left as it is it
// moves the calendar by no year.
TEST_F(CalendarTest, AnUnchangedYearEditKeepsTheYearAndShowsAllItsDigits)
{
    owner.resize(300, 200);
    owner.show();
    for (const rt::Date from : {ymd(1700, 1, 1), ymd(2025, 6, 15)}) {
        calendar.setCURRENTDATE(from);
        calendar.EDITYEAR();
        // This pointer is for use only while the edit is open; after the closing click the test
        // asks yearEdit() again.
        QSpinBox* year = calendar.yearEdit();
        ASSERT_NE(year, nullptr);
        EXPECT_EQ(year->text(), QString::number(from.year()));
        EXPECT_GE(year->width(), year->sizeHint().width()) << "digits clipped";
        QTest::mouseClick(&calendar, Qt::LeftButton, {}, QPoint(25, 5));  // the header beside the title
        EXPECT_EQ(calendar.yearEdit(), nullptr);
        EXPECT_EQ(calendar.CURRENTDATE(), from);
    }
}

// The Enter that chooses a month from the month menu changes the month shown; its release in
// the calendar neither chooses the day nor closes the calendar. Enter pressed in the calendar
// then chooses the day.
TEST_F(CalendarTest, EnterInTheMonthMenuOnlyChangesTheMonth)
{
    QWidget window;
    window.resize(400, 300);
    RIGHTSLE edit(&window, 1, {10, 10}, {120, 22});
    edit.setFIELDSPEC(dbs::FieldSpec(dbs::HyperLabel{}, 'D', 8, 0));
    // The date the dialog's calendar starts from, so that choosing March leads to 1 March 2025.
    edit.setTEXTVALUE("01.01.2025");
    window.show();
    DLGPECALENDAR dialog(&window, edit);
    dialog.show();
    PECALENDAR* shown = dialog.OCALENDAR();
    shown->setFocus();
    // The timer fires only once an event loop runs, here while EDITMONTH has the menu open, so the
    // callback finds the popup.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A failed ASSERT leaves only this callback; the test itself goes on.
        ASSERT_NE(menu, nullptr);
        // No entry is highlighted at first, so the first Down reaches January and the third March.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyPress(menu, Qt::Key_Return);  // chooses March on the press
    });
    shown->EDITMONTH();
    QTest::keyRelease(shown, Qt::Key_Return);  // the release reaches the calendar
    (void)QTest::qWaitFor([&] { return shown->CURRENTDATE() == ymd(2025, 3, 1); }, test::kWindowPatienceMs);
    EXPECT_EQ(shown->CURRENTDATE(), ymd(2025, 3, 1));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.DSELECTED.empty());

    // Moves on to 2 March, so that the date returned can only come from this Enter and not from
    // the menu.
    QTest::keyClick(shown, Qt::Key_Right);
    QTest::keyClick(shown, Qt::Key_Return);
    (void)QTest::qWaitFor([&] { return !dialog.isVisible(); }, test::kWindowPatienceMs);
    EXPECT_EQ(dialog.DSELECTED, ymd(2025, 3, 2));
    EXPECT_FALSE(dialog.isVisible());
}

// The month menu names the months in German whatever the system's locale says.
TEST_F(CalendarTest, TheMonthMenuNamesTheMonthsInGerman)
{
    // On a German system the names would be right even if they came from the locale, and the test
    // would prove nothing.
    if (QLocale::system().language() == QLocale::German)
        GTEST_SKIP() << "the system's locale is German already";
    owner.resize(300, 200);
    owner.show();
    QStringList months;
    QTimer::singleShot(0, [&months] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            months << action->text();
        // Closes the menu without a choice, so that EDITMONTH can return.
        menu->close();
    });
    calendar.EDITMONTH();
    ASSERT_EQ(months.size(), 12);
    EXPECT_EQ(months[0], QStringLiteral("Januar"));
    EXPECT_EQ(months[11], QStringLiteral("Dezember"));
}

TEST_F(CalendarTest, DateEditButtonOpensTheCalendarBelowTheEditAndEnterReturnsTheDate)
{
    QWidget window;
    window.resize(400, 300);
    DATESLE date(&window, 1, {40, 30}, {130, 22});
    window.show();
    EXPECT_EQ(date.TEXTVALUE(), "");
    date.setTEXTVALUE("15.06.2023");
    date.setFIELDSPEC(dbs::FieldSpec(dbs::HyperLabel{}, 'D', 8, 0));
    struct Case {
        bool left;
        Qt::Key key;
        const char* expected;
    };
    // The order matters: Enter turns the 15th into the 16th, and the second round opens on that
    // date, moves to the 17th and drops it with Escape.
    for (const Case& c :
         {Case{true, Qt::Key_Return, "16.06.2023"}, Case{false, Qt::Key_Escape, "16.06.2023"}}) {
        date.LALIGNCALENDARLEFT = c.left;
        // Stays a null point until the dialog has come, which is what the wait below looks for.
        QPoint placed;
        rt::Date opened;
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<DLGPECALENDAR*>(modal);
            ASSERT_NE(dialog, nullptr);
            placed = dialog->pos();
            opened = dialog->OCALENDAR()->CURRENTDATE();
            QTest::keyClick(dialog->OCALENDAR(), Qt::Key_Right);
            QTest::keyClick(dialog->OCALENDAR(), c.key);
        });
        auto* button = qobject_cast<DATEPB*>(date.OBUTTON.data());
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        (void)QTest::qWaitFor([&] { return placed != QPoint(); }, test::kWindowPatienceMs);  // the calendar came
        EXPECT_EQ(opened, c.left ? ymd(2023, 6, 15) : ymd(2023, 6, 16));
        // The dialog's top left corner lies under the edit's left edge, or under its right edge
        // when LALIGNCALENDARLEFT is false.
        EXPECT_EQ(placed, date.mapToGlobal(QPoint(c.left ? 0 : date.width(), date.height())));
        EXPECT_EQ(date.TEXTVALUE(), c.expected);
    }
}

}  // namespace
}  // namespace velm::test
