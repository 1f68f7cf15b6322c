/*
 * Paints the background of the MDI area through an event filter on its viewport. SUBCLASSWINDOW
 * records the chosen procedure as a property of the area, and at each paint event the filter reads
 * it back and calls paintBackground, which picks the drawing routine. The text, bitmap and brush
 * come from a store with one entry per procedure, filled by the sendSet functions. These look up
 * the installed procedure first, so SUBCLASSWINDOW has to run before them, and they request no
 * repaint: a new value shows at the next paint.
 */
#include "shell/background.h"

#include "platform/gui/fonts.h"
#include "platform/gui/text.h"
#include "shell/velm_shell_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMdiArea>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>

namespace velm::shell {
namespace {

// The values each procedure keeps for the whole run.
struct ProcedureStore {
    std::string text;
    QPixmap bitmap;
    QBrush brush;
    bool hasBrush = false;
};

// Returns the entry of a procedure by its enum value less one, so MDICLIENTWINPROC1 uses index 0
// and MDICLIENTWINPROC6 index 5; a new enumerator needs a larger array. The array is built on the
// first call, which has to come after the QGuiApplication exists, because it holds QPixmap
// objects.
ProcedureStore& store(MdiClientProc procedure)
{
    static std::array<ProcedureStore, 6> stores;
    return stores[static_cast<std::size_t>(procedure) - 1];
}

// The presence of this property on the area also tells that the filter is already installed.
const char* const kProcedureProperty = "velmMdiClientProc";

// Paints the MDI area's viewport in place of its own painting.
class ProcedurePainter : public QObject {
public:
    // The area is the parent, so Qt deletes the filter with it and client_ does not outlive its
    // target.
    ProcedurePainter(QMdiArea* client) : QObject(client), client_(client) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true keeps the event from the viewport's own painting. Other events, and
        // paints without a procedure, pass on unchanged.
        if (event->type() == QEvent::Paint && watched == client_->viewport()) {
            MdiClientProc procedure;
            if (!installedProcedure(client_, &procedure))
                return false;
            QPainter painter(client_->viewport());
            const QColor* colour = nullptr;
            // Declared outside the if, because colour points to it until paintBackground has
            // returned. A null colour stands for an area outside the main window or a window
            // without a fill colour.
            QColor owner;
            if (auto* window = dynamic_cast<VELMSHELLWINDOW*>(client_->window()); window && window->OCOLOUR) {
                owner = *window->OCOLOUR;
                colour = &owner;
            }
            paintBackground(painter, client_->viewport()->rect(), procedure,
                            client_->viewport()->logicalDpiY(), colour);
            return true;
        }
        return false;
    }

private:
    QMdiArea* client_;
};

bool procedureOf(const QMdiArea* client, MdiClientProc* procedure)
{
    const QVariant value = client->property(kProcedureProperty);
    // On false the output is left unwritten, so callers must test the result before they read it.
    if (!value.isValid())
        return false;
    *procedure = static_cast<MdiClientProc>(value.toInt());
    return true;
}

void repaint(QMdiArea* client)
{
    // The viewport is updated rather than the area, since the filter listens there. The paint
    // follows later from the event loop.
    client->viewport()->update();
}

// Bitmap placement shared by the two centring routines; `divisor` 2 centres, 4 stands higher.
void centreBitmap(QPainter& painter, const QRect& area, const QPixmap& bitmap, int divisor)
{
    if (bitmap.isNull())
        return;
    const int W = area.width();
    const int H = area.height();
    const int w = bitmap.width();
    const int h = bitmap.height();
    // With an area of 1000 x 600 and a bitmap of 200 x 100, x is 400 and y is 250 for divisor 2 or
    // 125 for divisor 4.
    const int x = W > w ? (W - w) / 2 : 0;
    const int y = H > h ? (H - h) / divisor : 0;
    // A bitmap too large in either direction is scaled to the whole area without keeping its
    // proportions: 300 x 100 in an area of 200 x 400 becomes 200 x 400.
    if (W < w || H < h) {
        painter.drawPixmap(area, bitmap);
        return;
    }
    painter.drawPixmap(area.left() + x, area.top() + y, bitmap);
}

}  // namespace

