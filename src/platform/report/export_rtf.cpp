/*
 * Builds an RTF document in one string from a laid-out page set. A first pass over all texts
 * collects the font families, because the font table has to stand in the header before any text
 * refers to it. The second pass writes each text as a paragraph framed at its place on the page,
 * and each line or box as a drawing object. Millimetres become twips on the way, and texts go
 * through UTF-8 into escaped RTF.
 */
#include "platform/report/report_export.h"

#include "platform/runtime/codepage.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace velm::report {

namespace {

long twips(double mm)
{
    return std::lround(mm * 1440.0 / 25.4);
}

// Text (UTF-8) as RTF: control characters of RTF escaped, characters Windows-1252 holds above
// 127 as \'hh of their Windows-1252 byte, any other character (the dotless i of a
// code-page-850 table, the "Ł" of a code-page-852 one) as \uN with "?" for readers without
// Unicode.
std::string rtfEscaped(std::string_view utf8)
{
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        // decodeUtf8 moves pos past the character it read; the loop has no step of its own.
        const char32_t character = rt::decodeUtf8(utf8, pos);
        const std::optional<char> ansi = rt::byteOf(character, rt::CodePage::Windows1252);
        const auto byte = static_cast<unsigned char>(ansi.value_or('?'));
        if (!ansi) {
            out += "\\u" + std::to_string(static_cast<int>(static_cast<std::int16_t>(character))) + "?";
        } else if (byte == '\\' || byte == '{' || byte == '}') {
            // Unescaped, these three would start a control word or open or close a group, and
            // upset everything after them.
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte >= 0x80 || byte < 0x20) {
            // "ä" is byte 0xE4 and becomes \'e4. Control bytes take this way too, since RTF
            // readers skip a bare line break in the text.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\'%02x", byte);
            out += hex;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

// The value follows the control word without a blank, as a blank would end the word before its
// number.
std::string rtfNumber(const char* control, long value)
{
    return std::string(control) + std::to_string(value);
}

}  // namespace

std::string rtfDocument(const PageSet& pages)
{
    std::vector<std::string> fonts;
    // Gives the family's place in the font table and appends it when new: Arial, Courier, Arial
    // yield 0, 1, 0. After the first pass every text's family is present, so the calls made while
    // writing texts only look up.
    auto fontIndex = [&](const std::string& family) {
        for (std::size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == family)
                return i;
        fonts.push_back(family);
        return fonts.size() - 1;
    };
    for (const Page& page : pages.pages)
        for (const PageElement& e : page.elements)
            if (e.kind == PageElement::Text)
                fontIndex(e.font.family);
    // \deff0 names font 0 as the default, so the table needs an entry even when the report has no
    // text.
    if (fonts.empty())
        fonts.push_back("Arial");

    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i)
        rtf += "{\\f" + std::to_string(i) + "\\fswiss\\fcharset0 " + rtfEscaped(rt::toUtf8(fonts[i])) + ";}";
    // Margins are zero because element positions count from the corner of the paper.
    rtf += "}\n" + rtfNumber("\\paperw", twips(pages.setup.width)) +
           rtfNumber("\\paperh", twips(pages.setup.height)) + "\\margl0\\margr0\\margt0\\margb0" +
           (pages.setup.landscape ? "\\landscape" : "") + "\n";

    for (std::size_t index = 0; index < pages.pages.size(); ++index) {
        if (index > 0)
            rtf += "\\page\n";
        for (const PageElement& e : pages.pages[index].elements) {
            switch (e.kind) {
            case PageElement::Text: {
                const char* align = e.align == Align::Center  ? "\\qc"
                                    : e.align == Align::Right ? "\\qr"
                                                              : "\\ql";
                // The braces keep frame and font settings from leaking into the next element. The
                // minus in \absh- asks for an exact height instead of a minimum, \fs counts half
                // points (10.5 pt gives 21), and the blank before the text ends the last control
                // word.
                rtf += "{\\pard\\pvpg\\phpg" + rtfNumber("\\posx", twips(e.x)) +
                       rtfNumber("\\posy", twips(e.y)) + rtfNumber("\\absw", twips(e.width)) +
                       rtfNumber("\\absh-", twips(e.height)) + align +
                       rtfNumber("\\f", static_cast<long>(fontIndex(e.font.family))) +
                       rtfNumber("\\fs", std::lround(e.font.pointSize * 2)) + (e.font.bold ? "\\b" : "") +
                       (e.font.italic ? "\\i" : "") + (e.font.underline ? "\\ul" : "") + " " +
                       rtfEscaped(shownUtf8(e, pages.textOf(e, index))) + "\\par}\n";
                break;
            }
            case PageElement::Line:
            case PageElement::Box: {
                const bool line = e.kind == PageElement::Line;
                // A line's end points are relative to the object's own corner, so they run from
                // 0,0 to width,height; \dpx and \dpy then place the object on the page. A level
                // line of 100 mm ends at 5669,0.
                rtf += "{\\*\\do\\dobxpage\\dobypage\\dodhgt0" + std::string(line ? "\\dpline" : "\\dprect") +
                       (line ? "\\dpptx0\\dppty0" + rtfNumber("\\dpptx", twips(e.width)) +
                                   rtfNumber("\\dppty", twips(e.height))
                             : std::string()) +
                       rtfNumber("\\dpx", twips(e.x)) + rtfNumber("\\dpy", twips(e.y)) +
                       rtfNumber("\\dpxsize", twips(e.width)) + rtfNumber("\\dpysize", twips(e.height)) +
                       rtfNumber("\\dplinew", twips(e.lineWidth)) + "}\n";
                break;
            }
            case PageElement::Image: break;  // pictures stay in the PDF and the printout
            }
        }
        // \pard drops any frame settings, so each page ends in a plain paragraph, also one that
        // holds no text.
        rtf += "\\pard\\par\n";
    }
    // Closes the group opened by {\rtf1 at the start.
    rtf += "}\n";
    return rtf;
}

}  // namespace velm::report
