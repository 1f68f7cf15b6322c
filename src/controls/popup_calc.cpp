/*
 * Runs a modal pocket calculator whose whole state hangs on one display text. Keyboard input and
 * key methods either edit that text or end in DOOPERATION, which reads the text back as a number,
 * applies the waiting operator and writes the result through FLOATTOSTRING. Two flags steer this:
 * operandState_ tells whether an operator is waiting for its second operand, and entryStarted_
 * whether the next character adds to the display or replaces it. A division by zero sets error_,
 * which blocks further operators until AUTOCLEAR or POSTINIT resets it. The caller reads SEXPORT
 * after the dialog has closed.
 */
#include "controls/popup_calc.h"

#include <QKeyEvent>
#include <QLabel>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/gui/text.h"

namespace velm::controls {

namespace {

using gui::ControlKind;
using gui::ControlSpec;

constexpr gui::FontSpec kKeyFont{"Times New Roman", 10, true, false};
constexpr gui::FontSpec kDisplayFont{"MS Sans Serif", 10, false, false};
// The POPUPCALC constructor looks these two controls up by id, so the constants and their rows in
// kCalcControls must stay in step.
constexpr int kDisplayId = 100;
constexpr int kMemoryId = 131;

// The defaults suit the operator keys, which pass only id, name, caption and position; digit keys
// add the Flat style, and the two upper rows a height of 12.
constexpr ControlSpec key(int id, std::string_view name, std::string_view caption, int x, int y, int w = 20,
                          int h = 18, std::uint32_t style = 0)
{
    return {.id = id,
            .kind = ControlKind::PushButton,
            .name = name,
            .caption = caption,
            .x = x,
            .y = y,
            .width = w,
            .height = h,
            .font = kKeyFont,
            .style = style};
}

// The dialog "PopUpCalc" (dialog units).
// clang-format off
const ControlSpec kCalcControls[] = {
    {.id = kDisplayId, .kind = ControlKind::Custom, .name = "DISPLAYZ", .x = 6, .y = 6, .width = 126,
     .height = 17, .font = kDisplayFont},
    {.id = 101, .kind = ControlKind::PushButton, .name = "SAVEEXITBUTTON", .caption = "SAVE/EXIT", .x = 80,
     .y = 177, .width = 53, .height = 18},
    {.id = 102, .kind = ControlKind::PushButton, .name = "QUITBUTTON", .caption = "QUIT", .x = 6, .y = 177,
     .width = 53, .height = 18},
    key(103, "B7", "7", 6, 80, 20, 18, gui::style::Flat),
    key(104, "B8", "8", 33, 80, 20, 18, gui::style::Flat),
    key(105, "B9", "9", 60, 80, 20, 18, gui::style::Flat),
    key(106, "B4", "4", 6, 104, 20, 18, gui::style::Flat),
    key(107, "B5", "5", 33, 104, 20, 18, gui::style::Flat),
    key(108, "B6", "6", 60, 103, 20, 18, gui::style::Flat),
    key(109, "B1", "1", 6, 129, 20, 18, gui::style::Flat),
    key(110, "B2", "2", 33, 129, 20, 18, gui::style::Flat),
    key(111, "B3", "3", 60, 129, 20, 18, gui::style::Flat),
    key(112, "B0", "0", 6, 153, 46, 18, gui::style::Flat),
    key(113, "BDOT", ".", 60, 153, 20, 18, gui::style::Flat),
    key(114, "BPOWER", "^", 6, 61, 20, 12),
    key(115, "BPERCENT", "%", 33, 61, 20, 12),
    key(116, "BPLUSMINUS", "+/-", 60, 61, 20, 12),
    key(117, "BSQUAREROOT", "Sq", 86, 61, 20, 12),
    key(118, "BINVERT", "1/x", 113, 61, 20, 12),
    key(119, "BTIMES", "x", 86, 80),
    key(120, "BDIVIDE", "/", 86, 104),
    key(121, "BMINUS", "-", 86, 129),
    key(122, "BPLUS", "+", 86, 153),
    key(123, "BMEMRECALL", "MR", 6, 43, 20, 12),
    key(124, "BMEMPLUS", "M+", 33, 43, 20, 12),
    key(125, "BMEMMINUS", "M-", 60, 43, 20, 12),
    key(126, "BMEMTIMES", "Mx", 86, 43, 20, 12),
    key(127, "BMEMCLEAR", "MC", 113, 43, 20, 12),
    key(128, "BCLEARENTRY", "CE", 113, 80),
    key(129, "BCLEAR", "C", 113, 104),
    key(130, "BEQUALS", "=", 113, 129, 20, 43),
    {.id = kMemoryId, .kind = ControlKind::FixedText, .name = "MEMTEXT", .caption = "Memory Content", .x = 40,
     .y = 28, .width = 94, .height = 10, .style = gui::style::RightAligned},
};
// clang-format on

const gui::DialogSpec kCalcDialog{.name = "POPUPCALC",
                                  .caption = "Calculator",
                                  .x = 54,
                                  .y = 34,
                                  .width = 138,
                                  .height = 201,
                                  .background = gui::Rgb{190, 220, 190},
                                  .controls = kCalcControls};

// Each push button in kCalcControls has an entry here under exactly its control name, so a button
// that is added or renamed must be changed in both places. The table is built on the first call
// and shared by callMethod and hasMethod.
const gui::MethodTable<POPUPCALC>& methods()
{
    static const gui::MethodTable<POPUPCALC> table{
        {"B0", &POPUPCALC::B0},
        {"B1", &POPUPCALC::B1},
        {"B2", &POPUPCALC::B2},
        {"B3", &POPUPCALC::B3},
        {"B4", &POPUPCALC::B4},
        {"B5", &POPUPCALC::B5},
        {"B6", &POPUPCALC::B6},
        {"B7", &POPUPCALC::B7},
        {"B8", &POPUPCALC::B8},
        {"B9", &POPUPCALC::B9},
        {"BDOT", &POPUPCALC::BDOT},
        {"BPLUS", &POPUPCALC::BPLUS},
        {"BMINUS", &POPUPCALC::BMINUS},
        {"BTIMES", &POPUPCALC::BTIMES},
        {"BDIVIDE", &POPUPCALC::BDIVIDE},
        {"BEQUALS", &POPUPCALC::BEQUALS},
        {"BPOWER", &POPUPCALC::BPOWER},
        {"BPERCENT", &POPUPCALC::BPERCENT},
        {"BSQUAREROOT", &POPUPCALC::BSQUAREROOT},
        {"BINVERT", &POPUPCALC::BINVERT},
        {"BPLUSMINUS", &POPUPCALC::BPLUSMINUS},
        {"BCLEARENTRY", &POPUPCALC::BCLEARENTRY},
        {"BCLEAR", &POPUPCALC::BCLEAR},
        {"BMEMRECALL", &POPUPCALC::BMEMRECALL},
        {"BMEMPLUS", &POPUPCALC::BMEMPLUS},
        {"BMEMMINUS", &POPUPCALC::BMEMMINUS},
        {"BMEMTIMES", &POPUPCALC::BMEMTIMES},
        {"BMEMCLEAR", &POPUPCALC::BMEMCLEAR},
        {"SAVEEXITBUTTON", &POPUPCALC::SAVEEXITBUTTON},
        {"QUITBUTTON", &POPUPCALC::QUITBUTTON},
    };
    return table;
}

// The run time's reading of a number: blanks skipped, a sign, digits and one point.
double valueOf(std::string_view text)
{
    // Collects the longest numeric start of the text and stops at the first character that does
    // not fit: "  -12.5x" gives "-12.5", and a second point ends the number.
    std::string number;
    for (char c : text) {
        // Blanks are skipped only in front of the number, which lets the padded start display and
        // the padded memory text be read back.
        if (c == ' ' && number.empty())
            continue;
        if ((c == '-' || c == '+') && number.empty())
            number += c;
        else if ((c >= '0' && c <= '9') || (c == '.' && number.find('.') == std::string::npos))
            number += c;
        else
            break;
    }
    // With nothing collected, as for an empty display, strtod gets an empty string and returns 0.
    return std::strtod(number.c_str(), nullptr);
}

}  // namespace

CALCSINGLELINEEDIT::CALCSINGLELINEEDIT(POPUPCALC& calculator, QWidget* parent)
    : QLineEdit(parent), calculator_(calculator)
{
    setAlignment(Qt::AlignRight);
}

void CALCSINGLELINEEDIT::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        calculator_.DOOPERATION("=");
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        calculator_.QUITBUTTON();
        return;
    }
    const QString typed = event->text();
    // Keys that carry no text, such as the arrows, keep the line edit's own handling and do not
    // start a new entry.
    if (typed.isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar c = typed.front();
    if (c == u',') {
        // The German keypad's decimal key types ",": it is the calculator's decimal point.
        QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, event->modifiers(), QStringLiteral("."));
        // AUTOCLEAR has to run before the line edit inserts the character; afterwards it would
        // wipe the character just typed.
        calculator_.AUTOCLEAR();
        QLineEdit::keyPressEvent(&point);
    } else if (c == u'\b' || c.isDigit() || c == u'.') {
        // Backspace takes this path too, so on a finished result it empties the whole display
        // instead of removing one digit.
        calculator_.AUTOCLEAR();
        QLineEdit::keyPressEvent(event);
    } else if (QStringLiteral("+*-/=").contains(c)) {
        // The characters let through are all ASCII, so the Latin-1 conversion loses nothing.
        calculator_.DOOPERATION(std::string(1, static_cast<char>(c.toLatin1())));
    }
    // anything else typed is dropped
}

