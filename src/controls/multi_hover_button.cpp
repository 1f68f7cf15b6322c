#include "controls/multi_hover_button.h"

#include "toolkit/wrapping_button.h"

namespace velm::controls {

void MULTIHOVERBUTTON::__DRAWTEXT(QPainter& dc, QRect rect)
{
    // The wrapping buttons' flags; the lines start at the top of the measured block.
    constexpr int flags = (toolkit::WrappingButton::kTextFlags & ~Qt::AlignVCenter) | Qt::AlignTop;
    drawCaption(dc, rect, flags, flags);
}

}  // namespace velm::controls
