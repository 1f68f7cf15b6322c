#pragma once
// Typing into a form as the keyboard does: each key goes to the control that has the focus
// at that moment, and pending events run after it.

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <string_view>

namespace velm::test {

// Types digits, "." and "," as characters and "\t" as Tab.
inline void typeIntoFocus(std::string_view keys)
{
    for (char c : keys) {
        int key = Qt::Key_0 + (c - '0');
        QString text(QChar::fromLatin1(c));
        if (c == '\t')
            key = Qt::Key_Tab, text.clear();
        else if (c == '.')
            key = Qt::Key_Period;
        else if (c == ',')
            key = Qt::Key_Comma;
        QWidget* target = QApplication::focusWidget();
        if (!target)
            return ADD_FAILURE() << "no widget has the keyboard for \"" << keys << "\"";
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
        QCoreApplication::processEvents();
    }
}

}  // namespace velm::test
