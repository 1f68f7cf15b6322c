#pragma once
// MULTIHOVERBUTTON: the hover button with a caption over several lines, broken between
// words where it would be wider than the button and at line breaks, each line centred
// (the text flags of the wrapping answer buttons). Everything else is the hover button's.

#include "controls/hover_button.h"

namespace velm::controls {

class MULTIHOVERBUTTON : public HOVERBUTTON {
    Q_OBJECT
public:
    using HOVERBUTTON::HOVERBUTTON;

    void __DRAWTEXT(QPainter& dc, QRect rect) override;
};

}  // namespace velm::controls
