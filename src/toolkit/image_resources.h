#pragma once
// One class per image resource of the program: creating the object loads the bitmap or icon
// of that name (names are matched without regard to case). A name the program has no image
// for gives an empty image, as a missing resource does.

#include <QIcon>
#include <QPixmap>
#include <algorithm>
#include <cstddef>

#include "platform/gui/images.h"

namespace velm::toolkit {

template <std::size_t N>
struct ResourceName {
    char text[N];
    constexpr ResourceName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

template <ResourceName Name>
class BitmapResource : public QPixmap {
public:
    BitmapResource() : QPixmap(gui::findBitmap(Name.text)) {}
};

template <ResourceName Name>
class IconResource : public QIcon {
public:
    IconResource() : QIcon(gui::findIcon(Name.text)) {}
    // Load option, width and height: the icon at that size (scaled from the 32x32 image).
    IconResource(int loadOption, int width, int height)
        : QIcon(QIcon(gui::findIconPixmap(Name.text, QSize(width, height))))
    {
        (void)loadOption;
    }
};

using MAINBITMAP = BitmapResource<"ID_Mainbitmap">;
using MAINBITMAP1 = BitmapResource<"ID_Mainbitmap1">;
using MAINBITMAP2 = BitmapResource<"ID_Mainbitmap2">;
using BM_SPEICHERN_ALS = BitmapResource<"BM_SPEICHERN_ALS">;
using BMP_ARCHIV = BitmapResource<"BMP_ARCHIV">;
using BMP_DRUCKER = BitmapResource<"BMP_DRUCKER">;
using BMP_CLOSE = BitmapResource<"BMP_CLOSE">;
using BMP_OEFFNEN = BitmapResource<"BMP_OEFFNEN">;
using BMP_HELP = BitmapResource<"BMP_HELP">;
using BMP_RED = BitmapResource<"BMP_RED">;
using FREQSTAT_ICO = IconResource<"FREQSTAT_ICO">;
using BX1_ICO = IconResource<"BX1_ICO">;
using ABX1_ICO = IconResource<"ABX1_ICO">;  // the program has no icon of this name
using ABX32_ICO = IconResource<"abx32_ico">;
using INFO = IconResource<"info">;
using LISTENICO = IconResource<"Listenico">;
using PAD16ICO = IconResource<"PAD16ICO">;
using OPENBOOKICO = IconResource<"OPENBOOKICO">;
using OPENICO = IconResource<"OPENICO">;
using CLOSEICO = IconResource<"CLOSEICO">;

}  // namespace velm::toolkit
