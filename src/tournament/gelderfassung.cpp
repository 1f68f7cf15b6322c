#include "tournament/gelderfassung.h"

#include "tournament/fee_capture_host.h"

namespace velm::tournament {

GELDERFASSUNG::GELDERFASSUNG(FeeCaptureHost& host, QWidget* parent) : gui::DataWindow(parent), host_(host)
{
    setCaption(kFeeCaptureCaption);
}

GELDERFASSUNG::~GELDERFASSUNG() = default;

}  // namespace velm::tournament