void SUBCLASSWINDOW(QMdiArea* client, MdiClientProc procedure)
{
    if (!client)
        return;
    // Tested before the property is set below, so that a later call only switches the procedure
    // and adds no second filter.
    if (!client->property(kProcedureProperty).isValid())
        client->viewport()->installEventFilter(new ProcedurePainter(client));
    client->setProperty(kProcedureProperty, static_cast<int>(procedure));
    repaint(client);
}

bool installedProcedure(const QMdiArea* client, MdiClientProc* procedure)
{
    return client && procedureOf(client, procedure);
}

long sendSetText(QMdiArea* client, std::string_view text)
{
    MdiClientProc procedure;
    if (!installedProcedure(client, &procedure))
        return 0;
    store(procedure).text = std::string(text);
    return 1;
}

long sendSetBitmap(QMdiArea* client, const QPixmap& bitmap)
{
    MdiClientProc procedure;
    if (!installedProcedure(client, &procedure))
        return 0;
    // Only the three procedures that draw a bitmap accept one; the others answer 0 and store
    // nothing.
    switch (procedure) {
    case MdiClientProc::MDICLIENTWINPROC2:
    case MdiClientProc::MDICLIENTWINPROC3:
    case MdiClientProc::MDICLIENTWINPROC4: store(procedure).bitmap = bitmap; return 1;
    default: return 0;
    }
}

long sendSetBrush(QMdiArea* client, const QBrush& brush)
{
    MdiClientProc procedure;
    if (!installedProcedure(client, &procedure) || procedure != MdiClientProc::MDICLIENTWINPROC5)
        return 0;
    store(procedure).brush = brush;
    // Tells a brush that was sent from the default one, so that nothing is filled before the first
    // brush arrives.
    store(procedure).hasBrush = true;
    return 1;
}

long sendOwnerBrush(QMdiArea*, const QBrush&)
{
    return 0;
}

std::string storedText(MdiClientProc procedure)
{
    return store(procedure).text;
}

void MSGRADIENTFILL(QPainter& painter, const QRect& area)
{
    // QRect::bottom() is the last row inside the area, so one is added to reach the true edge: 100
    // rows from 0 have bottom 99 and the gradient ends at 100.
    QLinearGradient gradient(QPointF(0, area.top()), QPointF(0, area.bottom() + 1));
    gradient.setColorAt(0, QColor(175, 223, 167));
    gradient.setColorAt(1, QColor(0, 0, 0));
    painter.fillRect(area, gradient);
}

void PEGRADIENTFILL(QPainter& painter, const QRect& area)
{
    const int H = area.height();
    const int W = area.width();
    for (int i = 1; i <= H; ++i) {
        // Each row gets its own shade. With H = 100 the first row has v = 2 and colour (0, 253,
        // 253), and the last has v = 255, which is black. Above 255 rows the quotient starts at 0
        // and is raised to 1. An empty area skips the loop, so there is no division by zero.
        const int v = std::max(i * 255 / H, 1);
        painter.fillRect(QRect(area.left(), area.top() + i - 1, W, 1), QColor(0, 255 - v, 255 - v));
    }
}

int backgroundFontPixelHeight(int dpiY)
{
    // A point is 1/72 inch. Multiplying first keeps the precision: 96 dpi gives 3840 / 72 = 53,
    // while 96 / 72 would be cut to 1 and give 40.
    return dpiY * 40 / 72;
}

