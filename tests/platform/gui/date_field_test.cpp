// The dialogs' date field typed into from the keyboard: the usual forms of a date replace the
// shown one, an impossible date is refused with a message and keeps the focus, and Tab goes
// from control to control of the form.

#include "platform/gui/date_field.h"

#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/keyboard.h"
#include "platform/gui/sound.h"
#include "platform/gui/text.h"
#include "platform/gui/time_field.h"
#include "support/box_recorder.h"
#include "support/focus_waits.h"

#include <gtest/gtest.h>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>

namespace velm::test {
namespace {

using gui::DateField;

const QDate kShown(2020, 1, 1);

struct TypedCase {
    const char* typed;
    std::optional<QDate> date;  // nullopt: refused
};

const TypedCase kTypedCases[] = {
    {"15.05.2027", QDate(2027, 5, 15)}, {"15.5.27", QDate(2027, 5, 15)}, {"15052027", QDate(2027, 5, 15)},
    {"150527", QDate(2027, 5, 15)},     {"1.2.2030", QDate(2030, 2, 1)}, {"29.02.2028", QDate(2028, 2, 29)},
    {"31.12.99", QDate(1999, 12, 31)},  // two-digit years after the epoch's 30 are of the 1900s
    {"5,6,2027", QDate(2027, 6, 5)},    // the comma of the number pad counts as a dot
    {"31.02.2010", std::nullopt},       {"29.02.2027", std::nullopt},    {"15.13.2027", std::nullopt},
    {"32.01.2027", std::nullopt},       {"00.05.2027", std::nullopt},    {"15.05.202", std::nullopt},
    {"1505202", std::nullopt},          {"15..2027", std::nullopt},      {"15.05", std::nullopt},
};

// A form of three controls in Tab order: an edit, the date field and an edit, with a
// default button "Speichern" (Alt+S).
class DateFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guiApplication();
        form = std::make_unique<QDialog>();
        before = new QLineEdit(form.get());
        field = new DateField(form.get());
        after = new QLineEdit(form.get());
        save = new QPushButton(QStringLiteral("&Speichern"), form.get());
        save->setDefault(true);
        QObject::connect(save, &QPushButton::clicked, [this] { savedDate = field->date(); });
        before->setGeometry(10, 10, 120, 24);
        field->setGeometry(10, 40, 120, 24);
        after->setGeometry(10, 70, 120, 24);
        save->setGeometry(10, 100, 120, 24);
        field->setDate(kShown);
        form->show();
        form->activateWindow();
        settle();
        focusFromBefore();
    }

    static void settle() { gui::processPendingEvents(); }

    // Reaches the date field as the user does: Tab from the control before it.
    void focusFromBefore()
    {
        before->setFocus(Qt::OtherFocusReason);
        settle();
        press(Qt::Key_Tab);
        ASSERT_TRUE(test::focusComesTo(field));
    }

    // Keys go where the keyboard sends them: to the control that has the focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        pressKey(target, key, modifiers, text);
        settle();
    }

    static void type(std::string_view text) { typeIntoFocus(text); }

    QString shownText() const { return field->findChild<QLineEdit*>()->text(); }

    std::unique_ptr<QDialog> form;
    QLineEdit* before = nullptr;
    DateField* field = nullptr;
    QLineEdit* after = nullptr;
    QPushButton* save = nullptr;
    std::optional<QDate> savedDate;
};

TEST(TypedDate, TheUsualFormsGiveTheirDayAndEverythingElseNone)
{
    for (const TypedCase& c : kTypedCases) {
        std::string text = c.typed;
        std::replace(text.begin(), text.end(), ',', '.');
        const auto date = gui::typedDate(text);
        ASSERT_EQ(date.has_value(), c.date.has_value()) << c.typed;
        if (date) {
            EXPECT_EQ(QDate(date->year(), date->month(), date->day()), *c.date) << c.typed;
        }
    }
}

