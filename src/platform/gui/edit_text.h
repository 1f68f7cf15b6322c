#pragma once
// The text of a text field (an edit, a text box, a drop-down list that can be typed in) with the
// code page of the table it shows. A field that shows a text read from a table shows the letters
// the table holds, and what it holds is read back by the same page: a letter of the table's page
// that Windows-1252 lacks (the dotless i of a code-page-850 table) is shown, typed and read as
// that letter, as the stand-in that writes it. A field no table's text was put in reads as
// Windows-1252.

#include "platform/runtime/text_page.h"

#include <string>
#include <string_view>

class QWidget;

namespace velm::gui {

// Shows program text read from a table of `page` in the field, and keeps the page for reading
// the field back.
void setEditText(QWidget* field, std::string_view programText, rt::TextPage page);
// What the field holds, as program text for the table of its page (fromQt by that page).
std::string editText(const QWidget* field);

// The page the field reads by: the table's whose text it was given (of the drop-down list for
// its edit part), Windows-1252 for any other.
void setEditPage(QWidget* field, rt::TextPage page);
rt::TextPage editPage(const QWidget* field);

// Makes the field a search box over a table shown in `page`: it reads by that page, so that a
// letter of the table Windows-1252 lacks (the dotless i of a code-page-850 table) is typed and
// searched as the table holds it. A search term is never stored: the field takes every letter
// (no refusal as it is typed, or when a button acts), and reads one the page lacks as its plain
// letter ("L" for an L with stroke), or as "?" where there is none, which no search name holds.
void setSearchPage(QWidget* field, rt::TextPage page);
bool isSearchField(const QWidget* field);

}  // namespace velm::gui
