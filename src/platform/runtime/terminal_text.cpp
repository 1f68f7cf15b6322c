#include "platform/runtime/terminal_text.h"

#include "platform/runtime/codepage.h"

#include <cstdlib>

namespace velm::rt {
namespace {

enum class TerminalSet { Utf8, Windows1252, Latin1, Latin9 };

// The locale's character set, its name compared without case, "-" and "_" ("UTF-8",
// "utf8"). A locale without one takes the C library's default for its form: Latin-9 for
// "@euro", Latin-1 for a language and country; none at all, "C" and "POSIX" read UTF-8, as
// the terminals of today do.
TerminalSet setOf(std::string_view localeName)
{
    if (localeName.empty() || localeName == "C" || localeName == "POSIX")
        return TerminalSet::Utf8;
    const std::size_t dot = localeName.find('.');
    const std::size_t at = localeName.find('@');
    if (dot == std::string_view::npos)
        return localeName.substr(at == std::string_view::npos ? localeName.size() : at) == "@euro"
                   ? TerminalSet::Latin9
                   : TerminalSet::Latin1;
    std::string set;
    for (const char c :
         localeName.substr(dot + 1, at == std::string_view::npos ? std::string_view::npos : at - dot - 1))
        if (c != '-' && c != '_')
            set += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (set == "CP1252" || set == "WINDOWS1252")
        return TerminalSet::Windows1252;
    if (set == "ISO88591" || set == "LATIN1")
        return TerminalSet::Latin1;
    if (set == "ISO885915" || set == "LATIN9")
        return TerminalSet::Latin9;
    return TerminalSet::Utf8;
}

// Whether the Windows-1252 byte is the same character in the Latin set.
bool sameInLatin(unsigned char byte, TerminalSet set)
{
    if (byte < 0x80)
        return true;
    if (byte < 0xA0)
        return false;  // Windows-1252's letters and signs there are control codes in Latin-1 and -9
    if (set == TerminalSet::Latin9)
        switch (byte) {
        case 0xA4:
        case 0xA6:
        case 0xA8:
        case 0xB4:
        case 0xB8:
        case 0xBC:
        case 0xBD:
        case 0xBE: return false;
        default: break;
        }
    return true;
}

}  // namespace

std::string terminalLocale()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(name); value && *value)
            return value;
    return {};
}

std::string terminalText(std::string_view text, std::string_view localeName)
{
    const TerminalSet set = setOf(localeName);
    if (set == TerminalSet::Utf8)
        return toUtf8(text);
    if (set == TerminalSet::Windows1252)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        out += sameInLatin(static_cast<unsigned char>(c), set) ? c : '?';
    return out;
}

std::string terminalText(std::string_view text)
{
    return terminalText(text, terminalLocale());
}

std::string fromTerminalText(std::string_view text, std::string_view localeName)
{
    // The Latin sets were written with the program's own bytes (a letter they lack as "?").
    return setOf(localeName) == TerminalSet::Utf8 ? fromUtf8(text) : std::string(text);
}

std::string fromTerminalText(std::string_view text)
{
    return fromTerminalText(text, terminalLocale());
}

}  // namespace velm::rt
