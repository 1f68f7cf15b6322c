#pragma once
// Limits on what the user enters into an edit: how many characters, and which.
//
// The length limit, unlike the line edit's own maximum length, never cuts a text the program
// sets: a stored value longer than the limit is shown and kept whole, and the user can still
// shorten it. An edit of the user (a key, a paste, a drop) that would make the text longer
// than the limit, and longer than it was, is undone whole: a typed character is dropped
// silently, and a pasted or dropped text that does not fit, be it by one character, is
// refused with a message instead of being cut.
//
// The character limit lets only the given characters in: a typed key of another character
// enters nothing, and a pasted or dropped text that holds one is refused whole with a
// message (never taken in part, which would make another number of "x1y2,5"). A text the
// program sets is not filtered.
//
// Both limits of one edit act as one: the later call of either changes only its own limit.

#include <string>
#include <string_view>

class QLineEdit;

namespace velm::toolkit {

// The characters of the numeric edits: digits, "," and ".".
inline constexpr std::string_view kNumberCharacters = "0123456789,.";
inline constexpr std::string_view kDigitCharacters = "0123456789";

// The message for a pasted text that does not fit into an edit of `limit` characters.
std::string tooLongPasteText(int limit);
// The message for a pasted text with a character the edit does not take (`accepted`,
// Windows-1252).
std::string foreignPasteText(std::string_view accepted);

void limitTyping(QLineEdit* edit, int limit);
void limitCharacters(QLineEdit* edit, std::string_view accepted);

}  // namespace velm::toolkit
