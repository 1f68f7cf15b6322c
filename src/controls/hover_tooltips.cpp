/*
 * Shows the tips of one window's controls itself, so that it can set how long they stay and add a
 * title. HoverTooltips creates the TooltipControl on demand; the control then sees tip requests
 * through an application-wide event filter and answers those of its own window that have a text.
 * Other events take their normal course.
 */
#include "controls/hover_tooltips.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace velm::controls {

namespace {

const QString kTitle = QStringLiteral("Information");

}  // namespace

TooltipControl::TooltipControl(QWidget* window)
    : QObject(window), window_(window), look_(toolkit::tooltipLook(toolkit::TOOLTIPSTYLE)),
      switch_(new toolkit::FormTooltips(window))
{
    switch_->setParent(this);  // goes with this control
    switch_->ENABLETOOLTIPS(true);
    qApp->installEventFilter(this);
}

void TooltipControl::setActive(bool active)
{
    switch_->ENABLETOOLTIPS(active);
}

bool TooltipControl::active() const
{
    return switch_->active();
}

QString TooltipControl::tipText(const QString& controlTip) const
{
    if (!look_.title)
        return controlTip;
    // The bold title makes the whole tip rich text, so a plain tip is escaped first; otherwise "a
    // < b" could be read as markup.
    const QString body = Qt::mightBeRichText(controlTip) ? controlTip : Qt::convertFromPlainText(controlTip);
    return QStringLiteral("<b>%1</b>%2").arg(kTitle, body);
}

bool TooltipControl::eventFilter(QObject* watched, QEvent* event)
{
    // Switched off, the form switch swallows the request; a control without a tip of its own
    // passes it on to its parent as usual.
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType() || !window_ || !active())
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != window_ && !window_->isAncestorOf(widget))
        return QObject::eventFilter(watched, event);
    const QString text = widget->toolTip();
    if (text.isEmpty())
        return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), tipText(text), widget, QRect(), kAutoPopMilliseconds);
    return true;
}

bool HoverTooltips::ENABLETOOLTIPS(bool enable)
{
    // A first call with false creates nothing and just returns false.
    if (enable && !control_) {
        control_ = new TooltipControl(window_);
        return enable;
    }
    if (control_)
        control_->setActive(enable);
    return enable;
}

}  // namespace velm::controls
