#pragma once
// A limit on what the user types into an edit. Unlike the line edit's own maximum length,
// it never cuts a text the program sets: a stored value longer than the limit is shown
// and kept whole, and the user can still shorten it. An edit of the user (a key, a paste,
// a drop) that would make the text longer than the limit, and longer than it was, is
// undone whole: a typed character is dropped silently, and a pasted or dropped text that
// does not fit, be it by one character, is refused with a message instead of being cut.

#include <string>

class QLineEdit;

namespace velm::toolkit {

// The message for a pasted text that does not fit into an edit of `limit` characters.
std::string tooLongPasteText(int limit);

void limitTyping(QLineEdit* edit, int limit);

}  // namespace velm::toolkit
