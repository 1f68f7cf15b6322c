/*
 * Gives hover buttons their preset pictures and colours while they are being constructed. The
 * button templates call applyHoverKind after their base has set the grey hover face, whereas
 * HBSLEFOLDER turns two bitmaps into icons itself.
 */
#include "controls/hover_button_kinds.h"

#include <QBitmap>

#include "platform/gui/images.h"
#include "platform/win/file_icon.h"

namespace velm::controls {

HBLIGHGRAY::HBLIGHGRAY(QWidget* owner, int id, QPoint origin, QSize size, std::string_view caption,
                       std::uint32_t style)
    : HOVERBUTTON(owner, id, origin, size, caption, style)
{
    setBACKGROUNDHOVERCOLOR(QColor(223, 223, 223));
}

void applyHoverKind(HOVERBUTTON& button, const HoverKind& kind)
{
    // A resource name wins over the shell index, which counts only when the name is null: kHPBFIND
    // has no name and so takes shell icon 22.
    const QPixmap icon = kind.icon ? gui::findIconPixmap(kind.icon, QSize(16, 16))
                                   : win::GETFILEHICON("Shell32.dll", kind.shellIndex, true);
    button.setICON(icon);
    if (kind.iconWhileHot)
        button.setICONHOVER(icon);
    if (kind.hoverText)
        button.setTEXTCOLORHOVER(QColor(kind.hoverText->red, kind.hoverText->green, kind.hoverText->blue));
}

QPixmap BITMAP2ICON(const QPixmap& bitmap, QColor maskColour)
{
    if (bitmap.isNull())
        return {};
    QPixmap icon = bitmap;
    // The mask goes onto the copy, so the caller's pixmap stays as it was.
    icon.setMask(bitmap.createMaskFromColor(maskColour, Qt::MaskInColor));
    return icon;
}

HBSLEFOLDER::HBSLEFOLDER(QWidget* owner, int id, QPoint origin, QSize size, std::string_view caption,
                         std::uint32_t style)
    : HBLIGHGRAY(owner, id, origin, size, caption, style)
{
    const QColor grey(192, 192, 192);
    setICON(BITMAP2ICON(gui::findBitmap("BMP_FOLDER"), grey));
    setICONHOVER(BITMAP2ICON(gui::findBitmap("BMP_FILE"), grey));
}

}  // namespace velm::controls
