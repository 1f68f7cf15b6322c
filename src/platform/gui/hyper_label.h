#pragma once
// A hyper-label names a control, window or menu item and carries its caption, the
// description shown as status text or tooltip, and a help context. Texts are Windows-1252.
// It is the data servers' label type, so that a field's label reaches its control as is.

#include "platform/dbserver/hyper_label.h"

namespace velm::gui {

using HyperLabel = dbs::HyperLabel;

}  // namespace velm::gui
