#pragma once
// The text limit of the program's edits binds what the user types, not what the program
// puts in: an edit that shows a composed or stored value longer than its limit keeps it
// whole (QLineEdit::setMaxLength would cut it), and the user can shorten it but not
// type it any longer.

class QLineEdit;

namespace velm::persons {

// Limits typing and pasting into the edit to `limit` characters.
void limitTyping(QLineEdit* edit, int limit);

}  // namespace velm::persons
