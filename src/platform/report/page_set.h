#pragma once
// The laid-out report: pages of texts, lines, boxes and pictures, in millimetres from the
// page's top-left corner. The preview, the printer and the exports all draw from it.

#include "platform/report/report_template.h"
#include "platform/runtime/codepage.h"

#include <string>
#include <vector>

namespace velm::report {

struct PageElement {
    enum Kind { Text, Line, Box, Image } kind = Text;
    double x = 0, y = 0, width = 0, height = 0;  // a line runs from (x, y) to (x + width, y + height)
    std::string text;                            // Windows-1252; an image's native file path
    // The code page of the table a field's text was read from: the text is shown with the
    // characters that table holds (rt::tableTextToUtf8), those Windows-1252 lacks included.
    rt::CodePage page = rt::CodePage::Windows1252;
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

}  // namespace velm::report
