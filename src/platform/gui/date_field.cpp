#include "platform/gui/date_field.h"

#include "platform/gui/dialog_buttons.h"
#include "platform/gui/message_box.h"
#include "platform/gui/sound.h"
#include "platform/gui/text.h"
#include "platform/gui/time_field.h"
#include "platform/runtime/strings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <cctype>
#include <string>
#include <utility>

namespace velm::gui {

namespace {

constexpr int kLongestEntry = 10;  // "15.05.2027"

bool allDigits(std::string_view text)
{
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return !text.empty();
}

// A modifier pressed alone (Ctrl on its way to Ctrl+A, Shift before Shift+End): it neither
// edits nor takes the entry.
bool isModifierKey(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    default: return false;
    }
}

// Keys that select, move in and edit a pending entry as text, as in any edit.
bool isEditingKey(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default:
        for (const auto standard : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                    QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo})
            if (event->matches(standard))
                return true;
        return false;
    }
}

// A digit or a separator typed without Ctrl or Alt; the comma counts as a dot.
std::optional<QChar> typedCharacter(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    const QString text = event->text();
    if (text.size() != 1)
        return std::nullopt;
    const QChar c = text[0];
    if (c.isDigit())
        return c;
    if (c == u'.' || c == u',')
        return QChar(u'.');
    return std::nullopt;
}

// Alt+Down and F4 open a date field's calendar, as they open a drop-down list.
bool opensCalendar(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Down && mods == Qt::AltModifier) ||
           (event->key() == Qt::Key_F4 && mods == Qt::NoModifier);
}

// The focus is going to a button that ends the dialog without storing: as a focus change
// is told, the application already names the widget that receives the focus.
bool focusGoesToDismissal()
{
    return isDismissing(QApplication::focusWidget());
}

// The key is the mnemonic (Alt+letter) of a button of the window that ends it without
// storing.
bool isDismissingShortcut(const QWidget* window, const QKeyEvent* key)
{
    return isDismissing(buttonOfMnemonic(window, QKeySequence(key->keyCombination())));
}

}  // namespace

std::optional<rt::Date> typedDate(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::string dotted;
    if (allDigits(text) && (text.size() == 6 || text.size() == 8)) {
        dotted = std::string(text.substr(0, 2)) + "." + std::string(text.substr(2, 2)) + "." +
                 std::string(text.substr(4));
    } else {
        // Day, month and year of one or two, one or two, and two or four digits.
        std::size_t groups[3] = {};
        std::size_t group = 0;
        for (char c : text) {
            if (c == '.') {
                if (++group > 2)
                    return std::nullopt;
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                ++groups[group];
            } else {
                return std::nullopt;
            }
        }
        if (group != 2 || groups[0] < 1 || groups[0] > 2 || groups[1] < 1 || groups[1] > 2 ||
            (groups[2] != 2 && groups[2] != 4))
            return std::nullopt;
        dotted = std::string(text);
    }
    const std::optional<rt::Date> date = rt::Date::fromText(dotted);
    if (!date || date->empty())
        return std::nullopt;
    return date;
}

DateField::DateField(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // A date the program sets while an entry is pending (the calendar's choice among them)
    // replaces the entry.
    connect(this, &QDateTimeEdit::dateChanged, this, [this] {
        if (typing_)
            endTyping();
        // Another date, by the user's keys, the calendar or the form, replaces a kept value.
        forgetKeptText();
    });
}

void DateField::keepStoredText(std::string_view stored)
{
    forgetKeptText();
    // The kept value is shown at the field's lowest date, in the place of its empty date.
    setDate(minimumDate());
    ownSpecialText_ = specialValueText();
    kept_ = std::string(stored);
    setSpecialValueText(toQt(rt::AllTrim(stored)));
}

void DateField::forgetKeptText()
{
    if (!kept_)
        return;
    kept_.reset();
    setSpecialValueText(ownSpecialText_);
}

