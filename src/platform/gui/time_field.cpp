#include "platform/gui/time_field.h"

#include "platform/gui/text.h"
#include "platform/runtime/strings.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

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
    QTimeEdit::keyPressEvent(event);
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