POPUPCALC::POPUPCALC(QWidget* owner, std::string_view startValue)
    : ResourceDialog(kCalcDialog, owner, gui::DialogMode::Modal)
{
    // The dialog table only reserves the place: the real edit takes over geometry and font of the
    // DISPLAYZ control, which is then hidden.
    QWidget* place = controlById(kDisplayId);
    display_ = new CALCSINGLELINEEDIT(*this, this);
    display_->setGeometry(place->geometry());
    display_->setFont(place->font());
    place->hide();
    // textEdited fires for user edits but not for setText, so the corrections EDITCHANGE writes
    // back do not call it again.
    connect(display_, &QLineEdit::textEdited, this, [this] { EDITCHANGE(); });
    memoryLabel_ = qobject_cast<QLabel*>(controlById(kMemoryId));
    // Must come last, because POSTINIT writes to display_ and memoryLabel_.
    POSTINIT(startValue);
}

bool POPUPCALC::callMethod(std::string_view name)
{
    return methods().call(*this, name);
}

bool POPUPCALC::hasMethod(std::string_view name) const
{
    return methods().has(name);
}

// Serves both the constructor and the C key. BCLEAR passes an empty start value, so C also drops
// the memory and does not bring back the text the dialog was opened with.
void POPUPCALC::POSTINIT(std::string_view startValue)
{
    operand1_ = operand2_ = result_ = 0;
    decimals_ = 2;
    setDisplay("           0.00");
    pendingOp_ = "+";
    memory_ = 0;
    if (memoryLabel_)
        memoryLabel_->clear();
    entryStarted_ = false;
    operandState_ = 1;
    display_->setFocus();
    SEXPORT.clear();
    error_ = false;
    // A blank start value leaves the zero display. Otherwise the text is converted and
    // reformatted, "12.5" becoming "12.50"; this needs decimals_ and error_ already reset, since
    // both conversions use them. entryStarted_ stays false, so the first digit replaces the start
    // value.
    if (startValue.find_first_not_of(' ') != std::string_view::npos)
        setDisplay(FLOATTOSTRING(STRINGTOFLOAT(startValue)));
}

