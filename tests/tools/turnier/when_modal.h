#pragma once
// Answers a modal dialog of a VelmTurnier test once it comes up.

#include "support/focus_waits.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>

namespace velm::turnier {

// Runs `action` on the modal dialog of type T once it is the active modal widget; dialogs
// opened from within a modal one are answered by a further call made before the click.
// A dialog that does not come within the window system's patience is a failure, and nothing
// waits on.
template <class T>
void whenModal(std::function<void(T*)> action, QDeadlineTimer until = QDeadlineTimer(test::kWindowPatienceMs))
{
    QTimer::singleShot(10, [action, until] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()))
            action(dialog);
        else if (!until.hasExpired())
            whenModal<T>(action, until);
        else
            ADD_FAILURE() << T::staticMetaObject.className() << " did not come up; " << test::whereTheKeyboardIs();
    });
}

}  // namespace velm::turnier
