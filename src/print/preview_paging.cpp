#include "print/preview_paging.h"

#include "platform/report/pe_calls.h"
#include "print/crw.h"

#include <QWidget>
#include <cstdlib>

namespace velm::print {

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

void fitPreviewInto(const QWidget& dialog, std::int16_t job, QPoint origin)
{
    if (QWidget* preview = report::PEGetWindowHandle(job)) {
        preview->setGeometry(origin.x(), origin.y(), dialog.width() - 30, dialog.height() - 120);
        preview->update();
    }
}

}  // namespace velm::print
