// The popup calculator and the calculator edits.

#include <gtest/gtest.h>
#include <QLabel>
#include <QTest>
#include <functional>

#include "controls/calc_edits.h"
#include "controls/popup_calc.h"
#include "platform/gui/gui_test_app.h"
#include "support/box_recorder.h"

namespace velm::test {
namespace {

using namespace velm::controls;

// Serves as a base class so that the Qt application exists before a test body creates its first
// widget; Qt does not allow widgets without one.
struct ApplicationFirst {
    ApplicationFirst() { guiApplication(); }
};

// Base classes are constructed before members and test bodies, so the application is ready for
// whatever a test in this fixture declares.
class CalculatorTest : public ::testing::Test, ApplicationFirst {
protected:
    // Presses the calculator's keys by their captions.
    static void keys(POPUPCALC& calc, std::string_view sequence)
    {
        for (char k : sequence) {
            switch (k) {
            case '+': calc.BPLUS(); break;
            case '-': calc.BMINUS(); break;
            case '*': calc.BTIMES(); break;
            case '/': calc.BDIVIDE(); break;
            case '=': calc.BEQUALS(); break;
            case '%': calc.BPERCENT(); break;
            case '^': calc.BPOWER(); break;
            case 'S': calc.BSQUAREROOT(); break;
            case 'I': calc.BINVERT(); break;
            case 'E': calc.BCLEARENTRY(); break;
            case '.': calc.BDOT(); break;
            // Digits are called by name: '7' becomes "B7". The return value is not checked, so a
            // wrong character in a sequence shows up only in the final value.
            default: calc.callMethod(std::string("B") + k); break;
            }
        }
    }
    // strtod skips the leading blanks of the display but turns "Error" into 0, so tests of the
    // error state compare displayText instead.
    static double shown(POPUPCALC& calc) { return std::strtod(calc.displayText().c_str(), nullptr); }
};

// A second operator works out the pending one, so "2+3+" shows 5. After + - and *, percent takes
// its share of the first number: 10% of 200 is 20, giving 220, 180 and 200*20 = 4000. Pressed
// between two numbers it gives 200*10/100 = 20. The root changes only the current entry, 9+4 = 13,
// and a second equals does not repeat the sum.
TEST_F(CalculatorTest, OperationsChainAndEndAsTheKeysSay)
{
    struct Case {
        const char* keys;
        double expected;
    };
    const Case cases[] = {
        {"2+3+", 5},       {"2+3+4=", 9},   {"200+10%", 220}, {"200-10%", 180},
        {"200*10%", 4000}, {"200%10=", 20}, {"2^10=", 1024},  {"2^3^=", 8},
        {"9+16S=", 13},    {"4I", 0.25},    {"2+3==", 5},     {"5", 5},
    };
    for (const Case& c : cases) {
        // A new calculator for each case, so no pending operator carries over.
        POPUPCALC calc(nullptr);
        keys(calc, c.keys);
        EXPECT_DOUBLE_EQ(shown(calc), c.expected) << c.keys;
    }
}

// Clearing the entry changes the text to "0.0" but does not end the error state: the operator
// pressed after it is still ignored, and only the digit 3 brings the calculator back.
TEST_F(CalculatorTest, DivisionByZeroShowsErrorUntilANewEntry)
{
    POPUPCALC calc(nullptr);
    EXPECT_EQ(calc.displayText(), "           0.00");
    keys(calc, "7/0=");
    EXPECT_EQ(calc.displayText(), "Error");
    keys(calc, "+");
    EXPECT_EQ(calc.displayText(), "Error");
    keys(calc, "E");
    EXPECT_EQ(calc.displayText(), "0.0");
    keys(calc, "+");
    EXPECT_EQ(calc.displayText(), "0.0");
    EXPECT_TRUE(calc.inError());
    keys(calc, "3");
    EXPECT_EQ(calc.displayText(), "3");
    EXPECT_FALSE(calc.inError());
}

TEST_F(CalculatorTest, MemoryKeysAndThePlusMinusKey)
{
    POPUPCALC calc(nullptr);
    keys(calc, "3");
    calc.BMEMPLUS();
    EXPECT_EQ(calc.memoryText(), "M=          3.0");  // right-aligned after "M="
    // The sum moves the display to 7, so the 3 that follows can only come from the memory.
    keys(calc, "+4=");
    calc.BMEMRECALL();
    EXPECT_DOUBLE_EQ(shown(calc), 3);
    // Taking 3 from a memory of 3 leaves zero, and a zero memory shows an empty text rather than
    // "M=" with a number.
    keys(calc, "E3");
    calc.BMEMMINUS();
    EXPECT_EQ(calc.memoryText(), "");
    calc.BPLUSMINUS();
    EXPECT_EQ(calc.displayText(), "-3");
    calc.BPLUSMINUS();
    EXPECT_EQ(calc.displayText(), "3");
}

// In "12.5." the point typed last is kept and the earlier one goes, which gives "125." with the
// caret at 3, just before the point. A second leading zero and characters such as "a" and "^" are
// dropped.
TEST_F(CalculatorTest, TypedKeysAreCleanedUp)
{
    struct Case {
        const char* typed;
        const char* expected;
        // A negative value means that the caret is not checked for this case.
        int caret;
    };
    const Case cases[] = {{".", "0.", -1}, {"12.5.", "125.", 3}, {"00", "0", -1}, {"1a^2", "12", -1}};
    for (const Case& c : cases) {
        POPUPCALC calc(nullptr);
        QLineEdit* display = calc.findChild<CALCSINGLELINEEDIT*>();
        QTest::keyClicks(display, QString::fromLatin1(c.typed));
        EXPECT_EQ(calc.displayText(), c.expected) << c.typed;
        if (c.caret >= 0) {
            EXPECT_EQ(display->cursorPosition(), c.caret) << c.typed;
        }
    }
    POPUPCALC calc(nullptr);
    QLineEdit* display = calc.findChild<CALCSINGLELINEEDIT*>();
    // Typed operators work like the calculator's own keys and Return like equals, so the display
    // ends at 6.
    QTest::keyClicks(display, QStringLiteral("2*3"));
    QTest::keyClick(display, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(shown(calc), 6);
}

TEST_F(CalculatorTest, SaveExitHandsTheDisplayBackAndQuitNothing)
{
    for (bool save : {true, false}) {
        POPUPCALC calc(nullptr, "  12.5");
        EXPECT_EQ(calc.displayText(), "12.50");
        // Has to be set up before showModal, which does not return until the dialog is closed from
        // inside this action.
        whenModal([&](QWidget*) {
            keys(calc, "*2=");
            save ? calc.SAVEEXITBUTTON() : calc.QUITBUTTON();
        });
        EXPECT_EQ(calc.showModal(), save ? 1 : 0);
        EXPECT_EQ(calc.SEXPORT, save ? "25.0" : "");
    }
    // Each calculator starts with its own number format: a result that raised the
    // decimals in one does not reach the next.
    POPUPCALC first(nullptr);
    keys(first, "1/3=");
    POPUPCALC second(nullptr);
    keys(second, "2+3=");
    EXPECT_EQ(second.displayText(), "5.0");
    EXPECT_EQ(second.DECIMALS(), 1);
}

// The result is written back in the edit's own format: 200 plus 10% gives 220, padded to the nine
// characters of N 9.2. The later rounds open the calculator by command and leave by QUITBUTTON,
// then try both ways on a read-only edit; the number must stay the same.
TEST_F(CalculatorTest, CalculatorEditOpensOnDoubleClickAndTakesTheResult)
{
    QWidget window;
    window.resize(300, 100);
    CALCSLE edit(&window, 1, {10, 10}, {120, 22});
    edit.setFIELDSPEC(dbs::FieldSpec(dbs::HyperLabel{}, 'N', 9, 2));
    edit.setVALUE(200.0);
    window.show();
    std::string startShown;
    whenModal([&](QWidget* modal) {
        auto* calc = qobject_cast<POPUPCALC*>(modal);
        // A failed ASSERT leaves only this lambda, not the test around it.
        ASSERT_NE(calc, nullptr);
        startShown = calc->displayText();
        keys(*calc, "+10%");
        calc->SAVEEXITBUTTON();
    });
    QTest::mouseDClick(&edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(startShown, "200.0");
    EXPECT_EQ(edit.TEXTVALUE(), "   220.00");
    // A window that is not active cannot give its edit the focus, so the check counts only when
    // the platform has activated it.
    EXPECT_TRUE(edit.hasFocus() || !window.isActiveWindow());

    whenModal([&](QWidget* modal) { qobject_cast<POPUPCALC*>(modal)->QUITBUTTON(); });
    edit.COMMAND(kCalculatorCommand);
    EXPECT_EQ(edit.TEXTVALUE(), "   220.00");

    edit.setREADONLY(true);  // nothing opens: a modal loop would wait for ever
    QTest::mouseDClick(&edit, Qt::LeftButton, {}, QPoint(5, 5));
    edit.COMMAND(kCalculatorCommand);
    EXPECT_EQ(edit.TEXTVALUE(), "   220.00");
}

// A result longer than the edit's field (N 10.2 holds ten characters) is not taken: the box
// says why and the edit keeps its number; a result that fits is taken.
TEST_F(CalculatorTest, AResultLongerThanTheFieldIsRefusedAndTheEditKeepsItsNumber)
{
    QWidget window;
    window.resize(300, 100);
    CALCSLE edit(&window, 1, {10, 10}, {120, 22});
    edit.setFIELDSPEC(dbs::FieldSpec(dbs::HyperLabel{}, 'N', 10, 2));
    edit.setVALUE(200.0);
    window.show();
    // Runs one whole round: open by double click, press the keys, take the result over. The action
    // is set first because the double click blocks while the calculator is open.
    const auto calculate = [&edit](std::string_view sequence) {
        whenModal([sequence](QWidget* modal) {
            auto* calc = qobject_cast<POPUPCALC*>(modal);
            ASSERT_NE(calc, nullptr);
            keys(*calc, sequence);
            calc->SAVEEXITBUTTON();
        });
        QTest::mouseDClick(&edit, Qt::LeftButton, {}, QPoint(5, 5));
    };
    // Collects the boxes of all three rounds, so the expected count goes 1, 1, 2.
    BoxRecorder boxes;
    // 200 * 99999999999 is 19999999999800.00, which needs 17 characters where the field holds ten.
    calculate("*99999999999=");
    EXPECT_EQ(edit.TEXTVALUE(), "    200.00");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Rechner");
    EXPECT_EQ(boxes.boxes[0].text, "Das Ergebnis 19999999999800.00 ist l\xE4nger, als das Feld aufnimmt (10 Zeichen "
                                   "mit 2 Nachkommastellen).\r\nDas Feld bleibt unver\xE4ndert.");

    // Starts again from the 200 that was kept: 200 * 5 is 1000.00, seven characters, so it fits
    // and adds no box.
    calculate("*5=");
    EXPECT_EQ(edit.TEXTVALUE(), "   1000.00");
    EXPECT_EQ(boxes.boxes.size(), 1u);

    // The calculator's "Error" is no result: taken over, it is named and the edit keeps its
    // number instead of showing a zero nobody calculated.
    calculate("/0=");
    EXPECT_EQ(edit.TEXTVALUE(), "   1000.00");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].caption, "Rechner");
    EXPECT_NE(boxes.boxes[1].text.find("\"Error\""), std::string::npos) << boxes.boxes[1].text;
}

// The German keypad's decimal key types ",": in the display it is the decimal point, so
// 12,5 + 7,5 is 20 (not 125 + 75).
TEST_F(CalculatorTest, ACommaTypedIsTheDecimalPoint)
{
    POPUPCALC calc(nullptr);
    QLineEdit* display = calc.findChild<CALCSINGLELINEEDIT*>();
    QTest::keyClicks(display, QStringLiteral("12,5"));
    EXPECT_EQ(calc.displayText(), "12.5");
    QTest::keyClicks(display, QStringLiteral("+7,5"));
    QTest::keyClick(display, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(shown(calc), 20);
}

// The edit gives up 30 of its 100 pixels to the button. The button starts at 10 + 70 + 2 = 82 and
// is one pixel taller than the requested 21, so its right end lies two pixels beyond the requested
// width.
TEST_F(CalculatorTest, CalculatorButtonSitsAtTheEditsRightEnd)
{
    QWidget window;
    PBCALCSLE edit(&window, 1, {10, 20}, {100, 21});
    ASSERT_NE(edit.OBUTTON, nullptr);
    EXPECT_EQ(edit.width(), 70);
    EXPECT_EQ(edit.OBUTTON->geometry(), QRect(82, 20, 30, 22));
    EXPECT_EQ(qobject_cast<CALCPB*>(edit.OBUTTON.data())->HBITMAPUP.size(), QSize(30, 20));
}

}  // namespace
}  // namespace velm::test
