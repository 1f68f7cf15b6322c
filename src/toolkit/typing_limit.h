#pragma once
// A limit on what the user types into an edit. Unlike the line edit's own maximum length,
// it never cuts a text the program sets: a stored value longer than the limit is shown
// and kept whole, and the user can still shorten it; only typing or pasting that would
// make the text longer than the limit (and longer than it was) is refused.

class QLineEdit;

namespace velm::toolkit {

void limitTyping(QLineEdit* edit, int limit);

}  // namespace velm::toolkit
