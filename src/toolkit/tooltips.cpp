/*
 * Answers which look a tooltip style number gives, and silences the tips of one surface by
 * swallowing their events in an application-wide filter while the switch is off.
 */
#include "toolkit/tooltips.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

namespace velm::toolkit {

TooltipLook tooltipLook(int style)
{
    switch (style) {
    case 0: return {true, false};
    case 1: return {false, false};
    case 2: return {true, false};
    case 3: return {false, true};
    default: return {true, true};  // 4 and above, and negative values
    }
}

FormTooltips::FormTooltips(QWidget* surface) : QObject(surface), surface_(surface) {}

bool FormTooltips::ENABLETOOLTIPS(bool enable)
{
    if (enable && !created_) {
        created_ = true;
        active_ = true;
        // Tooltip events go to the single control under the pointer, so a filter on the surface
        // alone would miss those of its children.
        qApp->installEventFilter(this);
        return enable;
    }
    if (created_) {
        active_ = enable;
        if (!enable)
            QToolTip::hideText();
    }
    return enable;
}

bool FormTooltips::eventFilter(QObject* watched, QEvent* event)
{
    // surface_ becomes null once its widget is gone.
    if (event->type() == QEvent::ToolTip && !active_ && surface_ && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == surface_ || surface_->isAncestorOf(widget))
            return true;  // switched off: no tip for the surface or its controls
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velm::toolkit
