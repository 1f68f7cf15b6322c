#pragma once
// Painting of the main window's client area (the MDI area behind the child windows).
//
// A "procedure" is installed on the MDI area and paints its whole area on every update:
// MDICLIENTWINPROC6 (vertical gradient light green to black, plus the text) is the one the
// main window uses; the other five (banded cyan gradient, tiled, centred or stretched bitmap,
// plain brush) are complete variants. Installing replaces the procedure; nothing chains.
// Each procedure keeps its own text and picture for the whole run, shared by every area it
// serves, and receives them through the private messages 1025 (text) and 1026 (bitmap or
// brush); 1027 reaches no procedure.

#include <QBrush>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <string>
#include <string_view>

class QMdiArea;
class QPainter;
class QWidget;

namespace velm::shell {

enum class MdiClientProc {
    MDICLIENTWINPROC1 = 1,  // banded cyan-to-black gradient, text
    MDICLIENTWINPROC2,      // tiled bitmap, text
    MDICLIENTWINPROC3,      // stretched bitmap only
    MDICLIENTWINPROC4,      // owner colour or window colour, bitmap a quarter down, text
    MDICLIENTWINPROC5,      // brush, text
    MDICLIENTWINPROC6,      // light green to black gradient, text
};

inline constexpr unsigned kSetTextMessage = 1025;
inline constexpr unsigned kSetPictureMessage = 1026;
inline constexpr unsigned kOwnerBrushMessage = 1027;

// Installs the procedure on the MDI area, replacing the one before.
void SUBCLASSWINDOW(QMdiArea* client, MdiClientProc procedure);
// The installed procedure, if any.
bool installedProcedure(const QMdiArea* client, MdiClientProc* procedure);

// The private messages. Each returns 1 when the installed procedure stores the value, and
// 0 when the message goes to the area's own handling (where nothing answers it).
long sendSetText(QMdiArea* client, std::string_view text);
long sendSetBitmap(QMdiArea* client, const QPixmap& bitmap);
long sendSetBrush(QMdiArea* client, const QBrush& brush);
long sendOwnerBrush(QMdiArea* client, const QBrush& brush);

// What a procedure holds (for painting and for tests).
std::string storedText(MdiClientProc procedure);

// The drawing routines, over the rectangle `area` of a painter.
void MSGRADIENTFILL(QPainter& painter, const QRect& area);
void PEGRADIENTFILL(QPainter& painter, const QRect& area);
void PEDRAWTEXT(QPainter& painter, const QRect& area, std::string_view text, int dpiY);
void TEXTUREDBITMAP(QPainter& painter, const QRect& area, const QPixmap& bitmap);
void CENTREBITMAP(QPainter& painter, const QRect& area, const QPixmap& bitmap);
void CENTREBITMAP2(QPainter& painter, const QRect& area, const QPixmap& bitmap);
void STRETCHBITMAP(QPainter& painter, const QRect& area, const QPixmap& bitmap);

// Pixel height of the 40-point background font at the given pixels per logical inch.
int backgroundFontPixelHeight(int dpiY);

// Paints the whole area as the procedure does on an update; `ownerColour` is the main
// window's fill colour of the centred-bitmap variant (none: the window colour).
void paintBackground(QPainter& painter, const QRect& area, MdiClientProc procedure, int dpiY,
                     const QColor* ownerColour = nullptr);

// Top-left corner that centres the window over the screen (no owner, or an owner that is
// not a window) or over its owner's size.
QPoint WINCENTRE(const QWidget* window);

}  // namespace velm::shell
