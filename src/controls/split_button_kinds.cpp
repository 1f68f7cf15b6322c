/*
 * Makes a button's disabled picture by whitening its background grey before the conversion to
 * gray, so that the background does not stay grey.
 */
#include "controls/split_button_kinds.h"

#include "controls/image_helpers.h"

namespace velm::controls {

QPixmap disabledSplitImage(const QPixmap& picture, int grey)
{
    // A null picture stays null, and ONDRAWITEM then draws none.
    if (picture.isNull())
        return {};
    QImage image = picture.toImage().copy(0, 0, 16, 15).convertToFormat(QImage::Format_RGB32);
    const QRgb background = qRgb(grey, grey, grey);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (background & 0xFFFFFF))
                image.setPixel(x, y, qRgb(255, 255, 255));
    return QPixmap::fromImage(COPYGRAYBITMAP(image));
}

}  // namespace velm::controls
