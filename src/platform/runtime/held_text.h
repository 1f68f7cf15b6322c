#pragma once
// Texts a message quotes from a table, with the code page of that table.
//
// The table layer gives an OEM table's letters that Windows-1252 lacks (another program's
// dotless i in "Yıldız") as other bytes of the program text, one to one. A message built
// around such a text carries these stand-ins; where the message is shown, each quoted text
// is read back in its table's code page (the page its mark names, where the program reads
// it by another: rt::TextPage), and the rest of the message as Windows-1252.

#include "platform/runtime/result.h"
#include "platform/runtime/text_page.h"

#include <string>
#include <string_view>
#include <vector>

namespace velm::rt {

struct HeldText {
    std::string text;  // program text as read from the table (trailing blanks do not count)
    TextPage page = CodePage::Windows1252;  // the table's (DbServer::textPage())
};
using HeldTexts = std::vector<HeldText>;

// The message as UTF-8: every place that quotes one of the held texts shows the letters its
// table holds; every other byte is the message's own Windows-1252 text.
std::string shownUtf8(std::string_view programText, const HeldTexts& held);

// The texts of tables the error's message quotes (none for most errors), and the error with
// them.
const HeldTexts& heldTexts(const Error& error);
Error withHeld(Error error, HeldTexts held);

}  // namespace velm::rt
