/*
 * Gives the QLabel and its hyper-label the same text, set once at construction.
 */
#include "toolkit/lvb_text.h"

#include "platform/gui/text.h"

namespace velm::toolkit {

LVBTEXT::LVBTEXT(QWidget* owner, std::string_view text) : QLabel(gui::toQt(text), owner)
{
    label_ = gui::HyperLabel{"LVBTEXT", std::string(text), {}, {}};
}

}  // namespace velm::toolkit
