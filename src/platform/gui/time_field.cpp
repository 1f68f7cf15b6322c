#include "platform/gui/time_field.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace velm::gui {

void deselectOnLeaving(QAbstractSpinBox* field, const QFocusEvent* event)
{
    const auto reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        field->findChild<QLineEdit*>()->deselect();
}

TimeField::TimeField(QWidget* parent) : QTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("HH:mm:ss"));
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