TEST_F(DateFieldTest, ATypedDateReplacesTheShownOneAndTabGoesOnAnImpossibleOneIsRefused)
{
    for (const TypedCase& c : kTypedCases) {
        SCOPED_TRACE(c.typed);
        field->setDate(kShown);
        focusFromBefore();
        BoxRecorder boxes;
        type(c.typed);
        press(Qt::Key_Tab);
        if (c.date) {
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_EQ(field->date(), *c.date);
            EXPECT_EQ(shownText(), c.date->toString(QStringLiteral("dd.MM.yyyy")));
            EXPECT_TRUE(test::focusComesTo(after));
            continue;
        }
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, gui::kInvalidDateText);
        EXPECT_EQ(boxes.boxes[0].icon, gui::MsgIcon::Stop);
        EXPECT_EQ(field->date(), kShown) << "an impossible date changes nothing";
        EXPECT_TRUE(test::focusComesTo(field)) << "the focus stays for the correction";
        EXPECT_TRUE(field->isTyping());
        // Typed over with a good date, the field takes it.
        type("1.3.2027");
        press(Qt::Key_Tab);
        EXPECT_EQ(field->date(), QDate(2027, 3, 1));
        EXPECT_TRUE(test::focusComesTo(after));
    }
}

// A well-formed date outside the field's range is refused with the range named, and so is a
// year typed into the calendar's year edit: the calendar stays open on the year it showed.
TEST_F(DateFieldTest, ADateOrACalendarYearOutsideTheRangeIsNamedWithTheRange)
{
    const QDate first(2026, 1, 1), last(2027, 12, 31), shown(2026, 5, 1);
    field->setDateRange(first, last);
    field->setDate(shown);
    focusFromBefore();
    BoxRecorder boxes;
    type("01011700");
    press(Qt::Key_Tab);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, gui::outOfRangeDateText(first, last));
    EXPECT_NE(boxes.boxes[0].text.find("vom 01.01.2026 bis 31.12.2027"), std::string::npos);
    EXPECT_EQ(field->date(), shown);
    EXPECT_TRUE(test::focusComesTo(field));
    press(Qt::Key_Escape);

    press(Qt::Key_F4);
    QCalendarWidget* calendar = field->calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    auto* yearButton = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    auto* yearEdit = calendar->findChild<QSpinBox*>();
    ASSERT_TRUE(yearButton && yearEdit);
    yearButton->click();
    settle();
    yearEdit->setFocus();
    yearEdit->selectAll();
    QTest::keyClicks(yearEdit, QStringLiteral("1700"));
    QTest::keyClick(yearEdit, Qt::Key_Return);
    settle();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, gui::outOfRangeYearText(1700, first, last));
    EXPECT_NE(boxes.boxes[1].text.find("von 2026 bis 2027"), std::string::npos);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->yearShown(), 2026);
    press(Qt::Key_Escape);
    EXPECT_EQ(field->date(), shown);
}

// A field that may stay empty keeps its lowest date for "no date": its calendar offers the
// days from the day after, the first the field takes when typed.
TEST_F(DateFieldTest, TheCalendarOffersNoDayTheFieldRefusesWhenTyped)
{
    const QDate empty(1752, 9, 14), last(9999, 12, 31);
    field->setDateRange(empty, last);
    field->setSpecialValueText(QStringLiteral(" "));
    field->setDate(empty);
    focusFromBefore();
    press(Qt::Key_F4);
    QCalendarWidget* calendar = field->calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->minimumDate(), empty.addDays(1));
    EXPECT_EQ(calendar->maximumDate(), last);
    press(Qt::Key_Escape);
    EXPECT_EQ(field->date(), empty);
}

TEST_F(DateFieldTest, EnterTakesTheDateForTheDefaultButtonAndARefusalKeepsTheButtonFromIt)
{
    BoxRecorder boxes;
    type("15.5.27");
    press(Qt::Key_Return);
    ASSERT_TRUE(savedDate);
    EXPECT_EQ(*savedDate, QDate(2027, 5, 15));
    EXPECT_TRUE(boxes.boxes.empty());

    savedDate.reset();
    type("31.02.2010");
    press(Qt::Key_Return);
    EXPECT_FALSE(savedDate) << "nothing is saved with a refused date";
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(test::focusComesTo(field));
}

