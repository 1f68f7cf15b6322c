#pragma once
// The program keeps its text in Windows-1252: what the user types into a field becomes that
// page when the program reads the field, and a character the page lacks (Ł, ř, a Cyrillic or
// Greek letter) would come back as "?". A field that shows a table's text reads by that table's
// page instead (edit_text.h): there a letter the table holds is kept (the dotless i of a
// code-page-850 table), and one it lacks (the euro sign in that table) would come back as "?".
// Before a button of a form acts on it (as it takes the pending dates first), such a character
// is refused: a message names the field and the character, the field gets the focus with the
// character selected, and the button does nothing. What the field holds is never replaced.

#include "platform/runtime/held_text.h"
#include "platform/runtime/text_page.h"

#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace velm::gui {

struct UnstorableCharacter {
    QWidget* field = nullptr;  // the edit, drop-down list or text box that holds it
    int position = 0;          // where it stands in the field's text (in UTF-16 units)
    int length = 1;            // how many UTF-16 units it takes (2 beyond the first plane)
    char32_t character = 0;
    rt::TextPage page;         // the page the field reads by (editPage)
};

// Whether a field that reads by `page` keeps the character.
bool storableIn(char32_t character, rt::TextPage page);

// The first such character in the text fields under `form` (in the order of their
// creation), editable ones only; none when every field holds only characters its page keeps.
std::optional<UnstorableCharacter> firstUnstorableCharacter(const QWidget* form);

// The name a message gives a field: the text of its label (the one on its left in its row,
// else the one above it, else the frame around it), and the page of a page control that holds
// it, as "Name:" (Seite "Lehrgangsleiter"). Windows-1252.
std::string fieldName(const QWidget* field);

// The message for the character: the field, the character's place and Unicode number, and a
// plain letter to type instead where the character is one with an accent (Windows-1252).
std::string unstorableCharacterText(const UnstorableCharacter& found);

// The message for a character typed, pasted or dropped into a field that reads by `page`,
// which lacks it: the field and its table (setEditTable), the character itself and its Unicode
// number, and a plain letter to type instead where there is one (Windows-1252, with the
// character as a held text where Windows-1252 lacks it: characterHeld). The field takes
// nothing of it.
std::string refusedCharacterText(const QWidget* field, char32_t character, rt::TextPage page);
// The texts a message quotes the character by when Windows-1252 lacks it: the character in
// quotes as the byte of a page that holds it (none where Windows-1252 holds it, or no page the
// program knows does).
rt::HeldTexts characterHeld(char32_t character);

// The table a field's text is stored in, which a refusal of a character names ("RICHTER.DBF").
void setEditTable(QWidget* field, std::string_view table);
std::string editTable(const QWidget* field);

// False, after the message (the focus in the field, the character selected), when a text
// field of the form that holds `control` (its window, or the child window of the main
// window it stands in) holds a character its page lacks; true otherwise.
bool takeStorableTexts(const QWidget* control);

}  // namespace velm::gui
