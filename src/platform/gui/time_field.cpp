#include "platform/gui/time_field.h"

#include "platform/gui/text.h"
#include "platform/runtime/strings.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace velm::gui {

namespace {

// Whether the key enters something into the time: a character typed without Ctrl or Alt, or
// Backspace or Delete.
bool entersTime(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return text.size() == 1 && text[0].isPrint();
}

bool typesDigit(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return text.size() == 1 && text[0].isDigit();
}

// The parts of "HH:mm:ss": hours, minutes, seconds, each two digits and a separator wide.
constexpr int kTimeParts = 3;
constexpr int kPartWidth = 3;

}  // namespace

void deselectOnLeaving(QAbstractSpinBox* field, const QFocusEvent* event)
{
    const auto reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        field->findChild<QLineEdit*>()->deselect();
}

TimeField::TimeField(QWidget* parent) : QTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // A time set by the form replaces a kept value.
    connect(this, &QDateTimeEdit::timeChanged, this, [this] { forgetKeptText(); });
}

void TimeField::keepStoredText(std::string_view stored)
{
    forgetKeptText();
    // The kept value is shown at the field's lowest time, as its special text.
    setTime(minimumTime());
    kept_ = std::string(stored);
    const std::string shown = rt::AllTrim(stored);
    setSpecialValueText(shown.empty() ? QStringLiteral(" ") : toQt(shown));
}

void TimeField::forgetKeptText()
{
    if (!kept_)
        return;
    kept_.reset();
    setSpecialValueText({});
}

void TimeField::beginTime()
{
    forgetKeptText();
    setCurrentSection(QDateTimeEdit::HourSection);
    setSelectedSection(QDateTimeEdit::HourSection);
}

void TimeField::stepBy(int steps)
{
    if (kept_) {
        beginTime();
        return;
    }
    QTimeEdit::stepBy(steps);
}

void TimeField::keyPressEvent(QKeyEvent* event)
{
    if (kept_ && !isReadOnly() && entersTime(event)) {
        beginTime();
        if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
            event->accept();
            return;
        }
    }
    if (!isReadOnly() && typesDigit(event))
        clearPartsAfterTyped();
    QTimeEdit::keyPressEvent(event);
}

void TimeField::clearPartsAfterTyped()
{
    QLineEdit* text = lineEdit();
    // While a part is being typed its text is short ("0:23:03"): the time edit goes on with it.
    if (!text->hasSelectedText() && text->text().size() == kTimeParts * kPartWidth - 1) {
        // A digit typed at the caret (after Home, an arrow or a click) takes the place from
        // the caret to the end of its part, as a part chosen with Tab is typed over; at a
        // separator it goes into the next part.
        int caret = text->cursorPosition();
        if (caret % kPartWidth == kPartWidth - 1 && caret / kPartWidth < kTimeParts - 1)
            ++caret;
        const int end = caret / kPartWidth * kPartWidth + kPartWidth - 1;
        if (caret < end)
            text->setSelection(caret, end - caret);
    }
    const int start = text->hasSelectedText() ? text->selectionStart() : text->cursorPosition();
    const int length = static_cast<int>(text->selectedText().size());
    const int part = std::min(static_cast<int>(text->text().left(start).count(QLatin1Char(':'))), kTimeParts - 1);
    QTime typed = time();
    for (const int later : typedParts_.digitTyped(part, kTimeParts)) {
        if (later == 1)
            typed.setHMS(typed.hour(), 0, typed.second());
        else
            typed.setHMS(typed.hour(), typed.minute(), 0);
    }
    if (typed != time())
        setTime(typed);
    // Setting the time selects anew: the digit goes where the user put the caret.
    if (length > 0)
        text->setSelection(start, length);
    else
        text->setCursorPosition(start);
}

void TimeField::focusInEvent(QFocusEvent* event)
{
    QTimeEdit::focusInEvent(event);
    const auto reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        typedParts_.restart();
}

void TimeField::focusOutEvent(QFocusEvent* event)
{
    QTimeEdit::focusOutEvent(event);
    deselectOnLeaving(this, event);
}

bool TimeField::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

}  // namespace velm::gui