TEST_F(DateFieldTest, AShortcutTakesTheTypedDateFirstAndARefusedOneKeepsTheShortcutFromActing)
{
    BoxRecorder boxes;
    type("01022028");
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    shortcut.ignore();  // as the shortcut map sends it
    QApplication::sendEvent(field, &shortcut);
    EXPECT_FALSE(shortcut.isAccepted());
    EXPECT_EQ(field->date(), QDate(2028, 2, 1));
    EXPECT_TRUE(boxes.boxes.empty());

    type("30.02.2028");
    QKeyEvent refused(QEvent::ShortcutOverride, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    refused.ignore();
    QApplication::sendEvent(field, &refused);
    EXPECT_TRUE(refused.isAccepted()) << "the field keeps the key, so the button is not pressed";
    EXPECT_EQ(field->date(), QDate(2028, 2, 1));
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(DateFieldTest, AClickElsewhereWithAnImpossibleDateBringsTheFocusBack)
{
    BoxRecorder boxes;
    type("31.04.2027");
    after->setFocus(Qt::MouseFocusReason);
    settle();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(test::focusComesTo(field));
    EXPECT_EQ(field->date(), kShown);
}

// After a refusal the entry is selected, moved in and typed over as in any edit: a modifier
// on its way to a shortcut, Ctrl+A, Shift with the arrows or Home and End, copying, cutting,
// pasting and undoing bring no message back; the date typed over it is taken.
TEST_F(DateFieldTest, SelectingAndMovingInARefusedEntryBringsNoMessage)
{
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_A, Qt::ControlModifier},   {Qt::Key_Home, Qt::ShiftModifier},
        {Qt::Key_End, Qt::ShiftModifier},   {Qt::Key_Left, Qt::NoModifier},
        {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_C, Qt::ControlModifier},
        {Qt::Key_A, Qt::ControlModifier},
    };
    BoxRecorder boxes;
    type("31.02.2010");
    press(Qt::Key_Tab);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    for (const auto& [key, modifiers] : keys) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        settle();
        EXPECT_EQ(boxes.boxes.size(), 1u) << QKeySequence(modifiers | key).toString().toStdString();
        EXPECT_TRUE(test::focusComesTo(field));
    }
    EXPECT_EQ(field->findChild<QLineEdit*>()->selectedText(), QStringLiteral("31.02.2010"));

    // Cut, Undo and Paste edit the entry as text: the pasted text lands in the field.
    const struct {
        Qt::Key key;
        const char* shown;
    } edits[] = {
        {Qt::Key_X, ""},
        {Qt::Key_Z, "31.02.2010"},
        {Qt::Key_A, "31.02.2010"},
        {Qt::Key_V, "1.3.2027"},
        {Qt::Key_Z, "31.02.2010"},
        {Qt::Key_A, "31.02.2010"},
    };
    for (const auto& edit : edits) {
        const std::string name = QKeySequence(Qt::ControlModifier | edit.key).toString().toStdString();
        if (edit.key == Qt::Key_V)
            QApplication::clipboard()->setText(QStringLiteral("1.3.2027"));
        QTest::keyClick(QApplication::focusWidget(), edit.key, Qt::ControlModifier);
        settle();
        EXPECT_EQ(boxes.boxes.size(), 1u) << name;
        EXPECT_TRUE(test::focusComesTo(field)) << name;
        EXPECT_EQ(shownText(), QString::fromLatin1(edit.shown)) << name;
    }
    type("1.3.2027");
    press(Qt::Key_Tab);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(field->date(), QDate(2027, 3, 1));
    EXPECT_TRUE(test::focusComesTo(after));
}

