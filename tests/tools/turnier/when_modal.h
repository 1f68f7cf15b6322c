#pragma once
// Answers a modal dialog of a VelmTurnier test once it comes up.

#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>
#include <functional>

namespace velm::turnier {

// Runs `action` on the modal dialog of type T once it is the active modal widget; dialogs
// opened from within a modal one are answered by a further call made before the click.
// A dialog that does not come within two seconds is a failure, and nothing waits on.
template <class T>
void whenModal(std::function<void(T*)> action, int triesLeft = 200)
{
    QTimer::singleShot(10, [action, triesLeft] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()))
            action(dialog);
        else if (triesLeft > 0)
            whenModal<T>(action, triesLeft - 1);
        else
            ADD_FAILURE() << T::staticMetaObject.className() << " did not come up";
    });
}

}  // namespace velm::turnier
