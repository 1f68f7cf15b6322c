#pragma once
// The letter groups of the imports' sweep: text of a file (UTF-8) and what a table stored in
// Windows-1252 or in code page 850 holds of it, with what the closing text names.

#include "platform/runtime/codepage.h"

#include <string>
#include <vector>

namespace velm::test {

struct LetterGroup {
    const char* name;
    const char* file;   // UTF-8, as the file holds it
    std::string ansi;   // what a Windows-1252 table holds (Windows-1252)
    std::string oem;    // what a code-page-850 table holds, as the program reads it
    // What the closing text names for each target; empty when nothing was changed.
    std::vector<std::string> ansiNamed;
    std::vector<std::string> oemNamed;
};

inline const std::vector<LetterGroup>& letterGroups()
{
    static const std::vector<LetterGroup> groups = {
        {"Windows1252Only", "\xE2\x80\x9ESommer\xE2\x80\x9C \xE2\x80\x93 5 \xE2\x82\xAC",
         "\x84Sommer\x93 \x96 5 \x80", "\"Sommer\" - 5 EUR", {},
         {"\x84\x84\x93 als \x84\"\x93", "\x84\x93\x93 als \x84\"\x93", "\x84\x96\x93 als \x84-\x93",
          "\x84\x80\x93 als \x84" "EUR\x93"}},
        // Code page 850 holds the dotless i and the box-drawing characters: its own bytes.
        {"Oem850Only", "Y\xC4\xB1ld\xC4\xB1z \xE2\x94\x82 \xE2\x96\x91", "Yildiz | ?",
         rt::convert("Y\xD5ld\xD5z \xB3 \xB0", rt::CodePage::Oem850, rt::CodePage::Windows1252),
         {"U+0131 als \x84i\x93", "U+2502 als \x84|\x93", "U+2591 als \x84?\x93"}, {}},
        {"Neither", "\xC5\x81\xC3\xB3\x64\xC5\xBA Erd\xC5\x91s \xC5\xBBubr \xC5\xA0", "L\xF3" "dz Erd\xF6s Zubr \x8A",
         "L\xF3" "dz Erd\xF6s Zubr S", {"U+0141 als \x84L\x93", "U+0151 als \x84\xF6\x93", "U+017B als \x84Z\x93"},
         {"U+0141 als \x84L\x93", "U+0151 als \x84\xF6\x93", "U+017B als \x84Z\x93", "\x84\x8A\x93 als \x84S\x93"}},
        {"Plain", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "\xE4\xF6\xFC\xDF", "\xE4\xF6\xFC\xDF", {}, {}},
    };
    return groups;
}

}  // namespace velm::test