TEST_F(DateFieldTest, EscapeDropsTheEntryAndBackspaceEditsTheShownDate)
{
    BoxRecorder boxes;
    type("3");
    EXPECT_EQ(shownText(), QStringLiteral("3"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(field->isTyping());
    EXPECT_EQ(shownText(), QStringLiteral("01.01.2020"));
    EXPECT_EQ(field->date(), kShown);

    field->findChild<QLineEdit*>()->setCursorPosition(10);
    press(Qt::Key_End);
    press(Qt::Key_Backspace);
    type("1");
    press(Qt::Key_Tab);
    EXPECT_EQ(field->date(), QDate(2021, 1, 1));
    EXPECT_TRUE(boxes.boxes.empty());
}

// Alt+Down and F4 open the calendar as a click on its arrow does; Escape closes the calendar
// alone (the form stays, the date as it was), and a day chosen with the arrow keys and Enter
// is taken. A typed entry is taken before the calendar opens.
TEST_F(DateFieldTest, AltDownAndF4OpenTheCalendarAndEscapeClosesOnlyIt)
{
    QCalendarWidget* calendar = nullptr;
    const std::pair<Qt::Key, Qt::KeyboardModifiers> openers[] = {{Qt::Key_Down, Qt::AltModifier},
                                                                  {Qt::Key_F4, Qt::NoModifier}};
    for (const auto& [key, modifiers] : openers) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        press(key, modifiers);
        calendar = field->calendarWidget();
        ASSERT_TRUE(calendar->isVisible());
        EXPECT_EQ(calendar->selectedDate(), kShown);
        press(Qt::Key_Right);
        press(Qt::Key_Escape);
        EXPECT_FALSE(calendar->isVisible());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(field->date(), kShown);
        EXPECT_TRUE(test::focusComesTo(field));
    }
    press(Qt::Key_F4);
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(field->date(), kShown.addDays(1));
    EXPECT_FALSE(savedDate) << "Enter in the calendar presses no button";

    BoxRecorder boxes;
    type("1.3.2027");
    press(Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2027, 3, 1));
    press(Qt::Key_Escape);
    EXPECT_EQ(field->date(), QDate(2027, 3, 1));
    EXPECT_TRUE(boxes.boxes.empty());
}

// A stored text the field cannot show as a date is shown and kept until a date is entered:
// Escape after the calendar (opened on today, not on the field's lowest date) keeps it, as do
// a typed entry dropped by Escape and a save; a day chosen in the calendar or a typed date
// replaces it, and an empty entry empties a field that may stay empty.
TEST_F(DateFieldTest, AKeptStoredTextStaysUntilADateIsEntered)
{
    field->setMinimumDate(QDate(1752, 9, 14));
    field->setSpecialValueText(QStringLiteral(" "));
    const auto keep = [this] {
        field->keepStoredText("03.04.1985");
        focusFromBefore();
        EXPECT_EQ(field->text(), QStringLiteral("03.04.1985"));
    };
    keep();
    press(Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* calendar = field->calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
    EXPECT_EQ(field->keptText(), std::optional<std::string>("03.04.1985"));
    press(Qt::Key_Right);
    press(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(field->keptText(), std::optional<std::string>("03.04.1985"));
    EXPECT_EQ(field->text(), QStringLiteral("03.04.1985"));
    type("12");
    press(Qt::Key_Escape);
    EXPECT_EQ(field->text(), QStringLiteral("03.04.1985"));
    press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(field->keptText(), std::optional<std::string>("03.04.1985"));

    press(Qt::Key_F4);
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    EXPECT_EQ(field->date(), QDate::currentDate().addDays(1));
    EXPECT_FALSE(field->keptText());

    keep();
    type("4.3.1985\t");
    EXPECT_EQ(field->date(), QDate(1985, 3, 4));
    EXPECT_FALSE(field->keptText());

    keep();
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete);
    press(Qt::Key_Tab);
    EXPECT_EQ(field->date(), field->minimumDate());
    EXPECT_FALSE(field->keptText());
    EXPECT_EQ(field->text(), QStringLiteral(" "));
}

// After Home or an arrow key a digit takes the place of the one at the caret, passing over the
// dots; where it has none (after the last digit) it is refused with the warning sound.
TEST_F(DateFieldTest, DigitsTypedAfterHomeOrAnArrowTakeThePlaceAtTheCaret)
{
    std::vector<unsigned> beeps;
    const gui::BeepHook previous = gui::setBeepHook([&](unsigned sound) { beeps.push_back(sound); });
    press(Qt::Key_Home);
    type("1506");
    EXPECT_EQ(shownText(), QStringLiteral("15.06.2020"));
    press(Qt::Key_Right);
    type("19");
    EXPECT_EQ(shownText(), QStringLiteral("15.06.1920"));
    EXPECT_TRUE(beeps.empty());
    press(Qt::Key_End);
    type("7");
    EXPECT_EQ(shownText(), QStringLiteral("15.06.1920"));
    EXPECT_EQ(beeps, std::vector<unsigned>{gui::kSimpleBeep});
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    type("17");
    press(Qt::Key_Tab);
    EXPECT_EQ(field->date(), QDate(1917, 6, 15));
    gui::setBeepHook(previous);
}

TEST_F(DateFieldTest, AFieldThatMayStayEmptyIsEmptiedByDeletingItsText)
{
    field->setMinimumDate(QDate(1752, 9, 14));
    field->setSpecialValueText(QStringLiteral(" "));
    BoxRecorder boxes;
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete);
    press(Qt::Key_Tab);
    EXPECT_EQ(field->date(), field->minimumDate());
    EXPECT_TRUE(boxes.boxes.empty());

    // One that may not is refused.
    field->setSpecialValueText(QString());
    field->setDate(kShown);
    focusFromBefore();
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete);
    press(Qt::Key_Tab);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(field->date(), kShown);
}

