#pragma once
// The QApplication of a GUI test program: created on first use, on the offscreen platform
// unless the caller chose another, and kept until the program ends.

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/gui/application.h"

namespace velm::test {

inline QApplication* guiApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "velm-gui-test";
    static char* argv[] = {name, nullptr};
    static auto* application = new gui::Application(argc, argv);  // lives as long as the program
    return application->qt();
}

// Sends a key press (and release) to a widget as the keyboard would.
inline void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Runs the action once the next modal loop (a dialog's exec) has started.
inline void whenModal(std::function<void(QWidget*)> action)
{
    QTimer::singleShot(0, [action] {
        if (QWidget* modal = QApplication::activeModalWidget())
            action(modal);
        else
            whenModal(action);  // not yet: look again on the next turn of the loop
    });
}

}  // namespace velm::test
