#pragma once
// Ready-made split buttons, one per picture: the body shows the kind's bitmap; the disabled
// image is the picture with its light grey (192, or 205 for the add, find and font kinds)
// turned white, in gray. No kind attaches a menu.

#include "controls/image_classes.h"
#include "controls/split_button.h"

namespace velm::controls {

// The disabled body image of a picture: the grey background turned white, then in gray.
QPixmap disabledSplitImage(const QPixmap& picture, int grey);

template <class Picture, int Grey>
class SplitKindButton : public SPLITBUTTON {
public:
    SplitKindButton(QWidget* owner, int id, QPoint origin, QSize size, std::string_view caption = {},
                    std::uint32_t style = WS_TABSTOP)
        : SPLITBUTTON(owner, id, origin, size, caption, style)
    {
        setBODYBITMAP(Picture());
        setBODYBITMAPDISABLED(disabledSplitImage(BODYBITMAP(), Grey));
    }
};

using SPBCANCEL = SplitKindButton<BMP_CANCEL, 192>;
using SPBADD = SplitKindButton<BMP_ADD, 205>;
using SPBRECHNER = SplitKindButton<BMP_RECHNER, 192>;
using SPBPRINT = SplitKindButton<BMP_PRINT, 192>;
using SPBTOOL = SplitKindButton<BMP_TOOL, 192>;
using SPBFIND = SplitKindButton<BMP_FIND, 205>;
using SPBAKTUALISIEREN = SplitKindButton<BMP_AKTUALISIEREN, 192>;
using SPBARCHIV = SplitKindButton<BMP_ARCHIVHOVER, 192>;
using SPBAUSGANG = SplitKindButton<BMP_AUSGANG, 192>;
using SPBCLOCK = SplitKindButton<BMP_CLOCK, 192>;
using SPBCLOSE = SplitKindButton<BMP_CLOSEHOVER, 192>;
using SPBDELETE = SplitKindButton<BMP_DELETE, 192>;
using SPBDISKFIXED = SplitKindButton<BMP_LAUFWERK2, 192>;
using SPBDISKNETZ = SplitKindButton<BMP_LAUFWERK1, 192>;
using SPBEXPORT = SplitKindButton<BMP_EXPORT, 192>;
using SPBGETRENNT = SplitKindButton<BMP_GETRENNT, 192>;
using SPBHANDSHAKE = SplitKindButton<BMP_HANDSHAKE, 192>;
using SPBHOLEDATEN = SplitKindButton<BMP_PPGETFROM, 192>;
using SPBIMPORT = SplitKindButton<BMP_IMPORT, 192>;
using SPBNETZ = SplitKindButton<BMP_NETZ, 192>;
using SPBNOTIZ = SplitKindButton<BMP_NOTIZ, 192>;
using SPBOK = SplitKindButton<BMP_OK, 192>;
using SPBOPEN = SplitKindButton<BMP_OPEN, 192>;
using SPBPDF = SplitKindButton<BMP_PDF, 192>;
using SPBQUESTION = SplitKindButton<BMP_QUESTION, 192>;
using SPBFONT = SplitKindButton<BMP_FONT, 205>;

}  // namespace velm::controls
