#pragma once
// A data window that hosts the library's buttons (they paint themselves, so the window only
// passes on what it gets) and can set up a tooltip control for itself and its form.

#include "controls/hover_tooltips.h"
#include "platform/gui/data_window.h"

namespace velm::controls {

class HOVERDATAWINDOW : public gui::DataWindow {
    Q_OBJECT
public:
    explicit HOVERDATAWINDOW(QWidget* parent = nullptr) : DataWindow(parent), tooltips_(this) {}

    bool ENABLETOOLTIPS(bool lEnable = true) { return tooltips_.ENABLETOOLTIPS(lEnable); }
    const TooltipControl* tooltipControl() const { return tooltips_.control(); }

private:
    HoverTooltips tooltips_;
};

}  // namespace velm::controls
