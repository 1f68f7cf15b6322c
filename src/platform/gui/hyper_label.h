#pragma once
// A hyper-label names a control, window or menu item and carries its caption, the
// description shown as status text or tooltip, and a help context. Texts are Windows-1252.

#include <string>

namespace velm::gui {

struct HyperLabel {
    std::string name;
    std::string caption;
    std::string description;
    std::string helpContext;
};

}  // namespace velm::gui
