#pragma once
// POPUPCALC: the modal pocket calculator a numeric edit opens. It starts with the edit's
// text, calculates with its keys or the keyboard, and SAVE/EXIT hands the display text back
// in SEXPORT; QUIT, Escape and the close box leave SEXPORT empty.
//
// Numbers are shown with D decimals (DECIMALS), which the magnitude of each shown value and
// the decimals of each read text adjust; trailing "00" are trimmed to one zero.
// Decision: the calculator keeps its number format (D, fixed and scientific modes) to
// itself; nothing process-wide changes.
//
// CALCSINGLELINEEDIT is the display: digits, "." (also typed as ",", the German keypad's
// decimal key) and Backspace go in at the caret (a new
// entry first clears the display), "+", "-", "*", "/" and "=" (and Enter) act like their
// keys, Escape quits, anything else typed is dropped.

#include <QLineEdit>
#include <string>
#include <string_view>

#include "platform/gui/method_target.h"
#include "platform/gui/resource_dialog.h"

class QLabel;

namespace velm::controls {

class POPUPCALC;

class CALCSINGLELINEEDIT : public QLineEdit {
    Q_OBJECT
public:
    CALCSINGLELINEEDIT(POPUPCALC& calculator, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    POPUPCALC& calculator_;
};

class POPUPCALC : public gui::ResourceDialog {
    Q_OBJECT
public:
    POPUPCALC(QWidget* owner, std::string_view startValue = {});

    std::string SEXPORT;

    // The calculation step with an operator ("+", "-", "*", "/", "^", "%", "=", "S" square
    // root, "I" reciprocal; empty: only the focus and caret move).
    void DOOPERATION(std::string_view op = {});
    std::string FLOATTOSTRING(double value);
    double STRINGTOFLOAT(std::string_view text);
    double MYDIV(double x, double y);
    void AUTOCLEAR();
    // The user changed the display: stray points and leading zeros are cleaned up.
    void EDITCHANGE();

    // The keys.
    void B0() { numberKey('0'); }
    void B1() { numberKey('1'); }
    void B2() { numberKey('2'); }
    void B3() { numberKey('3'); }
    void B4() { numberKey('4'); }
    void B5() { numberKey('5'); }
    void B6() { numberKey('6'); }
    void B7() { numberKey('7'); }
    void B8() { numberKey('8'); }
    void B9() { numberKey('9'); }
    void BDOT() { numberKey('.'); }
    void BPLUS() { DOOPERATION("+"); }
    void BMINUS() { DOOPERATION("-"); }
    void BTIMES() { DOOPERATION("*"); }
    void BDIVIDE() { DOOPERATION("/"); }
    void BEQUALS() { DOOPERATION("="); }
    void BPOWER() { DOOPERATION("^"); }
    void BPERCENT() { DOOPERATION("%"); }
    void BSQUAREROOT() { DOOPERATION("S"); }
    void BINVERT() { DOOPERATION("I"); }
    void BPLUSMINUS();
    void BCLEARENTRY();
    void BCLEAR();
    void BMEMRECALL();
    void BMEMPLUS()
    {
        memory([](double m, double v) { return m + v; });
    }
    void BMEMMINUS()
    {
        memory([](double m, double v) { return m - v; });
    }
    void BMEMTIMES()
    {
        memory([](double m, double v) { return m * v; });
    }
    void BMEMCLEAR();
    void SAVEEXITBUTTON();
    void QUITBUTTON();

    std::string displayText() const;
    std::string memoryText() const;
    bool inError() const { return error_; }
    int DECIMALS() const { return decimals_; }

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

private:
    void POSTINIT(std::string_view startValue);
    void numberKey(char key);
    void memory(double (*combine)(double, double));
    void setDisplay(const std::string& text);
    double pendingOperation();

    CALCSINGLELINEEDIT* display_ = nullptr;
    QLabel* memoryLabel_ = nullptr;
    double operand1_ = 0, operand2_ = 0, result_ = 0, memory_ = 0;
    std::string pendingOp_ = "+";
    int operandState_ = 1;
    bool entryStarted_ = false;
    bool error_ = false;
    int decimals_ = 2;
};

}  // namespace velm::controls
