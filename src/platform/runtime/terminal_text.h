#pragma once
// Program text (Windows-1252) as the terminal that started a tool reads it: the character set
// of its locale (LC_ALL, else LC_CTYPE, else LANG). A UTF-8 locale, and a terminal without a
// locale, get UTF-8; a Latin-1, Latin-9 or Windows-1252 locale gets the letters as the program
// holds them, a character that set lacks written "?".

#include <string>
#include <string_view>

namespace velm::rt {

// The locale the terminal's texts are in, as the environment names it.
std::string terminalLocale();

// `text` for a terminal of the locale `localeName` ("de_DE.UTF-8", "de_DE@euro",
// "de_DE.ISO-8859-15"; by default the environment's).
std::string terminalText(std::string_view text, std::string_view localeName);
std::string terminalText(std::string_view text);

// The reverse: a tool's message as it wrote it for the terminal, back in program text. A
// program that starts a tool and reads its error output reads it by the same locale the tool
// wrote it in (the environment both share).
std::string fromTerminalText(std::string_view text, std::string_view localeName);
std::string fromTerminalText(std::string_view text);

}  // namespace velm::rt
