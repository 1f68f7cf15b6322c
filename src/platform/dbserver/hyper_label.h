#pragma once
// A hyper-label names a field, control, window or menu item and carries its caption, the
// description shown as status text, tooltip or validation message, and a help context.
// Texts are Windows-1252. The GUI layer and the data servers share this one type.

#include <string>

namespace velm::dbs {

struct HyperLabel {
    std::string name;
    std::string caption;
    std::string description;
    std::string helpContext;

    bool operator==(const HyperLabel&) const = default;
};

}  // namespace velm::dbs
