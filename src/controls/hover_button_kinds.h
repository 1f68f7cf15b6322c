#pragma once
// Ready-made hover buttons. HBLIGHGRAY hovers on a light grey face (223, 223, 223); the HPB
// kinds add a 16 x 16 icon (the find and font kinds take theirs from the shell library) and
// some a caption colour of their own while hot; HPBADD keeps its icon while hot where the
// others show it as a silhouette. HBSLEFOLDER shows a folder picture, and a file picture
// while hot. Each kind is created with the hover button's arguments.

#include <optional>

#include "controls/hover_button.h"
#include "platform/gui/control_table.h"

namespace velm::controls {

class HBLIGHGRAY : public HOVERBUTTON {
    Q_OBJECT
public:
    HBLIGHGRAY(QWidget* owner, int id, QPoint origin, QSize size, std::string_view caption = {},
               std::uint32_t style = WS_TABSTOP);
};

// What a kind presets: its icon (a resource name, or an index of the shell library), the
// caption colour while hot, and whether the same icon serves the hot look.
struct HoverKind {
    const char* icon = nullptr;
    int shellIndex = -1;
    std::optional<gui::Rgb> hoverText{};
    bool iconWhileHot = false;
};

template <const HoverKind& Kind>
class HoverKindButton : public HBLIGHGRAY {
public:
    HoverKindButton(QWidget* owner, int id, QPoint origin, QSize size, std::string_view caption = {},
                    std::uint32_t style = WS_TABSTOP)
        : HBLIGHGRAY(owner, id, origin, size, caption, style)
    {
        applyHoverKind(*this, Kind);
    }
};

void applyHoverKind(HOVERBUTTON& button, const HoverKind& kind);

inline constexpr HoverKind kHPBTOOL{"ICO_TOOL"};
inline constexpr HoverKind kHPBOK{"ICO_OK", -1, gui::Rgb{0, 150, 10}};
inline constexpr HoverKind kHPBCANCEL{"ICO_CANCEL", -1, gui::Rgb{150, 0, 10}};
inline constexpr HoverKind kHPBADD{"ICO_ADD", -1, gui::Rgb{0, 0, 160}, true};
inline constexpr HoverKind kHPBDELETE{"ICO_DELETE", -1, gui::Rgb{210, 0, 0}};
inline constexpr HoverKind kHPBPRINT{"ICO_PRINT", -1, gui::Rgb{0, 0, 255}};
inline constexpr HoverKind kHPBFIND{nullptr, 22};
inline constexpr HoverKind kHPBFONT{nullptr, 67};
inline constexpr HoverKind kHPBNOTIZ{"ICO_NOTIZ"};
inline constexpr HoverKind kHPBAKTUALISIEREN{"ICO_AKTUALISIEREN"};
inline constexpr HoverKind kHPBQUESTION{"ICO_QUESTION"};
inline constexpr HoverKind kHPBAUSGANG{"ICO_AUSGANG"};
inline constexpr HoverKind kHPBRECHNER{"ICO_RECHNER"};
inline constexpr HoverKind kHPBARCHIV{"ICO_ARCHIV"};
inline constexpr HoverKind kHPBOPEN{"ICO_OPEN"};
inline constexpr HoverKind kHPBCLOSE{"ICO_CLOSE"};
inline constexpr HoverKind kHPBEXPORT{"ICO_EXPORT"};
inline constexpr HoverKind kHPBIMPORT{"ICO_IMPORT"};
inline constexpr HoverKind kHPBCLOCK{"ICO_CLOCK"};
inline constexpr HoverKind kHPBHOLEDATEN{"ICO_PPGETFROM"};
inline constexpr HoverKind kHPBDISKNETZ{"ICO_LAUFWERK1"};
inline constexpr HoverKind kHPBDISKFIXED{"ICO_LAUFWERK2"};
inline constexpr HoverKind kHPBPDF{"ICO_PDF"};
inline constexpr HoverKind kHPBGETRENNT{"ICO_GETRENNT"};
inline constexpr HoverKind kHPBHANDSHAKE{"ICO_HANDSHAKE"};
inline constexpr HoverKind kHPBNETZ{"ICO_NETZ", -1, gui::Rgb{0, 150, 10}};

using HPBTOOL = HoverKindButton<kHPBTOOL>;
using HPBOK = HoverKindButton<kHPBOK>;
using HPBCANCEL = HoverKindButton<kHPBCANCEL>;
using HPBADD = HoverKindButton<kHPBADD>;
using HPBDELETE = HoverKindButton<kHPBDELETE>;
using HPBPRINT = HoverKindButton<kHPBPRINT>;
using HPBFIND = HoverKindButton<kHPBFIND>;
using HPBFONT = HoverKindButton<kHPBFONT>;
using HPBNOTIZ = HoverKindButton<kHPBNOTIZ>;
using HPBAKTUALISIEREN = HoverKindButton<kHPBAKTUALISIEREN>;
using HPBQUESTION = HoverKindButton<kHPBQUESTION>;
using HPBAUSGANG = HoverKindButton<kHPBAUSGANG>;
using HPBRECHNER = HoverKindButton<kHPBRECHNER>;
using HPBARCHIV = HoverKindButton<kHPBARCHIV>;
using HPBOPEN = HoverKindButton<kHPBOPEN>;
using HPBCLOSE = HoverKindButton<kHPBCLOSE>;
using HPBEXPORT = HoverKindButton<kHPBEXPORT>;
using HPBIMPORT = HoverKindButton<kHPBIMPORT>;
using HPBCLOCK = HoverKindButton<kHPBCLOCK>;
using HPBHOLEDATEN = HoverKindButton<kHPBHOLEDATEN>;
using HPBDISKNETZ = HoverKindButton<kHPBDISKNETZ>;
using HPBDISKFIXED = HoverKindButton<kHPBDISKFIXED>;
using HPBPDF = HoverKindButton<kHPBPDF>;
using HPBGETRENNT = HoverKindButton<kHPBGETRENNT>;
using HPBHANDSHAKE = HoverKindButton<kHPBHANDSHAKE>;
using HPBNETZ = HoverKindButton<kHPBNETZ>;

class HBSLEFOLDER : public HBLIGHGRAY {
    Q_OBJECT
public:
    HBSLEFOLDER(QWidget* owner, int id, QPoint origin, QSize size, std::string_view caption = {},
                std::uint32_t style = WS_TABSTOP);
};

// The bitmap as an icon in which the mask colour is transparent.
QPixmap BITMAP2ICON(const QPixmap& bitmap, QColor maskColour);

}  // namespace velm::controls
