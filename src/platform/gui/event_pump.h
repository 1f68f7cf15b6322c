#pragma once
// Long operations keep the windows alive by processing pending events now and then
// (the original run time's "exec while events" mode). A window may be closed by the user
// meanwhile: callers hold it in a QPointer (WindowGuard) and test it after every pump.

#include <QObject>
#include <QPointer>
#include <functional>

namespace velm::gui {

// Processes the events that are pending now, then returns (no waiting).
void processPendingEvents();
// The same, but keys and mouse clicks wait (they are not dropped): for work that keeps the
// windows painted while no command of the user may start until it is done.
void processPendingEventsExceptInput();
// Once such work is done: the keys and clicks that waited are handed on at the next turn of
// the event loop.
void deliverWaitingInput();
// Waits until events arrive and processes them: a loop that waits for a window to go
// without taking the processor.
void processEventsWaiting();

// Runs the call later, from the event loop, on the target's thread; dropped when the
// target is gone by then (the original's posted command messages).
void postCommand(QObject* target, std::function<void()> call);

template <class T>
using WindowGuard = QPointer<T>;

// Processes pending events and reports whether the guarded window still exists.
template <class T>
bool pumpAndCheck(const QPointer<T>& window)
{
    processPendingEvents();
    return !window.isNull();
}

}  // namespace velm::gui
