#pragma once
// RIGHTSLE: a single-line edit whose behaviour follows the type of its field spec.
// - "N": typed keys never reach the line edit; the edit rebuilds its text from an integer
//   part and the field's decimals (PROCESSNUM), formatted right-aligned to the field width,
//   keeping the caret in place. The first key after creation or a double-click replaces the
//   whole number (replace mode). A paste or drop is taken only when the text then shows a
//   number (written in the field's format), else undone with a message.
// - "D": keypad + and - step the date by a day, a double-click, Alt+Down and F4 open the
//   calendar dialog, the commands "&Today" and "&Calendar..." set today or open the calendar.
//   The text stays a date entry, as in the program's own date fields: only digits and dots
//   are taken (a comma counts as a dot), a digit typed into a full entry takes the place of
//   the one at the caret, and leaving the edit with a text that is no date names it and
//   keeps the focus there (a date typed short, "15.5.27", is written out as "15.05.2027").
// - anything else: a plain line edit.
// While it has the focus a red frame marks it on its owner. The decimal separator is the
// program's "." (thousands ","). A numeric field opens the popup calculator (SHOWCALC) on a
// double-click, Alt+Down and F4; its context menu names no shortcut keys, since the field
// swallows them.
//
// Decisions: READONLY holds on every editing path (Backspace, Delete and "&Today" change
// nothing in a read-only edit); a text without a separator counts as "0" with the caret
// before the separator; a calculator result longer than the field is refused with a
// message and the edit keeps its text, as a digit too many typed is refused.

#include <QLineEdit>
#include <QPointer>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dbserver/field_definition.h"

namespace velm::controls {

class RIGHTSLE;

// The optional hook of the window that holds date edits: a date was set from the calendar
// or by "&Today".
class DateOwner {
public:
    virtual ~DateOwner() = default;
    virtual void DISPATCHDATE(RIGHTSLE& edit) = 0;
};

// Commands of the edits' context menus.
inline constexpr int kTodayCommand = 7754;
inline constexpr int kCalendarCommand = 7755;

class RIGHTSLE : public QLineEdit {
    Q_OBJECT
public:
    // The message a numeric key arrives as: a key going down, or a typed character.
    enum class KeyMessage { KeyDown, Char };

    RIGHTSLE(QWidget* owner, int id, QPoint origin, QSize size, std::uint32_t style = 0);
    ~RIGHTSLE() override;

    int controlId() const { return id_; }

    const std::optional<dbs::FieldSpec>& FIELDSPEC() const { return fieldSpec_; }
    void setFIELDSPEC(std::optional<dbs::FieldSpec> spec);
    char fieldType() const { return fieldSpec_ ? fieldSpec_->type : ' '; }

    // Program text (Windows-1252).
    std::string TEXTVALUE() const;
    void setTEXTVALUE(std::string_view text);
    // The bound value: the field spec's value of the text (the text itself without a spec).
    virtual dbs::FieldValue VALUE() const;
    void setVALUE(const dbs::FieldValue& value);

    bool READONLY() const { return isReadOnly(); }
    void setREADONLY(bool on) { setReadOnly(on); }
    void ENABLE();
    void DISABLE();

    bool LNEGATIVE = false;
    bool LREPLACEALL = true;
    bool LALIGNCALENDARLEFT = true;
    std::uint32_t FIRSTDAYOFTHEWEEK = 0;
    QPointer<QWidget> OBUTTON;  // the companion button of the file, date, search and calculator edits

    // The numeric editing step of one key (wParam: the key code or the character code).
    void PROCESSNUM(KeyMessage message, int wParam);
    // A text (thousands separators removed, read as a number, times the factor) in the
    // field's format.
    std::string SETFIELD(std::string_view text, double factor = 1) const;
    // Keypad + (or -): the date one day later (earlier); an invalid or empty date stays.
    void CALKEYDOWN(bool forward);
    virtual void MOUSEBUTTONDOUBLECLICK();
    void SHOWCALC();
    void SHOWCALENDAR();
    void INVALIDACTION();
    // The value as a zero-padded whole number as long as the shown text.
    std::string ZEROPAD() const;
    // A context-menu command of the edit ("&Today", "&Calendar...").
    virtual void COMMAND(int id);

    char decimalSeparator() const { return decimalSeparator_; }

    // The first weekday of the program's language: 2 Monday, 1 Sunday, 0 any other.
    static std::uint32_t localeFirstDayOfWeek();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void tellDateOwner();

private:
    void followText();
    void takeUserEdit();
    double numberOf(std::string_view text) const;
    std::string transform(double value) const;
    // Whether a formatted value fits the field's width.
    bool fitsField(const std::string& text) const;
    // Says that a value (the calculator's result, a pasted number) does not fit the field;
    // the edit keeps its text.
    void refuseWideValue(const std::string& value, std::string_view what, std::string_view caption);
    // Says that the calculator shows no number (its "Error"); the edit keeps its text.
    void refuseCalculatorText(const std::string& shown);
    // A date field's typed character: digits and dots go into the entry, anything else is
    // refused with the warning sound.
    void typeDateCharacter(const QString& typed);
    // Leaving a date field: a date typed short is written out, a text that is no date is
    // named and the focus comes back.
    void checkDateOnLeaving();

    int id_;
    std::optional<dbs::FieldSpec> fieldSpec_;
    char decimalSeparator_ = '.';
    char thousandsSeparator_ = ',';
    QPointer<QWidget> focusFrame_;
    QString shown_;   // the text the edit holds
    QString before_;  // the text before the last change
    bool dateRefused_ = false;  // the message on a wrong date is up
};

}  // namespace velm::controls