bool DateField::commitTyping()
{
    if (!typing_)
        return true;
    const QString entry = lineEdit()->text().trimmed();
    std::optional<QDate> date;
    if (entry.isEmpty()) {
        if (!emptyDateText().isEmpty())
            date = minimumDate();  // the field's empty date
    } else if (const auto typed = typedDate(fromQt(entry))) {
        const QDate day(typed->year(), typed->month(), typed->day());
        if (day < firstDate() || day > maximumDate()) {
            refuse(outOfRangeDateText(firstDate(), maximumDate()));
            return false;
        }
        date = day;
    }
    if (!date) {
        refuse();
        return false;
    }
    endTyping();
    // An entry taken replaces a kept value, also when it is the field's empty date.
    forgetKeptText();
    // Setting the date shows it in the field's own format, also when it is the date the
    // field held.
    setDate(*date);
    return true;
}

bool DateField::takeEntry()
{
    refusalShown_ = false;
    return commitTyping();
}

void DateField::stepBy(int steps)
{
    if (takeEntry())
        QDateEdit::stepBy(steps);
}

bool DateField::event(QEvent* event)
{
    // A shortcut (a button's Alt+letter among them) acts on the date: a pending entry is
    // taken first, and an entry that is no date keeps the key from the shortcut.
    if (event->type() == QEvent::ShortcutOverride && typing_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool shortcut = (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) ||
                              (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35);
        if (shortcut && !isModifierKey(key) && !isEditingKey(key) && !isDismissingShortcut(window(), key) &&
            !takeEntry()) {
            // The key now comes as a key press of the field: it was told already.
            refusedShortcut_ = key->keyCombination();
            event->accept();
            return true;
        }
    }
    return QDateEdit::event(event);
}

bool DateField::awaitsRefusedKey(const QKeyEvent& key) const
{
    return refusedShortcut_ == key.keyCombination();
}

void DateField::keyPressEvent(QKeyEvent* event)
{
    if (std::exchange(refusedShortcut_, std::nullopt) == event->keyCombination()) {
        event->accept();
        return;
    }
    if (isReadOnly())
        return QDateEdit::keyPressEvent(event);
    if (opensCalendar(event)) {
        event->accept();
        showCalendar();
        return;
    }
    if (const auto c = typedCharacter(event)) {
        if (!typing_)
            beginTyping(true);
        typeAtCaret(*c);
        event->accept();
        return;
    }
    if (isEditingKey(event)) {
        if (!typing_)
            beginTyping(false);
        forwardToEdit(event);
        return;
    }
    if (!typing_)
        return QDateEdit::keyPressEvent(event);
    if (isModifierKey(event)) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        cancelTyping();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!takeEntry()) {
            event->accept();
            return;
        }
        return QDateEdit::keyPressEvent(event);  // the dialog's default button, as before
    default:
        // Any other key (arrows up and down, the calendar's keys) works on the date.
        if (takeEntry())
            QDateEdit::keyPressEvent(event);
        else
            event->accept();
    }
}

void DateField::typeAtCaret(QChar c)
{
    typeIntoDateEntry(*lineEdit(), c);
}

void typeIntoDateEntry(QLineEdit& edit, QChar c)
{
    if (edit.hasSelectedText() || edit.text().size() < kLongestEntry) {
        edit.insert(QString(c));
        return;
    }
    // A full entry ("15.05.2027" after Home or an arrow key): the character takes the place of
    // the one at the caret, a digit passing over a dot, as in the day, month and year of a
    // date. Where it has no place (after the last digit, a dot on a digit) it is refused with
    // the warning sound instead of being dropped without a word.
    const QString text = edit.text();
    int at = edit.cursorPosition();
    if (c.isDigit() && at < text.size() && text[at] == u'.')
        ++at;
    if (at >= text.size() || (text[at] == u'.') != (c == u'.')) {
        messageBeep(kSimpleBeep);
        return;
    }
    edit.setSelection(at, 1);
    edit.insert(QString(c));
}

