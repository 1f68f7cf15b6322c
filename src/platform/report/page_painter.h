#pragma once
// Draws one page of a page set with a QPainter: for the preview, the printer and PDF.

#include "platform/report/page_set.h"

#include <QPointF>

class QPainter;

namespace velm::report {

// Draws page `index` with its top-left corner at `origin` (device pixels), `pixelsPerMm`
// device pixels to the millimetre. Fonts keep their point sizes relative to the page.
void paintPage(QPainter& painter, const PageSet& pages, std::size_t index, double pixelsPerMm,
               QPointF origin = {});

}  // namespace velm::report