std::string POPUPCALC::displayText() const
{
    return gui::fromQt(display_->text());
}

std::string POPUPCALC::memoryText() const
{
    return memoryLabel_ ? gui::fromQt(memoryLabel_->text()) : std::string();
}

void POPUPCALC::setDisplay(const std::string& text)
{
    display_->setText(gui::toQt(text));
}

// Acts once per entry: later characters find entryStarted_ set and leave the text alone. Clearing
// error_ here is what lets the user carry on after "Error" by simply typing a digit.
void POPUPCALC::AUTOCLEAR()
{
    if (entryStarted_)
        return;
    setDisplay("");
    entryStarted_ = true;
    error_ = false;
}

// Appends at the end wherever the caret stands; the DOOPERATION call without an operator then
// returns the focus to the display and the caret to its end.
void POPUPCALC::numberKey(char key)
{
    AUTOCLEAR();
    setDisplay(displayText() + key);
    DOOPERATION();
}

// The 0 returned for a zero divisor is only a placeholder: error_ makes the following
// FLOATTOSTRING produce "Error" instead.
double POPUPCALC::MYDIV(double x, double y)
{
    if (y == 0) {
        error_ = true;
        return 0;
    }
    return x / y;
}

double POPUPCALC::pendingOperation()
{
    // Reached when "%" was the first operator: 200 % 15 = gives 15 * (200 / 100) = 30.
    if (pendingOp_ == "%")
        return operand2_ * (operand1_ / 100);
    if (pendingOp_ == "^")
        return std::pow(operand1_, operand2_);
    if (pendingOp_ == "+")
        return operand1_ + operand2_;
    if (pendingOp_ == "/")
        return MYDIV(operand1_, operand2_);
    if (pendingOp_ == "-")
        return operand1_ - operand2_;
    if (pendingOp_ == "*")
        return operand1_ * operand2_;
    return result_;
}

