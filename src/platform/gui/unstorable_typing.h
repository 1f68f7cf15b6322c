#pragma once
// A character that a text field cannot keep does not go into it, in every window of every
// program: typed (also through an input method), pasted (with the keyboard; into an edit also
// from its context menu or with the middle button) or dropped into an edit, a text box, a
// grid's cell editor or a drop-down list that can be typed in, a character
// the field's page lacks (Windows-1252, or the page of the table whose text the field shows,
// see edit_text.h) would be read back as "?" and stored so. It is refused with a message that
// names the field and the character; the field keeps what it held. Read-only fields take
// nothing anyway. What a form's code puts into a field is checked when a button acts on it
// (unstorable_text.h).

#include <QObject>

namespace velm::gui {

class UnstorableTyping : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velm::gui
