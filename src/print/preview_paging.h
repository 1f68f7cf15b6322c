#pragma once
// What the program's preview (DLGDUNAPDRUCK) and the generic preview (DLGCRYSTAL) do
// alike around the engine's preview window: rendering with a busy indicator while the
// dialog may be ended, stepping through pages, the page counter text, the place of the
// preview window below the dialog's own controls, the dialog's readable size, and showing
// failures of the preview window's own tool bar when they happen.

#include "platform/report/print_engine.h"

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace velm::gui {
class ResourceDialog;
}

namespace velm::print {

class CRW;

// Renders a preview job (PEStartPrintJob) while its dialog stays usable. The dialog may be
// ended meanwhile (Escape, the close box, its close button): while the engine renders, an
// end only cancels the job (deferEnd), and the dialog finishes ending once run() has
// returned Ended. When the dialog is destroyed meanwhile (its owner went), run() returns
// Gone and its caller must touch nothing of the dialog.
//
// The prints and exports the dialog starts run the same way (runPrint): the engine lays the
// report out on a job of its own while the window events run, and an end of the dialog
// meanwhile waits until the print is done, so that nothing pulls the job from under it.
class PreviewRendering {
public:
    // Rendered: every page is made. CutShort: the user cancelled the preparation after some
    // pages were made; the preview works on them. Cancelled: cancelled before any page was made.
    enum class Outcome { Rendered, CutShort, Cancelled, Failed, Ended, Gone };

    // `tick` runs every 200 ms while the engine renders (the busy indicator). Ended: the
    // dialog has been made to end by `finishEnd` and is deleted later.
    Outcome run(QWidget& dialog, report::JobNumber job, const std::function<void()>& tick,
                const std::function<void()>& finishEnd);
    bool running() const { return running_; }
    // Runs a print or export of the dialog's report. True when the dialog is still open
    // afterwards; false when it was ended meanwhile (it is then ended by `finishEnd` and
    // deleted later) or destroyed: its caller must touch nothing of it then.
    bool runPrint(QWidget& dialog, const std::function<void()>& print, const std::function<void()>& finishEnd);
    // The dialog is being ended: while rendering, cancels the job and returns true (the end
    // is finished after run()); while a print runs, returns true (the end is finished after
    // runPrint()); false when neither runs.
    bool deferEnd(report::JobNumber job);

private:
    bool running_ = false;
    int printing_ = 0;
    bool endRequested_ = false;
};

// Shows the next (count > 0) or previous (count < 0) page |count| times, calling
// `afterEach` after every step so the dialog's counter follows.
void skipPages(CRW& job, int count, const std::function<void()>& afterEach);

// "Seite n von m" for the job's shown and latest page (after asking its status).
std::string pageCounterText(CRW& job);

// The place of the engine's preview window in a preview dialog: below the lowest of the
// dialog's own controls (every control but the frame `frameName`, hidden ones included,
// so that showing one later covers nothing), with the frame's left edge as margin on the
// left, the right and below. Never smaller than 1 x 1.
QRect previewArea(const gui::ResourceDialog& dialog, std::string_view frameName);

// Puts the job's preview window into `area` of the dialog.
void fitPreviewInto(std::int16_t job, const QRect& area);

// Where a preview dialog opens in the screen's free area `area`: large enough to read a
// page, that is, nearly the whole area, centred in it.
QRect readablePreviewPlace(const QRect& area);

// Failures of the preview window's own tool bar (print, export, printer set-up) are
// reported under `method` and shown at once, while the job lives.
void showToolBarFailures(CRW& job, std::string method);

}  // namespace velm::print
