#pragma once
// What opening a document (OPENDOCUMENT) shows in a window: a wait box with its text
// over the owner while the document's program starts, and a beep with an information box
// when it cannot start.

#include "data/text_helpers.h"

class QWidget;

namespace velm::toolkit {

// The hooks with those the caller left empty filled in: the desktop's program for the
// document type, the wait box over `owner` and the failure notice.
data::DocumentOpenHooks documentOpenHooks(data::DocumentOpenHooks hooks, QWidget* owner);

}  // namespace velm::toolkit
