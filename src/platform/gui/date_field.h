#pragma once
// The date picker of the dialogs: a date edit with its calendar button that also takes a
// date typed from the keyboard, as office users enter dates.
//
// The first digit typed starts a new entry that replaces the date shown (Backspace or
// Delete edit the shown text instead); the entry is a plain text of digits and dots until
// it is taken: on Enter, Tab, a click elsewhere, a shortcut key or the calendar. It is taken
// in the usual forms ("15.05.2027", "15.5.27", "15052027", "150527"); an impossible day
// such as 31.02.2010 or a text that is no date is refused with a message, a date outside the
// field's range with one that names the range, and the focus stays in the field with the
// text kept for correction. Escape drops the entry and shows
// the date as before. Leaving the field for a button that ends the dialog without storing
// ("Abbruch") checks nothing: the dialog ends and the entry is dropped with it. Selecting,
// moving and editing keys (Ctrl+A among them) work on the pending text as in any edit.
// Tab leaves the field for the next control of the form rather than stepping through day,
// month and year. A digit typed into a full entry (after Home or an arrow key) takes the
// place of the one at the caret, or beeps where it has none.
//
// Alt+Down and F4 open the calendar, as a click on its arrow does (a pending entry is taken
// first). The arrow keys move its day (the field shows it), Enter takes it; Escape closes the
// calendar alone and leaves the date as it was before the calendar opened. A year typed into
// the calendar's year edit that lies outside the field's range is named with the range, and
// the edit goes back to the year shown.
//
// A date kept as text in a table may hold what the field cannot show as a date (another
// program wrote "03.04.1985" where "1985-04-03" belongs). The field then shows that text as
// it is stored, in place of a date, and keeps it as its value until the user enters a date
// or empties the field, steps the date or picks a day in the calendar; a form saves the kept
// text unchanged.

#include "platform/runtime/date.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <optional>
#include <string>
#include <string_view>

namespace velm::gui {

inline constexpr const char* kInvalidDateText =
    "Das eingegebene Datum ist ung\xFCltig.\r\nBitte geben Sie ein g\xFCltiges Datum ein, "
    "z.B. 15.05.2027, 15.5.27 oder 15052027.";
inline constexpr const char* kInvalidDateCaption = "Datum";

// A well-formed date, or a year typed into the calendar, outside the dates the field takes:
// the text names the range ("vom 15.09.1752 bis 31.12.9999", "von 1752 bis 9999").
std::string outOfRangeDateText(const QDate& first, const QDate& last);
std::string outOfRangeYearText(int year, const QDate& first, const QDate& last);

// The date of a typed text: day, month and year separated by dots (day and month of one or
// two digits, the year of two or four), or six or eight digits without separators. Two-digit
// years follow the run time's epoch. nullopt for any other text and for a day the calendar
// does not have.
std::optional<rt::Date> typedDate(std::string_view text);

class DateField;

// Types a digit or a dot into a date entry of at most ten characters: inserted while the entry
// is shorter or a selection is typed over; in a full entry the character takes the place of the
// one at the caret (a digit passing over a dot), and where it has none it is refused with the
// warning sound.
void typeIntoDateEntry(QLineEdit& edit, QChar c);

// Takes the pending entries of the window's date fields, as a button of the window does
// before it acts. False, after the message, when an entry is no date: the focus goes to its
// field, and the button's action must not run.
bool takePendingDates(const QWidget* window);

class DateField : public QDateEdit {
    Q_OBJECT

public:
    explicit DateField(QWidget* parent = nullptr);

    // Whether a typed entry is pending (shown, not yet taken as the date).
    bool isTyping() const { return typing_; }

    // Takes a pending entry as the date. False, after the message, when it is no date; the
    // entry then stays for correction. A form that reads the field as it loses the focus
    // calls this first; the message is shown once for one attempt (all asks of one turn of
    // the event loop), and anew for every later one.
    bool commitTyping();

    // Shows the stored value (Windows-1252, trimmed for the display) in place of a date and
    // keeps it as the field's value, as described above.
    void keepStoredText(std::string_view stored);
    // The stored value the field keeps, while it shows it.
    const std::optional<std::string>& keptText() const { return kept_; }
    // Lets a kept value go: the field shows its date (or its empty date) again.
    void forgetKeptText();

    void stepBy(int steps) override;

    // Whether the key is a shortcut the field refused for its pending entry (after its
    // message): its key press is the field's own to drop.
    bool awaitsRefusedKey(const QKeyEvent& key) const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    bool takeEntry();  // commitTyping for a key or click in the field: a refusal is told anew
    void typeAtCaret(QChar c);
    void showCalendar();
    void calendarOpened();
    void beginTyping(bool clear);
    void endTyping();
    void cancelTyping();
    void refuse(const std::string& text = kInvalidDateText);
    // The first and the last date the field takes (its empty date aside).
    QDate firstDate() const;
    void forwardToEdit(QKeyEvent* event);

    // The text the field shows for its empty date (at its lowest date); blank when it has none.
    QString emptyDateText() const { return kept_ ? ownSpecialText_ : specialValueText(); }

    bool typing_ = false;
    bool refusalShown_ = false;
    std::optional<std::string> kept_;  // the stored value shown in place of a date
    QString ownSpecialText_;           // the field's own empty-date text while a value is kept
    QDate dateBeforeCalendar_;        // the date the open calendar opened on
    std::optional<std::string> keptBeforeCalendar_;  // the kept text it opened on
    QPointer<QWidget> watchedPopup_;  // the calendar's pop-up window, for its Escape
    QPointer<QWidget> watchedYearEdit_;  // the calendar's year edit, for a year out of range
    // A shortcut key refused for a pending entry that is no date; its key press follows.
    std::optional<QKeyCombination> refusedShortcut_;
};

}  // namespace velm::gui