// Chooses the step from op and operandState_. An operator that fits no branch, such as "=" with no
// operation waiting, changes nothing but focus and caret.
void POPUPCALC::DOOPERATION(std::string_view op)
{
    auto show = [this](double value) { setDisplay(FLOATTOSTRING(value)); };
    auto shown = [this] { return STRINGTOFLOAT(displayText()); };
    // The length test matters because find looks for substrings: an empty op or "+/-" would
    // otherwise match as well.
    const bool twoOperands = op.size() == 1 && std::string_view("^%*+/-").find(op) != std::string_view::npos;
    if (!error_ && !op.empty()) {
        if (op == "S" || op == "I") {
            // Root and reciprocal work at once on the shown number and keep the waiting operation:
            // 9 + 16 Sq = takes the root 4 as second operand and gives 13. The state is saved
            // because FLOATTOSTRING sets it to 1 on an error.
            const int state = operandState_;
            double& operand = state == 1 ? operand1_ : operand2_;
            operand = shown();
            result_ = op == "S" ? std::sqrt(operand) : MYDIV(1.0, operand);
            show(result_);
            entryStarted_ = false;
            operandState_ = state;
        } else if (twoOperands && operandState_ == 1) {
            operandState_ = 2;
            entryStarted_ = false;
            pendingOp_ = std::string(op);
            operand1_ = shown();
        } else if (op == "=" && operandState_ == 2) {
            operand2_ = shown();
            result_ = pendingOperation();
            show(result_);
            entryStarted_ = false;
            operandState_ = 1;
        } else if (op.size() == 1 && std::string_view("+/-*").find(op) != std::string_view::npos &&
                   operandState_ == 2) {
            // Chained operators work strictly left to right: 2 + 3 * 4 = gives 20. The waiting
            // operation must be computed before pendingOp_ is overwritten with the new one.
            operand2_ = shown();
            result_ = pendingOperation();
            show(result_);
            entryStarted_ = false;
            operandState_ = 2;
            // Carries the unrounded result on, whereas an operator pressed after "=" rereads the
            // display. From a fresh start 10 / 3 * 3 = gives 10, but 10 / 3 = shows 3.33, and * 3
            // = then gives 9.99.
            operand1_ = result_;
            pendingOp_ = std::string(op);
        } else if (op == "%" && operandState_ == 2) {
            // As second operator, "%" turns the shown number into that percentage of the first
            // operand and finishes the calculation: 200 + 15 % adds 30 and gives 230.
            operand2_ = shown() * operand1_ / 100;
            result_ = pendingOperation();
            show(result_);
            entryStarted_ = false;
            operandState_ = 1;
        }
    }
    display_->setFocus();
    display_->setCursorPosition(static_cast<int>(display_->text().size()));
}

// Formatting also changes state: decimals_ is adjusted to the value and stays so for later
// numbers.
std::string POPUPCALC::FLOATTOSTRING(double value)
{
    struct Row {
        bool small;  // |v| below the limit, else above it
        double limit;
        int decimals;
    };
    static constexpr Row kRows[] = {
        {true, 0.000001, 7},   {true, 0.00001, 6},   {true, 0.0001, 5},   {true, 0.001, 4},
        {true, 0.01, 3},       {true, 0.1, 2},       {true, 1, 1},        {false, 1000000000, 0},
        {false, 100000000, 1}, {false, 10000000, 2}, {false, 1000000, 3}, {false, 100000, 4},
        {false, 10000, 5},
    };
    const double magnitude = std::fabs(value);
    bool adjusted = false;
    // The first matching row wins, so within each group the most extreme limit must come first.
    // With decimals_ at 2, 0.004 matches the 0.01 row and is shown with 3 decimals.
    for (const Row& row : kRows) {
        if (row.small ? (magnitude < row.limit && decimals_ < row.decimals)
                      : (magnitude > row.limit && decimals_ > row.decimals)) {
            decimals_ = row.decimals;
            adjusted = true;
            break;
        }
    }
    // Gives larger values room for their fraction, which the trimming below takes back: 1234.5
    // becomes "1234.500000", then "1234.50", leaving decimals_ at 2.
    if (!adjusted && magnitude > 1000 && decimals_ < 6)
        decimals_ = 6;
    if (error_) {
        entryStarted_ = false;
        operandState_ = 1;
        return "Error";
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals_, value);
    std::string text = buffer;
    const std::size_t point = text.find('.');
    // Without this test the zeros of a whole number such as "100" would be trimmed away.
    if (point != std::string::npos) {
        while (text.size() >= 2 && text.ends_with("00")) {
            text.pop_back();
            decimals_ = static_cast<int>(text.size() - point - 1);
        }
    }
    return text;
}

