#pragma once
// Tables whose text is another program's, in every code page a table's header mark can name:
// the bytes a field holds and the UTF-8 a file or window gives for them. The writers of files
// that read such tables are checked against this one table of cases.

#include "platform/runtime/codepage.h"

namespace velm::test {

struct StoredLetterCase {
    const char* name;
    unsigned char mark;  // header byte 29
    rt::CodePage page;   // the page the program reads the table by
    bool converted;      // whether the program converts the mark's page
    const char* stored;  // the table's bytes
    const char* sent;    // UTF-8
};

inline constexpr StoredLetterCase kStoredLetterCases[] = {
    {"850, its own letters", 0x02, rt::CodePage::Oem850, true, "Y\xD5ld\xD5z \xB3 \xB0",
     "Y\xC4\xB1ld\xC4\xB1z \xE2\x94\x82 \xE2\x96\x91"},
    {"850, umlauts", 0x02, rt::CodePage::Oem850, true, "\x84\x94\x81\xE1", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},
    {"1252, its own letters", 0x03, rt::CodePage::Windows1252, true, "\x84Sommer\x93 \x96 5 \x80",
     "\xE2\x80\x9ESommer\xE2\x80\x9C \xE2\x80\x93 5 \xE2\x82\xAC"},
    {"1252, umlauts", 0x03, rt::CodePage::Windows1252, true, "\xE4\xF6\xFC\xDF", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},
    {"852", 0x64, rt::CodePage::Oem850, false, "\x9D\xA2\x64\xAB", "\xC5\x81\xC3\xB3\x64\xC5\xBA"},
    {"866", 0x65, rt::CodePage::Oem850, false, "\x8C\xAE\xE1\xAA\xA2\xA0",
     "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"},
    {"1250", 0xC8, rt::CodePage::Windows1252, false, "\xA3\xF3\x64\x9F", "\xC5\x81\xC3\xB3\x64\xC5\xBA"},
};

}  // namespace velm::test
