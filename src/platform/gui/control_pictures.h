#pragma once
// The pictures of the button and edit-control library: the ICO_ and BMP_ images of its
// resource classes and hover and split buttons, the folder and file bitmaps of the folder
// edit button, the two-state bitmaps of the calendar, folder, magnifier and calculator
// buttons and the calculator's window icon, drawn at the sizes the library expects. The
// image registry takes them in when it is first used.

#include "platform/gui/report_pictures.h"

namespace velm::gui {

void addControlPictures(const PictureSink& add);

}  // namespace velm::gui
