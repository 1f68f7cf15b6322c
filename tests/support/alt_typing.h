#pragma once
// Alt with a key that no control of a window uses types nothing into the window's edits (as
// on Windows, where such a key only beeps): each edit, date, time, amount or grade field and
// editable drop-down the walk passes is focused and given Alt with every letter, digit and
// the comma that no caption of the window, no menu of the bar it shows under and no command
// takes; its text must stay as it was.

#include "platform/gui/mnemonics.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QShortcut>
#include <QTest>
#include <QTextEdit>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

namespace velm::test {

// The text an input field shows, or none for a control that takes no typed text.
inline std::optional<QString> typedTextOf(const QWidget* control)
{
    if (!control->isVisible() || !control->isEnabled())
        return std::nullopt;
    if (const auto* line = qobject_cast<const QLineEdit*>(control); line && !line->isReadOnly())
        return line->text();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control); spin && !spin->isReadOnly())
        return spin->text();
    if (const auto* box = qobject_cast<const QComboBox*>(control); box && box->isEditable())
        return box->currentText();
    if (const auto* text = qobject_cast<const QTextEdit*>(control); text && !text->isReadOnly())
        return text->toPlainText();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control); plain && !plain->isReadOnly())
        return plain->toPlainText();
    return std::nullopt;
}

// The keys Alt makes something of in the window: the letters its captions mark (shown or
// not), those of the bar's menus, and the Alt keys of its commands.
inline QSet<int> altKeysInUse(const QWidget& window, const QMenuBar* bar)
{
    QSet<int> used;
    const auto letter = [&](QChar marked) {
        if (!marked.isNull())
            used.insert(QKeySequence(QString(marked))[0].key());
    };
    for (const gui::MarkedCaption& caption : gui::markedCaptions(&window))
        letter(caption.letter);
    const auto commands = [&](const QList<QAction*>& actions) {
        for (const QAction* action : actions) {
            letter(gui::markedLetter(action->text()));
            for (const QKeySequence& key : action->shortcuts())
                if (key.count() > 0 && (key[0].keyboardModifiers() & Qt::AltModifier))
                    used.insert(key[0].key());
        }
    };
    if (bar)
        commands(bar->actions());
    commands(window.window()->findChildren<QAction*>());
    for (const QShortcut* shortcut : window.window()->findChildren<QShortcut*>())
        if (!shortcut->key().isEmpty() && (shortcut->key()[0].keyboardModifiers() & Qt::AltModifier))
            used.insert(shortcut->key()[0].key());
    return used;
}

// The fields of `controls` whose text Alt with an unused key changed, each with the key and
// the text it left.
inline std::vector<std::string> altTypedInto(const QWidget& window, const std::vector<QWidget*>& controls,
                                             const QMenuBar* bar = nullptr)
{
    const QSet<int> used = altKeysInUse(window, bar);
    std::vector<int> keys{Qt::Key_Comma};
    for (int key = Qt::Key_0; key <= Qt::Key_9; ++key)
        keys.push_back(key);
    for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key)
        keys.push_back(key);
    std::vector<std::string> typed;
    for (QWidget* control : controls) {
        const std::optional<QString> before = typedTextOf(control);
        if (!before)
            continue;
        control->setFocus(Qt::OtherFocusReason);
        for (const int key : keys) {
            if (used.contains(key))
                continue;
            QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), Qt::AltModifier);
            if (const std::optional<QString> now = typedTextOf(control); now != before) {
                typed.push_back("Alt+" + QKeySequence(key).toString().toStdString() + " in " +
                                control->objectName().toStdString() + ": \"" + now.value_or(QString()).toStdString() +
                                "\"");
                break;
            }
        }
    }
    return typed;
}

}  // namespace velm::test
