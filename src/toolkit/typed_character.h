#pragma once
// Whether the text of a key press types a character into an edit: a control character (the
// text of a shortcut such as Ctrl+V) or DEL types none.

#include <QChar>

namespace velm::toolkit {

inline bool isTypedCharacter(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() != 0x7F;
}

}  // namespace velm::toolkit
