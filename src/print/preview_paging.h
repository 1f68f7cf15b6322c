#pragma once
// What the program's preview (DLGDUNAPDRUCK) and the generic preview (DLGCRYSTAL) do
// alike around the engine's preview window: stepping through pages, the page counter
// text, and keeping the preview window within the dialog when it is resized.

#include <QPoint>
#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace velm::print {

class CRW;

// Shows the next (count > 0) or previous (count < 0) page |count| times, calling
// `afterEach` after every step so the dialog's counter follows.
void skipPages(CRW& job, int count, const std::function<void()>& afterEach);

// "Seite n von m" for the job's shown and latest page (after asking its status).
std::string pageCounterText(CRW& job);

// Places the job's preview window at `origin` in `dialog`, leaving the dialog's margins
// (30 to the right, 120 below).
void fitPreviewInto(const QWidget& dialog, std::int16_t job, QPoint origin);

}  // namespace velm::print
