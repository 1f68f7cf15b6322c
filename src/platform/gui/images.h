#pragma once
// The program's bitmaps and icons, found by resource name without regard to case, and the
// pictures of the tool bars by number. The artwork is drawn by this program at run time
// (simple flat shapes); a name without a picture gives a null image, as a missing resource
// does.

#include <QIcon>
#include <QPixmap>
#include <functional>
#include <string_view>

namespace velm::gui {

using ImagePainter = std::function<QPixmap()>;

// Adds or replaces a bitmap (or icon) under a resource name.
void registerBitmap(std::string_view name, ImagePainter painter);
void registerIcon(std::string_view name, ImagePainter painter);

QPixmap findBitmap(std::string_view name);
// An icon resource; with a size the image is scaled to it (the icon resources are 32x32).
QIcon findIcon(std::string_view name);
QPixmap findIconPixmap(std::string_view name, QSize size = {});

// Picture of a tool-bar button (the numbers of the tool-bar tables), 16x16 at 1x.
QIcon toolbarPicture(int number);

}  // namespace velm::gui