void DateField::showCalendar()
{
    if (typing_ && !takeEntry())
        return;
    // The date edit opens its calendar on a press on its arrow: the press is made there.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QDateEdit::mousePressEvent(&press);
    calendarOpened();
}

void DateField::calendarOpened()
{
    QCalendarWidget* calendar = calendarWidget();
    if (!calendar || !calendar->isVisible())
        return;
    // The calendar shows the day it highlights in the field as the arrow keys move; Escape
    // closes it with the date (or the kept text) it opened on.
    dateBeforeCalendar_ = date();
    keptBeforeCalendar_ = kept_;
    // The field's empty date is no day to choose: the calendar offers the days the field takes.
    {
        const QSignalBlocker quiet(calendar);
        calendar->setDateRange(firstDate(), maximumDate());
    }
    // A field that shows no date (its empty date or a kept text) opens its calendar on today
    // rather than on its lowest date; the field changes only when a day is chosen.
    if (date() == minimumDate() && !specialValueText().isEmpty()) {
        const QSignalBlocker quiet(calendar);
        calendar->setSelectedDate(QDate::currentDate());
    }
    if (QWidget* popup = calendar->window(); popup != window() && !watchedPopup_) {
        watchedPopup_ = popup;
        popup->installEventFilter(this);
    }
    if (auto* yearEdit = calendar->findChild<QSpinBox*>(); yearEdit && !watchedYearEdit_) {
        watchedYearEdit_ = yearEdit;
        yearEdit->installEventFilter(this);
    }
}

QDate DateField::firstDate() const
{
    // A field that may stay empty shows its lowest date as the empty date.
    return emptyDateText().isEmpty() ? minimumDate() : minimumDate().addDays(1);
}

std::string outOfRangeDateText(const QDate& first, const QDate& last)
{
    return "Das Datum liegt au\xDF" "erhalb des Bereichs dieses Feldes.\r\nBitte geben Sie ein Datum vom " +
           fromQt(first.toString(QStringLiteral("dd.MM.yyyy"))) + " bis " +
           fromQt(last.toString(QStringLiteral("dd.MM.yyyy"))) + " ein.";
}

std::string outOfRangeYearText(int year, const QDate& first, const QDate& last)
{
    return "Das Jahr " + std::to_string(year) + " liegt au\xDF" "erhalb des Bereichs dieses Feldes.\r\nBitte w\xE4hlen Sie ein Jahr von " +
           std::to_string(first.year()) + " bis " + std::to_string(last.year()) + ".";
}

bool DateField::eventFilter(QObject* watched, QEvent* event)
{
    // The calendar's year edit puts a year outside the range back without a word: the
    // year typed is named with the range first, the calendar stays open.
    if (watched == watchedYearEdit_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut)) {
        const bool taking = event->type() == QEvent::FocusOut ||
                            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter;
        auto* yearEdit = static_cast<QSpinBox*>(watchedYearEdit_.data());
        bool number = false;
        const int year = yearEdit->cleanText().toInt(&number);
        // The box takes the focus from the edit: that is no second attempt.
        if (taking && number && (year < firstDate().year() || year > maximumDate().year()) &&
            !std::exchange(refusalShown_, true)) {
            showMessageBox({.owner = window(),
                            .caption = kInvalidDateCaption,
                            .text = outOfRangeYearText(year, firstDate(), maximumDate()),
                            .icon = MsgIcon::Stop,
                            .buttons = MsgButtons::Ok});
            yearEdit->setValue(yearEdit->value());  // shows the year the calendar shows again
            yearEdit->selectAll();
            QTimer::singleShot(0, this, [this] { refusalShown_ = false; });
        }
    }
    if (watched == watchedPopup_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
        // Set once the calendar has closed and set its own date.
        const QDate before = dateBeforeCalendar_;
        const std::optional<std::string> kept = keptBeforeCalendar_;
        QTimer::singleShot(0, this, [this, before, kept] {
            setDate(before);
            if (kept && !kept_)
                keepStoredText(*kept);
        });
    }
    return QDateEdit::eventFilter(watched, event);
}

