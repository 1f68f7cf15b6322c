#pragma once
// LVBTEXT: a fixed text that labels itself: its hyper-label is named "LVBTEXT" and carries
// the control's own text as caption (empty description and help context).

#include <QLabel>
#include <string_view>

#include "platform/gui/hyper_label.h"

namespace velm::toolkit {

class LVBTEXT : public QLabel {
    Q_OBJECT
public:
    LVBTEXT(QWidget* owner, std::string_view text);

    const gui::HyperLabel& HYPERLABEL() const { return label_; }

private:
    gui::HyperLabel label_;
};

}  // namespace velm::toolkit
