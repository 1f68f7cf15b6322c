#include "print/preview_paging.h"

#include "platform/gui/resource_dialog.h"
#include "platform/report/pe_calls.h"
#include "print/crw.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace velm::print {

namespace {

constexpr int kBusyTickMs = 200;
// Pixels between the dialog's own controls and the preview window below them.
constexpr int kGapBelowControls = 4;
// Part of the free area's width and height that a preview leaves free on each side.
constexpr int kFreeAreaMarginDivisor = 40;

}  // namespace

PreviewRendering::Outcome PreviewRendering::run(QWidget& dialog, report::JobNumber job,
                                                const std::function<void()>& tick,
                                                const std::function<void()>& finishEnd)
{
    QPointer<QWidget> alive(&dialog);
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, [&alive, &tick] {
        if (alive)
            tick();
    });
    busy.start(kBusyTickMs);
    running_ = true;
    endRequested_ = false;
    const bool rendered = report::PEStartPrintJob(job, true) == 1;
    busy.stop();
    // The dialog (and this object with it) may be gone: nothing of it is touched then.
    if (!alive)
        return Outcome::Gone;
    running_ = false;
    if (endRequested_) {
        // Ended while rendering: the job was cancelled; the dialog ends now, quietly.
        finishEnd();
        dialog.deleteLater();
        return Outcome::Ended;
    }
    if (rendered)
        return Outcome::Rendered;
    report::JobInfo info;
    if (report::PEGetJobStatus(job, info) != report::pe_status::Cancelled)
        return Outcome::Failed;
    return info.latestPageN > 0 ? Outcome::CutShort : Outcome::Cancelled;
}

bool PreviewRendering::runPrint(QWidget& dialog, const std::function<void()>& print,
                                const std::function<void()>& finishEnd)
{
    QPointer<QWidget> alive(&dialog);
    ++printing_;
    print();
    // The dialog (and this object with it) may be gone: nothing of it is touched then.
    if (!alive)
        return false;
    --printing_;
    // Ended while printing: the dialog ends now, quietly, unless the rendering it interrupted
    // or an outer print still runs, after which the end is finished.
    if (!endRequested_ || printing_ > 0 || running_)
        return !endRequested_;
    finishEnd();
    dialog.deleteLater();
    return false;
}

bool PreviewRendering::deferEnd(report::JobNumber job)
{
    if (!running_ && printing_ == 0)
        return false;
    if (!endRequested_) {
        endRequested_ = true;
        // A rendering is cancelled; a print is done first.
        if (running_)
            report::PECancelPrintJob(job);
    }
    return true;
}

void skipPages(CRW& job, int count, const std::function<void()>& afterEach)
{
    for (int i = 0; i < std::abs(count); ++i) {
        if (count > 0)
            job.SHOWNEXTPAGE();
        else
            job.SHOWPREVIOUSPAGE();
        afterEach();
    }
}

std::string pageCounterText(CRW& job)
{
    job.GETJOBSTATUS();
    return "Seite " + std::to_string(job.NDISPLAYPAGEN) + " von " + std::to_string(job.NLATESTPAGEN);
}

QRect previewArea(const gui::ResourceDialog& dialog, std::string_view frameName)
{
    const QWidget* frame = dialog.control(frameName);
    const int margin = frame ? std::max(frame->x(), 0) : 0;
    int top = 0;
    for (const auto& built : dialog.controls().all()) {
        if (built.widget && built.widget != frame)
            top = std::max(top, built.widget->geometry().bottom() + 1);
    }
    top += kGapBelowControls;
    return QRect(margin, top, std::max(dialog.width() - 2 * margin, 1), std::max(dialog.height() - top - margin, 1));
}

void fitPreviewInto(std::int16_t job, const QRect& area)
{
    if (QWidget* preview = report::PEGetWindowHandle(job)) {
        preview->setGeometry(area);
        preview->update();
    }
}

QRect readablePreviewPlace(const QRect& area)
{
    const int dx = area.width() / kFreeAreaMarginDivisor;
    const int dy = area.height() / kFreeAreaMarginDivisor;
    return area.adjusted(dx, dy, -dx, -dy);
}

void showToolBarFailures(CRW& job, std::string method)
{
    const report::JobNumber number = job.SIJOB;
    // The engine drops the listener with the job, which the wrapper closes before it goes.
    report::PESetFailureListener(number, [&job, number, method](std::string_view function) {
        job.DOERROR(method, std::string(function), "W", std::nullopt, number);
        job.showFirstReport();
    });
}

}  // namespace velm::print