void DateField::mousePressEvent(QMouseEvent* event)
{
    // A press on the field's buttons (the calendar) works on the date; the text itself is a
    // child edit that takes its own clicks.
    if (typing_ && !takeEntry())
        return;
    QDateEdit::mousePressEvent(event);
    calendarOpened();
}

void DateField::focusInEvent(QFocusEvent* event)
{
    if (!typing_)
        return QDateEdit::focusInEvent(event);
    // Back after a refused entry: the entry is shown selected, ready to be typed over.
    QAbstractSpinBox::focusInEvent(event);
    lineEdit()->selectAll();
}

void DateField::focusOutEvent(QFocusEvent* event)
{
    // The calendar's popup, a switch to another window and a button that ends the dialog
    // without storing leave the entry pending.
    const bool leaves = event->reason() != Qt::PopupFocusReason &&
                        event->reason() != Qt::ActiveWindowFocusReason && !focusGoesToDismissal();
    if (typing_ && leaves && !commitTyping()) {
        QCoreApplication::sendEvent(lineEdit(), event);
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        return;
    }
    if (typing_) {
        // The date edit would show its held date again; the entry stays as typed.
        QCoreApplication::sendEvent(lineEdit(), event);
        return QWidget::focusOutEvent(event);
    }
    QDateEdit::focusOutEvent(event);
    deselectOnLeaving(this, event);
}

bool DateField::focusNextPrevChild(bool next)
{
    if (typing_ && !takeEntry())
        return true;
    // Tab goes to the next control of the form, not to the next part of the date.
    return QWidget::focusNextPrevChild(next);
}

QValidator::State DateField::validate(QString& input, int& pos) const
{
    if (!typing_)
        return QDateEdit::validate(input, pos);
    if (input.size() > kLongestEntry)
        return QValidator::Invalid;
    for (const QChar c : input)
        if (!c.isDigit() && c != u'.')
            return QValidator::Invalid;
    return QValidator::Intermediate;
}

void DateField::beginTyping(bool clear)
{
    typing_ = true;
    // The date edit's own handling of the text (its day, month and year sections) stays out
    // of a pending entry.
    lineEdit()->blockSignals(true);
    if (clear)
        lineEdit()->clear();
}

void DateField::endTyping()
{
    typing_ = false;
    lineEdit()->blockSignals(false);
}

void DateField::cancelTyping()
{
    endTyping();
    setDate(date());  // shows the held date again
    lineEdit()->selectAll();
}

void DateField::refuse(const std::string& text)
{
    // One message for one attempt: a form that takes the field's value as the field loses
    // the focus asks before the field itself, and a button clicked to leave the field asks
    // again as it acts. The next attempt, later, is told anew.
    // The attempt ends when the event loop turns after the message has gone: the box's own
    // loop runs while it is open, and a click's release or the button's own check come
    // after it within the same attempt.
    if (!std::exchange(refusalShown_, true)) {
        showMessageBox({.owner = window(),
                        .caption = kInvalidDateCaption,
                        .text = text,
                        .icon = MsgIcon::Stop,
                        .buttons = MsgButtons::Ok});
        QTimer::singleShot(0, this, [this] { refusalShown_ = false; });
    }
    lineEdit()->selectAll();
}

void DateField::forwardToEdit(QKeyEvent* event)
{
    QCoreApplication::sendEvent(lineEdit(), event);
    event->accept();
}

bool takePendingDates(const QWidget* window)
{
    for (DateField* field : window->findChildren<DateField*>()) {
        if (field->isTyping() && !field->commitTyping()) {
            field->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

}  // namespace velm::gui