// Reading can raise decimals_ but not lower it: "1.2345" lifts it from 2 to 4, so a following
// result keeps the precision that was entered.
double POPUPCALC::STRINGTOFLOAT(std::string_view text)
{
    if (error_)
        return 0.0;
    const std::size_t point = text.find('.');
    if (point != std::string_view::npos) {
        const int decimals = static_cast<int>(text.size() - (point + 1));
        if (decimals > decimals_)
            decimals_ = decimals;
    }
    return valueOf(text);
}

void POPUPCALC::EDITCHANGE()
{
    std::string text = displayText();
    if (std::count(text.begin(), text.end(), '.') > 1) {
        if (text.front() == '.') {
            text.erase(0, 1);
            setDisplay(text);
        } else {
            // With two points in the text the first one goes: "1.2." becomes "12.". The local text
            // is updated too, because the checks below work on it.
            const std::size_t point = text.find('.');
            text.erase(point, 1);
            setDisplay(text);
            display_->setCursorPosition(static_cast<int>(point + 1));
        }
    }
    if (text.starts_with(".")) {
        setDisplay("0" + text);
        DOOPERATION();
    } else if (text.starts_with("00")) {
        setDisplay(text.substr(1));
    }
}

// Flips the sign in the text, not in a number, so a half-typed entry keeps its digits and
// entryStarted_ is untouched.
void POPUPCALC::BPLUSMINUS()
{
    std::string text = displayText();
    if (text.empty())
        return;
    if (text.front() == '-')
        text.erase(0, 1);
    else
        text.insert(0, 1, '-');
    setDisplay(text);
    DOOPERATION();
}

// Operand, waiting operator and operandState_ survive, so 5 + 3 CE 4 = gives 9.
void POPUPCALC::BCLEARENTRY()
{
    setDisplay("0.0");
    entryStarted_ = false;
    display_->setFocus();
}

void POPUPCALC::BCLEAR()
{
    POSTINIT({});
}

void POPUPCALC::BMEMRECALL()
{
    if (memory_ != 0)
        setDisplay(memoryText().size() > 2 ? memoryText().substr(2) : std::string());
    // The recalled text comes from the label without its "M=", thus in the rounded form shown
    // there, not from memory_ itself.
    DOOPERATION();
}

// The three memory keys differ only in the function passed in. A memory of 0 counts as empty, so a
// combination that yields 0 clears the label as MC does.
void POPUPCALC::memory(double (*combine)(double, double))
{
    memory_ = combine(memory_, STRINGTOFLOAT(displayText()));
    if (memory_ == 0) {
        BMEMCLEAR();
        return;
    }
    // Padding and cutting to the last 15 characters pushes short numbers to the right: "1234.50"
    // ends up behind eight blanks.
    const std::string padded = std::string(10, ' ') + FLOATTOSTRING(memory_);
    if (memoryLabel_)
        memoryLabel_->setText(gui::toQt("M=" + padded.substr(padded.size() > 15 ? padded.size() - 15 : 0)));
    DOOPERATION();
}

void POPUPCALC::BMEMCLEAR()
{
    memory_ = 0;
    if (memoryLabel_)
        memoryLabel_->clear();
    DOOPERATION();
}

// Hands over the text as it stands, without finishing a waiting operation: after 5 + 3 it is "3".
// It may also be "Error", which is why RIGHTSLE::SHOWCALC checks it before filling the field.
void POPUPCALC::SAVEEXITBUTTON()
{
    SEXPORT = displayText();
    endDialog(1);
}

// SEXPORT is still empty from POSTINIT, which SHOWCALC takes as the sign to leave the field's
// value alone.
void POPUPCALC::QUITBUTTON()
{
    endDialog(0);
}

}  // namespace velm::controls
