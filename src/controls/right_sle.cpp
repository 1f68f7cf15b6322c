#include "controls/right_sle.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "controls/calendar_dialog.h"
#include "controls/owner_draw.h"
#include "controls/popup_calc.h"
#include "data/typed_number.h"
#include "platform/gui/date_field.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "toolkit/edit_owner.h"
#include "toolkit/focus_frame_button.h"
#include "toolkit/message_boxes.h"

namespace velm::controls {

namespace {

// 1-based position of a character in a text, 0 when it has none.
std::size_t at(std::string_view text, char c)
{
    const std::size_t found = text.find(c);
    return found == std::string_view::npos ? 0 : found + 1;
}

// The characters after the 1-based position (all of them for position 0).
std::string after(const std::string& text, std::size_t position)
{
    return position >= text.size() ? std::string() : text.substr(position);
}

std::string first(const std::string& text, std::size_t count)
{
    return text.substr(0, std::min(count, text.size()));
}

std::string ltrim(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

constexpr int VK_BACK = 8, VK_TAB = 9, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_RIGHT = 0x27,
              VK_DELETE = 0x2E;

bool isNavigation(int code)
{
    return code == VK_END || code == VK_HOME || code == VK_LEFT || code == VK_RIGHT || code == VK_TAB;
}

// Alt+Down and F4 open what a double-click opens (the calendar, the calculator, the file
// dialog), as they open a drop-down list.
bool opensPopup(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Down && mods == Qt::AltModifier) ||
           (event->key() == Qt::Key_F4 && mods == Qt::NoModifier);
}

// The characters a date entry holds: digits, dots and the blanks of the empty date.
const QRegularExpression& dateEntryPattern()
{
    static const QRegularExpression pattern(QStringLiteral("[0-9. ]{0,10}"));
    return pattern;
}

}  // namespace

RIGHTSLE::RIGHTSLE(QWidget* owner, int id, QPoint origin, QSize size, std::uint32_t style)
    : QLineEdit(owner), id_(id)
{
    (void)style;
    placeControl(*this, origin, size);
    FIRSTDAYOFTHEWEEK = localeFirstDayOfWeek();
    shown_ = text();
    connect(this, &QLineEdit::textChanged, this, [this] { followText(); });
    connect(this, &QLineEdit::textEdited, this, [this] { takeUserEdit(); });
}

void RIGHTSLE::followText()
{
    if (text() == shown_)
        return;
    before_ = shown_;
    shown_ = text();
}

void RIGHTSLE::takeUserEdit()
{
    // A numeric field builds its text key by key (PROCESSNUM); an edit that reaches the line
    // edit otherwise (a paste, a drop, a cut from the context menu) is taken only when the
    // whole text then shows a number in the field's format, and is written in that format.
    // Anything else is undone with a message: no number is made of the rest of the text.
    followText();
    if (fieldType() != 'N')
        return;
    // "12,5" and "12.5" are both twelve and a half, as in the amount fields of the programs;
    // with both separators the last is the decimal one ("1,234.50", "1.234,50").
    const data::NumberFormat format{.decimals = std::max(0, fieldSpec_->decimals), .thousands = true};
    const std::string typed = TEXTVALUE();
    if (const std::optional<rt::Decimal> number = data::readTypedNumber(typed, format)) {
        const std::string text = SETFIELD(number->toString());
        if (fitsField(text)) {
            setTEXTVALUE(text);
            setModified(true);
            return;
        }
        // Wider than the field: refused as a digit too many typed is.
        setText(before_);
        refuseWideValue(text, "Der eingef\xFCgte Wert", "Einf\xFCgen");
        return;
    }
    const QString previous = before_;
    setText(previous);
    toolkit::STOPBOX("In diesem Zahlenfeld st\xFCnde \"" + rt::AllTrim(typed) +
                     "\": das ist keine Zahl. Der eingef\xFCgte Text wurde nicht \xFC" "bernommen.");
}

RIGHTSLE::~RIGHTSLE()
{
    delete focusFrame_;
}

void RIGHTSLE::setFIELDSPEC(std::optional<dbs::FieldSpec> spec)
{
    fieldSpec_ = std::move(spec);
    // A date field takes what a date entry holds, typed or pasted.
    delete validator();
    if (fieldType() == 'D')
        setValidator(new QRegularExpressionValidator(dateEntryPattern(), this));
}

std::uint32_t RIGHTSLE::localeFirstDayOfWeek()
{
    switch (QLocale().firstDayOfWeek()) {
    case Qt::Monday: return 2;
    case Qt::Sunday: return 1;
    default: return 0;
    }
}

std::string RIGHTSLE::TEXTVALUE() const
{
    return gui::fromQt(text());
}

void RIGHTSLE::setTEXTVALUE(std::string_view text)
{
    setText(gui::toQt(text));
}

dbs::FieldValue RIGHTSLE::VALUE() const
{
    if (!fieldSpec_)
        return TEXTVALUE();
    if (fieldSpec_->type == 'N')
        return numberOf(TEXTVALUE());
    return fieldSpec_->valueOfText(TEXTVALUE());
}

void RIGHTSLE::setVALUE(const dbs::FieldValue& value)
{
    if (fieldSpec_ && fieldSpec_->type == 'N')
        setTEXTVALUE(transform(dbs::asNumber(value)));
    else if (fieldSpec_)
        setTEXTVALUE(fieldSpec_->textOfValue(value));
    else if (const double* number = std::get_if<double>(&value))
        setTEXTVALUE(std::to_string(static_cast<long long>(*number)));
    else
        setTEXTVALUE(dbs::asText(value));
}

void RIGHTSLE::ENABLE()
{
    setReadOnly(false);
    setEnabled(true);
}

void RIGHTSLE::DISABLE()
{
    setReadOnly(true);
    setEnabled(false);
}

double RIGHTSLE::numberOf(std::string_view text) const
{
    // The run time's reading of a number: blanks skipped, a sign, digits and one decimal
    // separator, as far as the text is a number.
    std::string number;
    bool seenDigit = false, seenSeparator = false;
    for (char c : text) {
        if (c == ' ' || c == thousandsSeparator_)
            continue;
        if ((c == '-' || c == '+') && number.empty()) {
            number += c;
        } else if (c >= '0' && c <= '9') {
            number += c;
            seenDigit = true;
        } else if (c == decimalSeparator_ && !seenSeparator) {
            number += '.';
            seenSeparator = true;
        } else {
            break;
        }
    }
    return seenDigit ? std::strtod(number.c_str(), nullptr) : 0.0;
}

std::string RIGHTSLE::transform(double value) const
{
    const int decimals = fieldSpec_ ? fieldSpec_->decimals : 0;
    const int width = fieldSpec_ ? fieldSpec_->length : 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
    std::string text = buffer;
    if (decimalSeparator_ != '.')
        std::replace(text.begin(), text.end(), '.', decimalSeparator_);
    return text;
}

std::string RIGHTSLE::SETFIELD(std::string_view text, double factor) const
{
    std::string plain(text);
    std::erase(plain, thousandsSeparator_);
    return transform(numberOf(plain) * factor);
}

void RIGHTSLE::PROCESSNUM(KeyMessage message, int wParam)
{
    const char c = static_cast<char>(wParam);
    const char sep = decimalSeparator_;
    const std::size_t dec = fieldSpec_ ? static_cast<std::size_t>(std::max(0, fieldSpec_->decimals)) : 0;
    const std::string shown = TEXTVALUE();
    const std::size_t length = shown.size();
    std::size_t start = static_cast<std::size_t>(hasSelectedText() ? selectionStart() : cursorPosition());
    const std::size_t finish =
        hasSelectedText() ? start + static_cast<std::size_t>(selectionLength()) : start;
    std::string text = shown;
    std::size_t pos = start;
    bool doIt = true, deleted = false;
    // A text without a separator counts as "0" with the caret before the separator.
    bool inDecimals = dec > 0 && at(text, sep) != 0 && at(text, sep) < start + 1;

    // 1. A selection.
    if (start != finish && !LREPLACEALL) {
        if (start == 0 && finish == text.size()) {
            LREPLACEALL = true;
        } else {
            text.erase(start, finish - start);
            pos = finish;
        }
        if (wParam == VK_BACK || wParam == VK_DELETE) {
            ++start;
            deleted = true;
        } else {
            deleted = message == KeyMessage::Char;
        }
    }
    // 2. Navigation ends replace mode with the caret before the separator.
    if (isNavigation(wParam) && (LREPLACEALL || start != finish)) {
        text = shown;
        LREPLACEALL = false;
        start = pos = dec > 0 ? (at(text, sep) > 0 ? at(text, sep) - 1 : 0) : finish;
    }
    // 3. Split.
    std::string integerPart, decimals;
    std::size_t fracPos = 0;
    if (dec > 0) {
        if (text.empty() || at(text, sep) == 0) {
            integerPart = "0";
            decimals = "0";
        } else {
            integerPart = text.substr(0, at(text, sep) - 1);
            decimals = text.substr(at(text, sep));
        }
        if (inDecimals)
            fracPos = start > integerPart.size() ? start - integerPart.size() : 0;
    } else {
        integerPart = text;
    }
    const std::string zeros(dec, '0');
    auto caretBeforeSeparator = [&](const std::string& t) {
        return dec == 0 ? t.size() : (at(t, sep) > 0 ? at(t, sep) - 1 : 0);
    };

    if (LREPLACEALL) {  // 4. Replace mode
        if (c == sep) {
            if (inDecimals) {
                doIt = false;  // replace mode stays on
            } else {
                inDecimals = true;
                integerPart = "0";
                decimals = zeros;
                ++pos;
            }
        } else if (c == '-') {
            LNEGATIVE = true;
            integerPart = "0";
            decimals = zeros;
        } else {
            integerPart = std::string(1, c);
            decimals = zeros;
        }
        if (doIt) {
            text = SETFIELD(integerPart + sep + decimals);
            LREPLACEALL = false;
            pos = dec == 0 ? text.size() : (inDecimals ? at(text, sep) : caretBeforeSeparator(text));
        }
    } else if ((wParam == VK_BACK || wParam == VK_DELETE) && message == KeyMessage::KeyDown) {  // 5.1
        if (!deleted) {
            if (inDecimals) {
                fracPos = fracPos > 0 ? fracPos - 1 : 0;
                if (fracPos <= 1) {
                    if (!decimals.empty())
                        decimals.erase(std::max<std::size_t>(fracPos, 1) - 1, 1);
                } else {
                    decimals =
                        first(decimals, fracPos - 1) + after(decimals, fracPos) + std::string(dec - 1, '0');
                }
                pos = pos > 0 ? pos - 1 : 0;
            } else if (start > 1) {
                integerPart = first(integerPart, start - 1) + after(integerPart, start);
            } else {
                integerPart = after(integerPart, std::max<std::size_t>(start, 1));
            }
            text = SETFIELD(integerPart + sep + first(decimals, dec));
            if (numberOf(text) == 0)
                pos = caretBeforeSeparator(text);
        }
    } else if (isNavigation(wParam) && wParam != VK_TAB) {  // 5.2
    } else if (c == '-') {                                  // 5.3
        if (text.find('-') == std::string::npos)
            text = SETFIELD("-" + integerPart + sep + first(decimals, dec));
    } else if (c == '+') {  // 5.4
        if (text.find('-') != std::string::npos)
            text = SETFIELD(integerPart + sep + first(decimals, dec), -1);
    } else if (c == sep) {  // 5.5, the separator
        if (!inDecimals && dec > 0) {
            inDecimals = true;
            ++pos;
        }
        doIt = false;
    } else if (c >= '0' && c <= '9') {
        const std::string sign = LNEGATIVE ? "-" : "";
        if (inDecimals) {
            decimals = fracPos <= 1 ? c + decimals : first(decimals, fracPos - 1) + c;
            text = SETFIELD(sign + integerPart + sep + first(decimals, dec));
            LNEGATIVE = false;
            if (!deleted)
                ++pos;
        } else {
            std::size_t s = std::max<std::size_t>(start, 1);
            if (s <= integerPart.size() && integerPart[s - 1] == ' ') {
                while (s <= integerPart.size() && integerPart[s - 1] == ' ' && s < integerPart.size())
                    ++s;
                start = s - 1;
                pos = start;
            }
            // A digit typed before the minus of a negative number (Home, then a digit) goes in
            // after the minus: the sign stays in front, the number keeps its digits.
            if (start < integerPart.size() && integerPart[start] == '-' &&
                integerPart.find_first_not_of(' ') == start) {
                ++start;
                pos = start;
            }
            std::string newText;
            if (dec > 0) {
                if (ltrim(integerPart).size() + 1 + first(decimals, dec).size() < length)
                    integerPart.insert(std::min(start, integerPart.size()), 1, c);
                else
                    INVALIDACTION();
                const std::string whole = integerPart + sep + first(decimals, dec);
                newText = whole.size() > length ? whole.substr(whole.size() - length) : whole;
            } else {
                if (ltrim(integerPart).size() < length)
                    integerPart.insert(std::min(start, integerPart.size()), 1, c);
                else
                    INVALIDACTION();
                newText = integerPart.size() > length ? integerPart.substr(integerPart.size() - length)
                                                      : integerPart;
            }
            text = SETFIELD(sign + newText);
            LNEGATIVE = false;
            setModified(true);
        }
    }
    // 6. The text, and the edit marked changed.
    setTEXTVALUE(text);
    setModified(true);
    setCursorPosition(static_cast<int>(std::min(pos, text.size())));
}

void RIGHTSLE::CALKEYDOWN(bool forward)
{
    if (fieldType() != 'D')
        return;
    const std::optional<rt::Date> date = rt::Date::fromText(TEXTVALUE());
    if (!date || date->empty())
        return;
    setTEXTVALUE(date->addDays(forward ? 1 : -1).toText());
    setModified(true);
}

void RIGHTSLE::MOUSEBUTTONDOUBLECLICK()
{
    if (READONLY())
        return;
    if (fieldType() == 'D')
        SHOWCALENDAR();
    else if (fieldType() == 'N')
        SHOWCALC();
}

void RIGHTSLE::SHOWCALC()
{
    POPUPCALC calculator(window(), TEXTVALUE());
    calculator.showModal();
    if (!calculator.SEXPORT.empty()) {
        const std::string result = rt::AllTrim(calculator.SEXPORT);
        if (!data::readTypedNumber(result, data::NumberFormat{.decimals = rt::Decimal::kMaxScale,
                                                              .thousands = false,
                                                              .decimalSeparator = '.'})) {
            // The calculator's "Error" (a division by zero, an overflow) is no number: the field
            // keeps its value rather than taking a zero nobody calculated.
            refuseCalculatorText(result);
        } else if (const std::string text = SETFIELD(result); !fitsField(text)) {
            // A result longer than the field holds is not taken, as a typed digit too many is not.
            refuseWideValue(text, "Das Ergebnis", "Rechner");
        } else {
            setTEXTVALUE(text);
        }
    }
    setFocus();
}

bool RIGHTSLE::fitsField(const std::string& text) const
{
    return !fieldSpec_ || fieldSpec_->length <= 0 || text.size() <= static_cast<std::size_t>(fieldSpec_->length);
}

void RIGHTSLE::refuseWideValue(const std::string& value, std::string_view what, std::string_view caption)
{
    const int decimals = fieldSpec_->decimals;
    gui::MessageBoxRequest box;
    box.owner = window();
    box.caption = std::string(caption);
    box.text = std::string(what) + " " + ltrim(value) + " ist l\xE4nger, als das Feld aufnimmt (" +
               std::to_string(fieldSpec_->length) + " Zeichen" +
               (decimals > 0 ? " mit " + std::to_string(decimals) + " Nachkommastellen" : std::string()) +
               ").\r\nDas Feld bleibt unver\xE4ndert.";
    box.icon = gui::MsgIcon::Warning;
    gui::showMessageBox(box);
}

void RIGHTSLE::refuseCalculatorText(const std::string& shown)
{
    gui::MessageBoxRequest box;
    box.owner = window();
    box.caption = "Rechner";
    box.text = "Der Rechner zeigt \"" + shown +
               "\", kein Ergebnis, das das Feld aufnehmen kann.\r\nDas Feld bleibt unver\xE4ndert; "
               "rechnen Sie neu (C) und \xFC" "bernehmen Sie dann das Ergebnis.";
    box.icon = gui::MsgIcon::Warning;
    gui::showMessageBox(box);
}

void RIGHTSLE::SHOWCALENDAR()
{
    DLGPECALENDAR dialog(window(), *this);
    dialog.showModal();
    if (!dialog.DSELECTED.empty()) {
        setVALUE(dialog.DSELECTED);
        tellDateOwner();
    }
    setFocus();
}

void RIGHTSLE::tellDateOwner()
{
    if (DateOwner* owner = ownerHook<DateOwner>(this))
        owner->DISPATCHDATE(*this);
}

void RIGHTSLE::INVALIDACTION()
{
    toolkit::MessageBeep(toolkit::kSimpleBeep);
}

std::string RIGHTSLE::ZEROPAD() const
{
    const long long whole = static_cast<long long>(dbs::asNumber(VALUE()));
    std::string digits = std::to_string(std::llabs(whole));
    const std::size_t width = text().size();
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return whole < 0 ? "-" + digits : digits;
}

void RIGHTSLE::COMMAND(int id)
{
    if (fieldType() != 'D')
        return;
    if (id == kCalendarCommand && !READONLY()) {
        SHOWCALENDAR();
    } else if (id == kTodayCommand && !READONLY()) {
        setVALUE(rt::today());
        tellDateOwner();
    }
}

void RIGHTSLE::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool passOn = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
                        key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (opensPopup(event)) {
        event->accept();
        MOUSEBUTTONDOUBLECLICK();
        return;
    }
    // Enter moves on to the next field as Tab does (a date typed short is written out, a
    // wrong one named, as on Tab); it never reaches a button of the window the user did not
    // choose.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        focusNextChild();
        return;
    }
    if (fieldType() == 'D') {
        const bool keypad = event->modifiers() & Qt::KeypadModifier;
        if (keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
            if (!READONLY())
                CALKEYDOWN(key == Qt::Key_Plus);
            return;
        }
        if (event->text() == QLatin1String("+") || event->text() == QLatin1String("-")) {
            const std::optional<rt::Date> date = rt::Date::fromText(TEXTVALUE());
            if (!date || date->empty())
                toolkit::MessageBeep(toolkit::kSimpleBeep);
            return;
        }
        const bool plainCharacter =
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            event->text().size() == 1 && event->text()[0].isPrint();
        if (plainCharacter && !READONLY() && !passOn) {
            typeDateCharacter(event->text());
            return;
        }
    } else if (fieldType() == 'N' && !passOn) {
        struct KeyCode {
            int key;
            int code;
        };
        static constexpr KeyCode kKeys[] = {{Qt::Key_Backspace, VK_BACK}, {Qt::Key_Delete, VK_DELETE},
                                            {Qt::Key_End, VK_END},        {Qt::Key_Home, VK_HOME},
                                            {Qt::Key_Left, VK_LEFT},      {Qt::Key_Right, VK_RIGHT}};
        for (const KeyCode& k : kKeys) {
            if (k.key != key)
                continue;
            const bool editing = k.code == VK_BACK || k.code == VK_DELETE;
            if (editing && READONLY())
                return;
            PROCESSNUM(KeyMessage::KeyDown, k.code);
            if (!editing)
                QLineEdit::keyPressEvent(event);
            return;
        }
        const QString typed = event->text();
        if (!typed.isEmpty()) {  // no character of a numeric field reaches the line edit
            const std::string character = gui::fromQt(typed);
            unsigned char c = static_cast<unsigned char>(character[0]);
            // The German keypad's decimal key and the comma key type ",": both stand for the
            // decimal separator, never for a thousands separator the field would drop.
            if (c == ',' || c == '.')
                c = static_cast<unsigned char>(decimalSeparator_);
            if (!READONLY() && c >= 0x20)
                PROCESSNUM(KeyMessage::Char, c);
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void RIGHTSLE::typeDateCharacter(const QString& typed)
{
    const QChar c = typed[0];
    if (c.isDigit() || c == u'.' || c == u',')
        gui::typeIntoDateEntry(*this, c == u',' ? QChar(u'.') : c);
    else
        toolkit::MessageBeep(toolkit::kSimpleBeep);
}

void RIGHTSLE::checkDateOnLeaving()
{
    const std::string text = TEXTVALUE();
    const std::optional<rt::Date> shown = rt::Date::fromText(text);
    if (shown && shown->empty())
        return;  // no date: the field stays empty
    if (const std::optional<rt::Date> date = gui::typedDate(text)) {
        if (date->toText() != text)
            setTEXTVALUE(date->toText());
        return;
    }
    if (std::exchange(dateRefused_, true))
        return;
    // Named after the focus has gone where it went, then the focus comes back for correction.
    QTimer::singleShot(0, this, [this] {
        gui::showMessageBox({.owner = window(),
                             .caption = gui::kInvalidDateCaption,
                             .text = gui::kInvalidDateText,
                             .icon = gui::MsgIcon::Stop,
                             .buttons = gui::MsgButtons::Ok});
        dateRefused_ = false;
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

void RIGHTSLE::contextMenuEvent(QContextMenuEvent* event)
{
    if (fieldType() != 'N')
        return QLineEdit::contextMenuEvent(event);
    // The numeric field swallows the clipboard and selection shortcuts: its menu offers the
    // commands without naming their keys.
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions())
        if (const qsizetype tab = action->text().indexOf(u'\t'); tab >= 0)
            action->setText(action->text().left(tab));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void RIGHTSLE::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (fieldType() == 'N') {
        setFocus();
        selectAll();
        LREPLACEALL = true;
        return;
    }
    if (fieldType() == 'D' && event->button() == Qt::LeftButton) {
        MOUSEBUTTONDOUBLECLICK();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

void RIGHTSLE::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (parentWidget() && !focusFrame_)
        focusFrame_ = toolkit::ZEICHNERAHMEN(parentWidget(), QColor(255, 0, 0),
                                             geometry().topLeft() - QPoint(1, 1), size() + QSize(1, 1));
}

void RIGHTSLE::focusOutEvent(QFocusEvent* event)
{
    delete focusFrame_;
    QLineEdit::focusOutEvent(event);
    // A pop-up (the calendar, a menu) and a switch to another window leave the entry as it
    // is; so does a button that ends the dialog without storing.
    const bool leaves = event->reason() != Qt::PopupFocusReason &&
                        event->reason() != Qt::ActiveWindowFocusReason &&
                        !gui::isDismissing(QApplication::focusWidget());
    if (fieldType() == 'D' && leaves && !READONLY())
        checkDateOnLeaving();
}

}  // namespace velm::controls
