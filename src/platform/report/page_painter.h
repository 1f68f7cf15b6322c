#pragma once
// Draws one page of a page set with a QPainter: one drawing for the preview, the printer and
// the PDF.

#include "platform/report/page_set.h"

#include <QPointF>
#include <string>
#include <vector>

class QPainter;

namespace velm::report {

// How a text element fits its box. A text keeps half a millimetre from the box's left and
// right edge (a quarter of the width in a box narrower than 2 mm), so that texts side by side
// never touch. A text wider or taller than that room is drawn smaller, in steps of 5 % down
// to half its size and never below 4 pt, until it fits; a wrapping element is first broken
// at blanks. `scale` is the factor its font is drawn with;
// `fits` is false when it fits at no size (it is then drawn at the smallest, over the box).
struct TextFit {
    double scale = 1.0;
    bool fits = true;
};
TextFit fitText(const PageElement& element, const std::string& text);

// A text that does not fit its box at any size: on page `page` (0-based).
struct Overflow {
    std::size_t page = 0;
    std::string text;
    double width = 0;  // the box, mm
    double height = 0;
};
// Every text of the page set that overflows its box. Needs the fonts of a GUI application.
std::vector<Overflow> findOverflows(const PageSet& pages);

// Draws page `index` with its top-left corner at `origin` (device pixels), `pixelsPerMm`
// device pixels to the millimetre. Fonts keep their point sizes relative to the page, and
// every device, whatever its resolution, gets the same layout of the page's texts: the one
// they were fitted with.
void paintPage(QPainter& painter, const PageSet& pages, std::size_t index, double pixelsPerMm,
               QPointF origin = {});

}  // namespace velm::report