void PEDRAWTEXT(QPainter& painter, const QRect& area, std::string_view text, int dpiY)
{
    QFont font(gui::mappedFamily("Times New Roman"));
    // Qt needs a pixel size above zero.
    font.setPixelSize(std::max(1, backgroundFontPixelHeight(dpiY)));
    font.setBold(true);
    font.setItalic(true);
    painter.save();
    painter.setFont(font);
    const QString line = gui::toQt(text);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip;
    // The text flags switch off clipping to the text rectangle, so this clip is what holds a long
    // line and its shadow inside the area. The save and restore around it keep the clip, font and
    // pen from the caller's painter.
    painter.setClipRect(area);
    painter.setPen(QColor(0, 0, 0));
    // The black shadow goes first, six pixels right and down, so that the white text lies over it.
    painter.drawText(area.translated(6, 6), flags, line);
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(area, flags, line);
    painter.restore();
}

void TEXTUREDBITMAP(QPainter& painter, const QRect& area, const QPixmap& bitmap)
{
    if (bitmap.isNull() || bitmap.width() == 0 || bitmap.height() == 0)
        return;
    const int w = bitmap.width();
    const int h = bitmap.height();
    // Tiles are counted from the painter's origin, which suits an area starting at (0, 0) as the
    // viewport does. A width of 250 with w = 100 gives nx = 2, and the columns at 0, 100 and 200
    // cover it.
    const int nx = (area.right() + 1) / w;
    const int ny = (area.bottom() + 1) / h;
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= ny; ++j)
            painter.drawPixmap(i * w, j * h, bitmap);
}

void CENTREBITMAP(QPainter& painter, const QRect& area, const QPixmap& bitmap)
{
    centreBitmap(painter, area, bitmap, 2);
}

void CENTREBITMAP2(QPainter& painter, const QRect& area, const QPixmap& bitmap)
{
    centreBitmap(painter, area, bitmap, 4);
}

void STRETCHBITMAP(QPainter& painter, const QRect& area, const QPixmap& bitmap)
{
    if (!bitmap.isNull())
        painter.drawPixmap(area, bitmap);
}

void paintBackground(QPainter& painter, const QRect& area, MdiClientProc procedure, int dpiY,
                     const QColor* ownerColour)
{
    const ProcedureStore& values = store(procedure);
    bool drawText = true;
    switch (procedure) {
    case MdiClientProc::MDICLIENTWINPROC1: PEGRADIENTFILL(painter, area); break;
    case MdiClientProc::MDICLIENTWINPROC2: TEXTUREDBITMAP(painter, area, values.bitmap); break;
    case MdiClientProc::MDICLIENTWINPROC3:
        STRETCHBITMAP(painter, area, values.bitmap);
        drawText = false;
        break;
    case MdiClientProc::MDICLIENTWINPROC4:
        // The fill has to come before the bitmap, which may cover only part of the area.
        painter.fillRect(area, ownerColour ? *ownerColour : QGuiApplication::palette().color(QPalette::Base));
        CENTREBITMAP2(painter, area, values.bitmap);
        break;
    case MdiClientProc::MDICLIENTWINPROC5:
        if (values.hasBrush)
            painter.fillRect(area, values.brush);
        break;
    case MdiClientProc::MDICLIENTWINPROC6: MSGRADIENTFILL(painter, area); break;
    }
    // Drawn last, so the text stands over any background.
    if (drawText && !values.text.empty())
        PEDRAWTEXT(painter, area, values.text, dpiY);
}

QPoint WINCENTRE(const QWidget* window)
{
    const int halfWidth = window->width() / 2;
    const int halfHeight = window->height() / 2;
    QPoint centre;
    const QWidget* owner = window->parentWidget();
    if (!owner) {
        // Without any screen, 1024 x 768 is assumed, with its centre at (512, 384).
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const QSize size = screen ? screen->size() : QSize(1024, 768);
        centre = QPoint(size.width() / 2, size.height() / 2);
    } else {
        centre = QPoint(owner->width() / 2, owner->height() / 2);
    }
    // The owner's own position is not added, so the result is relative to its top-left corner: a
    // 400 x 300 window over a 1000 x 700 owner gives (300, 200). A window larger than its owner
    // gives negative values.
    return QPoint(centre.x() - halfWidth, centre.y() - halfHeight);
}

}  // namespace velm::shell
