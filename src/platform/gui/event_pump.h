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
