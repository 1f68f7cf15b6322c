#include "platform/gui/event_pump.h"

#include "platform/gui/application.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

namespace velm::gui {

void processPendingEvents()
{
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void processPendingEventsExceptInput()
{
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void deliverWaitingInput()
{
    if (!QCoreApplication::instance())
        return;
    // The window system may keep the keys and clicks it held back until an event of another
    // kind comes: a turn of the event loop that takes every event hands them on at once.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
}

void processEventsWaiting()
{
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void postCommand(QObject* target, std::function<void()> call)
{
    QMetaObject::invokeMethod(
        target,
        [target, call = std::move(call)]() mutable {
            // A window is being shown (a dialog whose own posted close would else hide it
            // within its show, and leave it blocking every other window): later.
            if (Application::windowOpening()) {
                postCommand(target, std::move(call));
                return;
            }
            // Keys typed while it works wait for it, as for a key's command.
            Application::runAsCommand(call);
        },
        Qt::QueuedConnection);
}

}  // namespace velm::gui
