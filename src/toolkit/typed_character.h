#pragma once
// Whether the text of a key press types a character into an edit: a control character (the
// text of a shortcut such as Ctrl+V) or DEL types none, and neither does a key held with Ctrl
// alone, whatever text it carries (Ctrl+V is the paste, not a "v"); AltGr letters, also as
// Ctrl+Alt, do.

#include <QChar>
#include <QKeyEvent>

namespace velm::toolkit {

inline bool isTypedCharacter(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() != 0x7F;
}

// A key press that types its one printable character into an edit.
inline bool typesCharacter(const QKeyEvent* key)
{
    const QString text = key->text();
    const Qt::KeyboardModifiers mods = key->modifiers();
    const bool shortcut = (mods & Qt::MetaModifier) || ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier));
    return text.size() == 1 && isTypedCharacter(text.at(0)) && !shortcut;
}

}  // namespace velm::toolkit
