#pragma once
// Keys typed as the keyboard types them: into the open menu when one is open, else into the
// control that has the focus, else into the active window; through Qt's shortcut handling,
// as a real key press goes.

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace velm::test {

inline QWidget* keyboardTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

inline void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = keyboardTarget();
    if (!target)
        return ADD_FAILURE() << "no window has the keyboard";
    QTest::keyClick(target, key, modifiers);
}

// Alt pressed and released with no other key between.
inline void tapAlt()
{
    QWidget* target = keyboardTarget();
    if (!target)
        return ADD_FAILURE() << "no window has the keyboard";
    QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(target, Qt::Key_Alt, Qt::NoModifier);
}

// Alt held down long enough for the keyboard to repeat it, then released.
inline void holdAlt()
{
    QWidget* target = keyboardTarget();
    if (!target)
        return ADD_FAILURE() << "no window has the keyboard";
    QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
    for (int repeat = 0; repeat < 3; ++repeat) {
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, QString(), true);
        QApplication::sendEvent(target, &again);
    }
    QTest::keyRelease(target, Qt::Key_Alt, Qt::NoModifier);
}

}  // namespace velm::test