// The time field beside a date (the exam's "Zeit"): Tab and Shift+Tab go to the next and
// the previous control of the form, not through hours, minutes and seconds, also after a
// digit typed over the hour; the field shows no selection once the focus has left it.
TEST_F(DateFieldTest, TheTimeFieldTabsFromControlToControlAndDropsItsSelectionOnLeaving)
{
    auto* time = new gui::TimeField(form.get());
    time->setGeometry(150, 70, 100, 24);
    time->setTime(QTime(14, 30, 5));
    QWidget::setTabOrder(after, time);
    QWidget::setTabOrder(time, save);
    time->show();
    auto* timeText = time->findChild<QLineEdit*>();
    after->setFocus(Qt::OtherFocusReason);
    settle();

    press(Qt::Key_Tab);
    ASSERT_TRUE(test::focusComesTo(time));
    EXPECT_FALSE(timeText->selectedText().isEmpty());
    press(Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    press(Qt::Key_Tab);
    EXPECT_TRUE(test::focusComesTo(save));
    EXPECT_TRUE(timeText->selectedText().isEmpty());

    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(test::focusComesTo(time));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(test::focusComesTo(after));
    EXPECT_TRUE(timeText->selectedText().isEmpty());
    // The hours typed over the shown time: the minutes and seconds not typed are 0.
    EXPECT_EQ(time->time(), QTime(1, 0, 0));
}

// A time typed over the one the field shows (the time of day a new exam proposes) is the
// time typed: the first digit typed into a part sets the later parts not typed since the
// field took the focus to 0, however the caret got there.
TEST_F(DateFieldTest, ATimeTypedOverTheShownOneIsTheTimeTyped)
{
    auto* time = new gui::TimeField(form.get());
    time->setGeometry(150, 70, 100, 24);
    QWidget::setTabOrder(after, time);
    QWidget::setTabOrder(time, save);
    time->show();
    struct Case {
        const char* name;
        std::vector<std::pair<int, const char*>> keys;  // a key, or a text typed (key 0)
        QTime entered;
    };
    const Case cases[] = {
        {"hours and minutes", {{0, "0930"}}, QTime(9, 30, 0)},
        {"after Home", {{Qt::Key_Home, nullptr}, {0, "0930"}}, QTime(9, 30, 0)},
        {"hours alone", {{0, "10"}}, QTime(10, 0, 0)},
        {"seconds typed too", {{0, "093015"}}, QTime(9, 30, 15)},
        {"minutes first, then the hours", {{Qt::Key_Right, nullptr}, {Qt::Key_Right, nullptr},
                                           {Qt::Key_Right, nullptr}, {0, "45"}, {Qt::Key_Home, nullptr}, {0, "10"}},
         QTime(10, 45, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        time->setTime(QTime(14, 23, 3));  // the time of day the field proposes
        after->setFocus(Qt::OtherFocusReason);
        settle();
        press(Qt::Key_Tab);
        ASSERT_TRUE(test::focusComesTo(time));
        for (const auto& [key, text] : c.keys) {
            if (text)
                type(text);
            else
                press(key);
        }
        press(Qt::Key_Tab);
        EXPECT_EQ(time->time().toString().toStdString(), c.entered.toString().toStdString());
    }
}

}  // namespace
}  // namespace velm::test
