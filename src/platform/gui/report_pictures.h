#pragma once
// The pictures of the report printing (page buttons of the generic preview, the error
// reporter's icons and a few more), drawn after their descriptions. The image registry
// takes them in when it is first used.

#include "platform/gui/images.h"

#include <functional>

namespace velm::gui {

using PictureSink = std::function<void(const char* name, ImagePainter painter, bool icon)>;

void addReportPictures(const PictureSink& add);

}  // namespace velm::gui
