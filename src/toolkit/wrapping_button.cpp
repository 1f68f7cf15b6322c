/*
 * Draws a push button in two steps, because a style draws the caption on one line: first the frame
 * without text, then the caption with word wrap.
 */
#include "toolkit/wrapping_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace velm::toolkit {

void WrappingButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();  // the frame only; the caption follows, wrapped
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The caption is painted by hand, so its disabled colour must be chosen here too.
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(area, kTextFlags, text());
}

}  // namespace velm::toolkit
