// The right-aligned edit: numeric editing, date keys and commands, and the zero-padded text.

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>
#include <string>
#include <vector>

#include "controls/calendar_dialog.h"
#include "controls/popup_calc.h"
#include "controls/right_sle.h"
#include "platform/gui/date_field.h"
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include "platform/gui/gui_test_app.h"
#include "support/box_recorder.h"
#include "support/focus_waits.h"
#include "platform/runtime/date.h"
#include "toolkit/edit_owner.h"

namespace velm::test {
namespace {

using namespace velm::controls;

struct RightSleApplicationFirst {
    RightSleApplicationFirst() { guiApplication(); }
};

// Counts the edits' warning sounds while it lives.
class Beeps {
public:
    Beeps() : previous_(toolkit::setBeepHook([this](unsigned) { ++count; })) {}
    ~Beeps() { toolkit::setBeepHook(std::move(previous_)); }
    int count = 0;

private:
    toolkit::BeepHook previous_;
};

class RightSleTest : public ::testing::Test, RightSleApplicationFirst {
protected:
    RightSleTest()
    {
        window.resize(300, 100);
        window.show();
    }
    RIGHTSLE& numeric(int width, int decimals, const std::string& text, int caret, bool replace)
    {
        edit.setFIELDSPEC(dbs::FieldSpec(dbs::HyperLabel{}, 'N', width, decimals));
        edit.setTEXTVALUE(text);
        edit.setCursorPosition(caret);
        edit.LREPLACEALL = replace;
        edit.LNEGATIVE = false;
        edit.setFocus();
        return edit;
    }
    QWidget window;
    RIGHTSLE edit{&window, 1, {10, 10}, {120, 22}};
};

// Keys as typed: a character, or a named key.
struct Key {
    char character = 0;
    Qt::Key key = Qt::Key_unknown;
};
constexpr Key typed(char c)
{
    return Key{c, Qt::Key_unknown};
}
constexpr Key pressed(Qt::Key k)
{
    return Key{0, k};
}

void send(RIGHTSLE& edit, const Key& key)
{
    if (key.character)
        QTest::keyClick(&edit, key.character);
    else
        QTest::keyClick(&edit, key.key);
}

TEST_F(RightSleTest, NumericKeysRebuildTheRightAlignedNumber)
{
    struct Case {
        const char* what;
        std::string text;
        int caret;
        bool replace;
        std::vector<Key> keys;
        std::string expected;
        int expectedCaret;
    };
    const Case cases[] = {
        {"digit into the integer part", "    12.50", 6, false, {typed('3')}, "   123.50", 6},
        {"then Backspace", "   123.50", 6, false, {pressed(Qt::Key_Backspace)}, "    12.50", 6},
        {"replace mode digit", "    12.50", 0, true, {typed('7')}, "     7.00", 6},
        {"replace mode separator first", "    12.50", 0, true, {typed('.')}, "     0.00", 7},
        {"replace mode minus, then a digit", "    12.50", 0, true, {typed('-'), typed('5')}, "    -5.00", -1},
        {"minus makes negative, a second does nothing",
         "    12.50",
         6,
         false,
         {typed('-'), typed('-')},
         "   -12.50",
         -1},
        {"plus makes positive", "   -12.50", 6, false, {typed('+')}, "    12.50", -1},
        {"Delete removes left of the caret in the decimals",
         "    12.50",
         8,
         false,
         {pressed(Qt::Key_Delete)},
         "    12.00",
         7},
        {"digit behind the last decimal", "    12.50", 9, false, {typed('7')}, "    12.50", -1},
        {"letters are swallowed", "    12.50", 6, false, {typed('x')}, "    12.50", 6},
        {"replace mode Backspace gives zero",
         "    12.50",
         0,
         true,
         {pressed(Qt::Key_Backspace)},
         "     0.00",
         -1},
        {"Home ends replace mode; a digit then goes before the first digit",
         "    12.50",
         5,
         true,
         {pressed(Qt::Key_Home), typed('3')},
         "   312.50",
         4},
        // The German keypad's decimal key types ",": it is the decimal separator, never a
        // thousands separator that would make 12,5 into 125.
        {"comma typed in replace mode", "    12.50", 0, true, {typed('1'), typed('2'), typed(','), typed('5')},
         "    12.50", -1},
        {"comma typed in edit mode", "     7.00", 6, false, {typed(','), typed('2'), typed('5')}, "     7.25", -1},
        // A digit typed at Home in a negative number goes in after its minus.
        {"Home in a negative number, then a digit",
         "   -12.50",
         6,
         false,
         {pressed(Qt::Key_Home), typed('3')},
         "  -312.50",
         4},
        {"Right ends replace mode; a digit then goes in at the caret",
         "    12.50",
         0,
         true,
         {pressed(Qt::Key_Right), pressed(Qt::Key_Left), typed('3')},
         "   123.50",
         6},
    };
    for (const Case& c : cases) {
        numeric(9, 2, c.text, c.caret, c.replace);
        for (const Key& key : c.keys)
            send(edit, key);
        EXPECT_EQ(edit.TEXTVALUE(), c.expected) << c.what;
        if (c.expectedCaret >= 0) {
            EXPECT_EQ(edit.cursorPosition(), c.expectedCaret) << c.what;
        }
    }
    numeric(9, 2, "    12.50", 0, true);
    send(edit, typed('-'));
    send(edit, typed('5'));
    EXPECT_EQ(std::get<double>(edit.VALUE()), -5);
}

// What reaches a numeric field past its keys (a paste, a drop) is taken only when the text
// then shows a number, written in the field's format; else it is undone with a message.
TEST_F(RightSleTest, APasteIsTakenOnlyWhenTheFieldThenShowsANumber)
{
    BoxRecorder boxes;
    struct Case {
        const char* pasted;
        int caret;  // -1: over the whole text
        const char* expected;
        bool refused;
    };
    // "12,5" is twelve and a half, as typed in the amount fields; a number wider than the
    // field (ten characters in a field of nine) is refused as a digit too many typed is.
    const Case cases[] = {
        {"1,234.5", -1, "  1234.50", false}, {"x1y2,5", -1, "    12.50", true},
        {"12,5", -1, "    12.50", false},    {"1.234,5", -1, "  1234.50", false},
        {"7.5", 0, "    12.50", true},       {"1234567", -1, "    12.50", true},
        {"999999,99", -1, "999999.99", false}, {"3", 5, "   132.50", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        numeric(9, 2, "    12.50", std::max(c.caret, 0), false);
        if (c.caret < 0)
            edit.selectAll();
        boxes.boxes.clear();
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        edit.paste();
        EXPECT_EQ(edit.TEXTVALUE(), c.expected);
        EXPECT_EQ(boxes.boxes.size(), c.refused ? 1u : 0u);
    }
    EXPECT_EQ(std::get<double>(edit.VALUE()), 132.5);
}

TEST_F(RightSleTest, FullIntegerPartBeepsAndReadOnlyEditsChangeNothing)
{
    Beeps beeps;
    numeric(9, 2, "123456.50", 6, false);
    send(edit, typed('7'));
    EXPECT_EQ(edit.TEXTVALUE(), "123456.50");
    EXPECT_EQ(beeps.count, 1);

    numeric(9, 2, "    12.50", 6, false);
    edit.setREADONLY(true);
    for (const Key& key : {typed('3'), pressed(Qt::Key_Backspace), pressed(Qt::Key_Delete)})
        send(edit, key);
    EXPECT_EQ(edit.TEXTVALUE(), "    12.50");
}

TEST_F(RightSleTest, DateKeysStepByADayAndPlusOnABadDateBeeps)
{
    Beeps beeps;
    edit.setFIELDSPEC(dbs::FieldSpec(dbs::HyperLabel{}, 'D', 8, 0));
    edit.setTEXTVALUE("31.12.2025");
    QTest::keyClick(&edit, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(edit.TEXTVALUE(), "01.01.2026");
    QTest::keyClick(&edit, Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(&edit, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(edit.TEXTVALUE(), "30.12.2025");
    EXPECT_EQ(beeps.count, 0);

    edit.setTEXTVALUE("");
    QTest::keyClick(&edit, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(edit.TEXTVALUE(), "");
    QTest::keyClick(&edit, '+');
    EXPECT_EQ(edit.TEXTVALUE(), "");
    EXPECT_EQ(beeps.count, 1);
}

// A date field keeps a date entry, as the program's own date fields do: a digit typed into a
// full entry (after Home or an arrow) takes the place of the one at the caret, letters are not
// taken, and a text that is no date is named when the field is left, the focus coming back.
TEST_F(RightSleTest, DateTextStaysADateAndAWrongOneIsNamedOnLeaving)
{
    Beeps beeps;
    struct Case {
        const char* shown;
        std::vector<Key> keys;
        const char* expected;
        int beeps;
    };
    const Case cases[] = {
        {"16.12.2026", {pressed(Qt::Key_Home), typed('2')}, "26.12.2026", 0},
        {"16.12.2026", {pressed(Qt::Key_Home), pressed(Qt::Key_Right), pressed(Qt::Key_Right), typed('0'), typed('5')},
         "16.05.2026", 0},
        {"16.12.2026", {pressed(Qt::Key_End), typed('7')}, "16.12.2026", 1},
        {"16.12.2026", {pressed(Qt::Key_Home), typed('x'), typed(' ')}, "16.12.2026", 2},
        {"", {typed('1'), typed('5'), typed(','), typed('5'), typed('.'), typed('2'), typed('7')}, "15.5.27", 0},
    };
    edit.setFIELDSPEC(dbs::FieldSpec(dbs::HyperLabel{}, 'D', 8, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        beeps.count = 0;
        edit.setTEXTVALUE(c.shown);
        edit.setFocus();
        edit.deselect();
        for (const Key& key : c.keys)
            send(edit, key);
        EXPECT_EQ(edit.TEXTVALUE(), c.expected);
        EXPECT_EQ(beeps.count, c.beeps);
    }

    // Left with a date typed short, it is written out; left with none, the field stays empty.
    RIGHTSLE next(&window, 2, {10, 40}, {120, 22});
    next.show();
    window.activateWindow();
    ASSERT_TRUE(test::becomesActive(&window));
    BoxRecorder boxes;
    edit.setFocus();
    next.setFocus();
    QTest::qWait(20);
    EXPECT_EQ(edit.TEXTVALUE(), "15.05.2027");
    for (const char* empty : {"", "  .  .    "}) {
        edit.setTEXTVALUE(empty);
        edit.setFocus();
        next.setFocus();
        QTest::qWait(20);
        EXPECT_EQ(edit.TEXTVALUE(), empty);
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();

    // A day the calendar does not have is named, and the focus comes back with the text kept.
    edit.setTEXTVALUE("31.02.2026");
    edit.setFocus();
    next.setFocus();
    QTest::qWait(20);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, gui::kInvalidDateText);
    EXPECT_TRUE(test::focusComesTo(&edit));
    EXPECT_EQ(edit.TEXTVALUE(), "31.02.2026");

    // A paste keeps to what a date entry holds.
    edit.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("heute"));
    edit.paste();
    EXPECT_EQ(edit.TEXTVALUE(), "31.02.2026");
}

// Alt+Down and F4 open what a double-click opens: the calendar of a date field, the
// calculator of a numeric one.
TEST_F(RightSleTest, AltDownAndF4OpenTheCalendarOrTheCalculator)
{
    struct Case {
        char type;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* opened;
    };
    for (const Case& c : {Case{'D', Qt::Key_Down, Qt::AltModifier, "velm::controls::DLGPECALENDAR"},
                          Case{'D', Qt::Key_F4, Qt::NoModifier, "velm::controls::DLGPECALENDAR"},
                          Case{'N', Qt::Key_F4, Qt::NoModifier, "velm::controls::POPUPCALC"},
                          Case{'N', Qt::Key_Down, Qt::AltModifier, "velm::controls::POPUPCALC"}}) {
        edit.setFIELDSPEC(dbs::FieldSpec(dbs::HyperLabel{}, c.type, c.type == 'D' ? 8 : 9, c.type == 'D' ? 0 : 2));
        edit.setTEXTVALUE(c.type == 'D' ? "16.12.2026" : "    12.50");
        std::string opened;
        whenModal([&opened](QWidget* modal) {
            opened = modal->metaObject()->className();
            modal->close();
        });
        QTest::keyClick(&edit, c.key, c.modifiers);
        (void)QTest::qWaitFor([&] { return !opened.empty(); }, test::kWindowPatienceMs);
        EXPECT_EQ(opened, c.opened) << c.type << " key " << c.key;
    }
}

// The numeric field swallows the clipboard and selection shortcuts, so its context menu names
// no keys for its commands.
TEST_F(RightSleTest, TheNumericContextMenuNamesNoKeysTheFieldSwallows)
{
    numeric(9, 2, "    12.50", 4, false);
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        menu->close();
    });
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&edit, &request);
    QTest::qWait(50);
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(u'\t')) << text.toStdString();
    // The keys do swallow: Ctrl+A selects nothing, Ctrl+V pastes nothing.
    QApplication::clipboard()->setText(QStringLiteral("7"));
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.TEXTVALUE(), "    12.50");
    EXPECT_FALSE(edit.hasSelectedText());
}

class DateWindow : public QWidget, public DateOwner {
public:
    int dates = 0;
    void DISPATCHDATE(RIGHTSLE&) override { ++dates; }
};

TEST_F(RightSleTest, TodaySetsTheDateUnlessTheEditIsReadOnly)
{
    rt::setClock([] { return std::chrono::sys_days{std::chrono::year{2026} / 3 / 14}; });
    DateWindow owner;
    RIGHTSLE date(&owner, 1, {0, 0}, {100, 22});
    date.setFIELDSPEC(dbs::FieldSpec(dbs::HyperLabel{}, 'D', 8, 0));
    date.setREADONLY(true);
    date.COMMAND(kTodayCommand);
    EXPECT_EQ(date.TEXTVALUE(), "");
    date.setREADONLY(false);
    date.COMMAND(kTodayCommand);
    EXPECT_EQ(date.TEXTVALUE(), "14.03.2026");
    EXPECT_EQ(owner.dates, 1);
    rt::setClock({});
}

TEST_F(RightSleTest, ZeroPaddedTextIsAsLongAsTheShownText)
{
    numeric(6, 0, "", 0, true);
    edit.setVALUE(42.0);
    EXPECT_EQ(edit.TEXTVALUE(), "    42");
    EXPECT_EQ(edit.ZEROPAD(), "000042");
}

// The red focus frame shows all four lines also at a scale of 1.5, where the frame's first
// row and column fall between device pixels (the edit at 10,10 puts the frame at 9,9).
TEST_F(RightSleTest, TheFocusFrameHasAllFourLinesAtOneAndAHalfTimesTheSize)
{
    window.activateWindow();
    ASSERT_TRUE(test::becomesActive(&window));
    edit.setFocus();
    ASSERT_TRUE(test::focusComesTo(&edit));
    constexpr double kScale = 1.5;
    QImage image((QSizeF(window.size()) * kScale).toSize(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(kScale);
    image.fill(Qt::white);
    window.render(&image);
    const auto red = [&image](int x, int y) { return image.pixelColor(x, y) == QColor(255, 0, 0); };
    // Device pixels of the frame: from 9 * 1.5 to (9 + 121) * 1.5 across, (9 + 23) * 1.5 down.
    const auto anyRed = [&](int fromX, int toX, int fromY, int toY) {
        for (int x = fromX; x <= toX; ++x)
            for (int y = fromY; y <= toY; ++y)
                if (red(x, y))
                    return true;
        return false;
    };
    const int middleX = 100, middleY = 30;
    EXPECT_TRUE(anyRed(middleX, middleX, 12, 15)) << "top line";
    EXPECT_TRUE(anyRed(12, 15, middleY, middleY)) << "left line";
    EXPECT_TRUE(anyRed(middleX, middleX, 46, 49)) << "bottom line";
    EXPECT_TRUE(anyRed(193, 196, middleY, middleY)) << "right line";
}

}  // namespace
}  // namespace velm::test
