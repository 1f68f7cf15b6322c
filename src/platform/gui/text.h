#pragma once
// Program text is Windows-1252 bytes; widgets take QString. These two functions are the
// only crossing point, used where text enters or leaves a widget.

#include "platform/runtime/held_text.h"
#include "platform/runtime/text_page.h"

#include <QString>
#include <string>
#include <string_view>

namespace velm::gui {

QString toQt(std::string_view ansi);
// Program text read from a table whose text is shown in `tablePage` (DbServer::textPage()),
// shown with the characters the table holds (rt::tableTextToUtf8): an OEM table's dotless i
// shows as itself, and so does the "Ł" of a table marked as code page 852.
// An edit that shows such a text reads it back by the same page (fromQt below; the edit keeps
// its page, see edit_text.h).
QString toQt(std::string_view programText, rt::TextPage tablePage);
// A message that quotes texts read from tables: each quote shows the letters its table holds,
// the rest of the message is program text (rt::shownUtf8).
QString toQt(std::string_view programText, const rt::HeldTexts& held);
std::string fromQt(const QString& text);
// Text shown or typed where a table's text shows, as program text for that table: a letter the
// table's page holds that Windows-1252 lacks comes back as the stand-in that writes it (the
// dotless i of a code-page-850 table), a character the table cannot hold as "?"
// (rt::tableTextFromUtf8). Windows-1252 reads as fromQt above.
std::string fromQt(const QString& text, rt::TextPage tablePage);

}  // namespace velm::gui
