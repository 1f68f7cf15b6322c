/*
 * Runs a modeless dialog that may end while its caller is still working. dialogClosing sets
 * ended_, and the operations a caller uses test it first, so late calls change nothing.
 */
#include "toolkit/status_dialog.h"

#include "platform/gui/keys_typed_ahead.h"

#include <QKeyEvent>
#include <QPointer>

#include "platform/gui/event_pump.h"

namespace velm::toolkit {

StatusDialog::StatusDialog(const gui::DialogSpec& spec, QWidget* owner)
    : ResourceDialog(spec, owner, gui::DialogMode::Modeless)
{
    // It only shows that the program is at work: keys typed meanwhile are the command's.
    gui::markAsWaitWindow(*this);
}

void StatusDialog::SHOW()
{
    if (!ended_)
        showModeless();
}

void StatusDialog::ENDDIALOG(int result)
{
    if (!ended_)
        endDialog(result);
}

bool StatusDialog::letEventsRun()
{
    // Pending events can end or even delete this object. The QPointer turns null on deletion, so
    // it is tested before ended_ is read.
    QPointer<StatusDialog> self(this);
    gui::processPendingEvents();
    return self && !self->ended_;
}

void StatusDialog::setLine(std::string_view control, std::string_view text, const rt::HeldTexts& held)
{
    if (!ended_)
        setControlText(control, text, held);
}

void StatusDialog::setControlVisible(std::string_view control, bool visible)
{
    if (ended_)
        return;
    // The parameter hides the member function of the same name, hence this->.
    if (QWidget* widget = this->control(control))
        widget->setVisible(visible);
}

void StatusDialog::dialogClosing()
{
    ended_ = true;
}

void StatusDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepting the event keeps Escape from travelling on to a parent widget.
        event->accept();
        return;
    }
    ResourceDialog::keyPressEvent(event);
}

}  // namespace velm::toolkit
