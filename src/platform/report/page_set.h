#pragma once
// The laid-out report: pages of texts, lines, boxes and pictures, in millimetres from the
// page's top-left corner. The preview, the printer and the exports all draw from it.

#include "platform/report/report_template.h"
#include "platform/runtime/held_text.h"
#include "platform/runtime/text_page.h"

#include <string>
#include <vector>

namespace velm::report {

struct PageElement {
    enum Kind { Text, Line, Box, Image } kind = Text;
    double x = 0, y = 0, width = 0, height = 0;  // a line runs from (x, y) to (x + width, y + height)
    std::string text;                            // Windows-1252; an image's native file path
    // The code page of the table a field's text was read from: the text is shown with the
    // characters that table holds (rt::tableTextToUtf8), those Windows-1252 lacks included.
    rt::TextPage page = rt::CodePage::Windows1252;
    // A computed text's values read from tables (the fields its formula reads, in the record
    // it was computed for): they show with the letters their tables hold, the formula's own
    // texts as Windows-1252 (rt::shownUtf8).
    rt::HeldTexts held;
    FontSpec font;
    Align align = Align::Left;
    bool wrap = false;
    bool pageOfPages = false;  // "Seite n von m", filled in when drawn
    double lineWidth = 0.3;
};

struct Page {
    std::vector<PageElement> elements;
};

struct PageSet {
    PageSetup setup;
    std::vector<Page> pages;
    bool complete = false;  // no page follows: every record is laid out, or the rest was cancelled
    bool cutShort = false;  // the preparation was cancelled: the pages made are all there are

    // What a text element shows on page `index` (0-based): its text, or "Seite n von m".
    std::string textOf(const PageElement& element, std::size_t index) const
    {
        if (!element.pageOfPages)
            return element.text;
        return "Seite " + std::to_string(index + 1) + " von " + std::to_string(pages.size());
    }
};

// What a text element shows (`text`: PageSet::textOf) as UTF-8, with the letters its tables
// hold. The preview, the printer and every export show a text through this.
inline std::string shownUtf8(const PageElement& element, std::string_view text)
{
    return element.held.empty() ? rt::tableTextToUtf8(text, element.page) : rt::shownUtf8(text, element.held);
}

}  // namespace velm::report
