/*
 * Paints the program's pictures in code and hands them out by name or by tool-bar number. A
 * registry, filled on its first use, maps each name to a painter function and an icon flag; the
 * lookups run the painter and return what it draws, so no finished pixmap is kept here.
 * Registering a name again replaces its entry, which lets callers override the pictures built in.
 * Tool-bar numbers bypass the registry and go through a fixed table to the glyphs, which are drawn
 * in 16x16 coordinates and scaled to the size wanted.
 */
#include "platform/gui/images.h"

#include "platform/gui/control_pictures.h"
#include "platform/gui/report_pictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace velm::gui {

namespace {

struct ImageEntry {
    ImagePainter painter;
    // findIconPixmap() refuses entries without this flag, while findBitmap() serves both kinds.
    bool icon = false;
};

// Upper-casing makes names case-insensitive: "Listenico" and "LISTENICO" share one entry. Every
// insert and lookup has to go through here.
QString key(std::string_view name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())).toUpper();
}

const QColor kImagesInk(0x2f, 0x3e, 0x4e);
const QColor kImagesGreen(0, 150, 90);
const QColor kCream(251, 245, 227);
const QColor kImagesRed(0xc8, 0x2a, 0x2a);
const QColor kImagesBlue(0x2a, 0x6f, 0xc8);

// The fill is needed even for a transparent picture, because a new QPixmap starts with undefined
// content.
QPixmap canvas(int width, int height, QColor fill = Qt::transparent)
{
    QPixmap pixmap(width, height);
    pixmap.fill(fill);
    return pixmap;
}

// A horseshoe, the motif of the program's artwork.
void drawHorseshoe(QPainter& p, QRectF box, QColor colour, qreal thickness)
{
    QPen pen(colour, thickness, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc runs from -20 to 200 degrees, which leaves the opening at the bottom.
    p.drawArc(box, -20 * 16, 220 * 16);
    // the two arms
    const QPointF centre = box.center();
    const qreal rx = box.width() / 2, ry = box.height() / 2;
    // The arms start where the arc ends: cos 20° is about 0.94 and sin 20° about 0.34. A change of
    // the arc's angles needs new factors here.
    p.drawLine(QPointF(centre.x() - rx * 0.94, centre.y() + ry * 0.34),
               QPointF(centre.x() - rx * 0.7, centre.y() + ry * 0.95));
    p.drawLine(QPointF(centre.x() + rx * 0.94, centre.y() + ry * 0.34),
               QPointF(centre.x() + rx * 0.7, centre.y() + ry * 0.95));
}

QPixmap logo(int width, int height)
{
    QPixmap pixmap = canvas(width, height, kImagesGreen);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the size, so the horseshoe fits both tall and square pictures. For
    // 144x210 the side is 86.4, the box spans y from 25.2 to 111.6, and the text band begins at
    // 151.2.
    const qreal side = std::min(width, height) * 0.6;
    QRectF box((width - side) / 2, height * 0.12, side, side);
    drawHorseshoe(p, box, kCream, side / 9);
    QFont font(QStringLiteral("Liberation Serif"));
    // The lower bound matters for the icons: at a height of 32 the division gives only 4 pixels.
    font.setPixelSize(std::max(8, height / 8));
    font.setBold(true);
    p.setFont(font);
    p.setPen(kCream);
    p.drawText(QRectF(0, height * 0.72, width, height * 0.2), Qt::AlignCenter, QStringLiteral("Velm"));
    return pixmap;
}

QPixmap tile(int width, int height)
{
    QPixmap pixmap = canvas(width, height, kCream);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(235, 226, 200), 1));
    // Each line climbs from the bottom edge to the top, moving right by the full height. Starting
    // at -height covers the upper left half, which lines starting at 0 would leave blank.
    for (int d = -height; d < width; d += 10)
        p.drawLine(d, height, d + height, 0);
    return pixmap;
}

QPixmap badge(int width, int height, QColor colour, QString letter)
{
    QPixmap pixmap = canvas(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), width / 5.0, height / 5.0);
    QFont font(QStringLiteral("Liberation Sans"));
    // Two thirds of the height: 21 pixels in a badge of 32, 10 in one of 16.
    font.setPixelSize(std::max(6, height * 2 / 3));
    font.setBold(true);
    p.setFont(font);
    // The shape was drawn with the pen off; text is drawn with the pen, so without this the letter
    // would not appear.
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, width, height), Qt::AlignCenter, letter);
    return pixmap;
}

// Tool-bar glyphs, drawn on a 16x16 grid.
enum class Glyph {
    Exit,
    Calendar,
    Exams,
    Export,
    Help,
    Cut,
    Copy,
    Paste,
    Top,
    Previous,
    Next,
    Bottom,
    Form,
    Table,
    NewPerson,
    Edit,
    Print,
    Remove,
    Close,
    Folder,
    OpenFolder
};

// Draws one glyph in 16x16 coordinates and leaves the scaling to the caller's painter. Pen and
// brush are changed by the cases and not restored, so a case that draws in several colours sets
// them again in between. The half coordinates put thin lines on pixel centres at the basic size.
void drawGlyph(QPainter& p, Glyph glyph)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPen ink(kImagesInk, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(ink);
    p.setBrush(Qt::NoBrush);
    // dy has to be -1 or 1, as it also scales the height. With the tip at (8, 4) and dy -1 the
    // base lies at y 9, from x 3 to 13. The path is filled without an outline, whatever the pen.
    auto arrow = [&](QPointF tip, int dy) {  // filled triangle pointing up (dy<0) or down
        QPainterPath path;
        path.moveTo(tip);
        path.lineTo(tip.x() - 5, tip.y() - dy * 5);
        path.lineTo(tip.x() + 5, tip.y() - dy * 5);
        path.closeSubpath();
        p.fillPath(path, kImagesBlue);
    };
    switch (glyph) {
    case Glyph::Exit:
        p.drawRect(QRectF(2.5, 1.5, 7, 13));
        p.setPen(QPen(kImagesRed, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 8), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 5.5), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 10.5), QPointF(14, 8));
        break;
    case Glyph::Calendar:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 12));
        p.fillRect(QRectF(1.5, 2.5, 13, 3), kImagesRed);
        // Two rows of three day marks; the last ends at (12.5, 12.8), still inside the frame.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                p.fillRect(QRectF(3.5 + c * 3.5, 7.5 + r * 3.3, 2, 2), kImagesInk);
        break;
    case Glyph::Exams:
    case Glyph::Paste:
        p.setBrush(QColor(0xd9, 0xb3, 0x82));
        p.drawRect(QRectF(2.5, 2.5, 11, 12));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 1.5, 5, 2.5));
        // Both glyphs share the clipboard drawn above; a green tick or a sheet in front tells them
        // apart. The sheet relies on the brush still being white.
        if (glyph == Glyph::Exams) {
            p.setPen(QPen(kImagesGreen, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(5, 9), QPointF(7.5, 11.5), QPointF(11.5, 6.5)}));
        } else {
            p.drawRect(QRectF(6.5, 6.5, 7, 8));
        }
        break;
    case Glyph::Export:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 9, 13));
        p.setPen(QPen(kImagesGreen, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(12, 5.5), QPointF(14.5, 8));
        p.drawLine(QPointF(12, 10.5), QPointF(14.5, 8));
        break;
    case Glyph::Help: {
        p.setPen(Qt::NoPen);
        p.setBrush(kImagesBlue);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        QFont font(QStringLiteral("Liberation Sans"));
        // The size is in grid units: the painter's scale turns it into 24 pixels in a 32-pixel
        // picture.
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Glyph::Cut:
        p.drawEllipse(QRectF(2, 10, 4, 4));
        p.drawEllipse(QRectF(10, 10, 4, 4));
        p.drawLine(QPointF(5.5, 10.5), QPointF(11, 1.5));
        p.drawLine(QPointF(10.5, 10.5), QPointF(5, 1.5));
        break;
    case Glyph::Copy:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 8, 10));
        // Drawn second, so that its white fill covers the corner of the sheet behind.
        p.drawRect(QRectF(6.5, 4.5, 8, 10));
        break;
    case Glyph::Top:
    case Glyph::Bottom: {
        // The two glyphs mirror each other about y 8: the bar at 2 or 14, the tip at 4 or 12, the
        // shaft from 9 to 13 or from 3 to 7. The shaft meets the arrow's base, so tip and shaft
        // have to move together.
        const bool top = glyph == Glyph::Top;
        p.setPen(QPen(kImagesBlue, 2));
        p.drawLine(QPointF(3, top ? 2 : 14), QPointF(13, top ? 2 : 14));
        arrow(QPointF(8, top ? 4 : 12), top ? -1 : 1);
        p.fillRect(QRectF(6.5, top ? 9 : 3, 3, 4), kImagesBlue);
        break;
    }
    case Glyph::Previous:
    case Glyph::Next: {
        const bool up = glyph == Glyph::Previous;
        arrow(QPointF(8, up ? 3 : 13), up ? -1 : 1);
        p.fillRect(QRectF(6.5, up ? 8 : 4, 3, 4), kImagesBlue);
        break;
    }
    case Glyph::Form:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        // Rows are 3.5 apart: a short label line at y 4.5, 8 and 11.5, each beside a field box
        // centred on it.
        for (int r = 0; r < 3; ++r) {
            p.drawLine(QPointF(3.5, 4.5 + r * 3.5), QPointF(6, 4.5 + r * 3.5));
            p.drawRect(QRectF(7.5, 3.5 + r * 3.5, 5, 2));
        }
        break;
    case Glyph::Table:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.fillRect(QRectF(2, 2, 12, 3), QColor(0xc5, 0xd8, 0xf0));
        // Starts at 1 because row 0 would fall on the frame's top edge.
        for (int r = 1; r < 4; ++r)
            p.drawLine(QPointF(1.5, 1.5 + r * 3.3), QPointF(14.5, 1.5 + r * 3.3));
        p.drawLine(QPointF(6, 1.5), QPointF(6, 14.5));
        break;
    case Glyph::NewPerson:
        p.setBrush(QColor(0xc5, 0xd8, 0xf0));
        p.drawEllipse(QRectF(3, 1.5, 5, 5));
        // Only the upper half of the ellipse is drawn, from y 7.5 to 12.5, as the shoulders below
        // the head.
        p.drawChord(QRectF(1, 7.5, 9, 10), 0, 180 * 16);
        p.setPen(QPen(kImagesGreen, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12.5, 8), QPointF(12.5, 14));
        p.drawLine(QPointF(9.5, 11), QPointF(15.5, 11));
        break;
    case Glyph::Edit:
        p.setPen(QPen(kImagesInk, 1.2));
        p.setBrush(QColor(0xf0, 0xc0, 0x40));
        p.drawPolygon(
            QPolygonF({QPointF(3, 11), QPointF(11, 3), QPointF(13, 5), QPointF(5, 13), QPointF(2.5, 13.5)}));
        break;
    case Glyph::Print:
        // The order gives the depth: paper behind, the body next, the printed sheet over the
        // body's lower edge.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(0xa0, 0xa8, 0xb0));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    case Glyph::Remove:
    case Glyph::Close:
        p.setPen(QPen(kImagesRed, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    case Glyph::Folder:
    case Glyph::OpenFolder: {
        // A folder with its tab; the open one shows its front flap tilted forward.
        const QColor manila(0xe8, 0xc5, 0x6a);
        // A factor of 112 darkens the back leaf to about 89 percent brightness, so that the front,
        // drawn after it, stands out.
        p.setBrush(manila.darker(112));
        p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5), QPointF(14.5, 5),
                                 QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
        p.setBrush(manila);
        if (glyph == Glyph::Folder)
            p.drawRect(QRectF(1.5, 6.5, 13, 7));
        else
            p.drawPolygon(QPolygonF({QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
        break;
    }
    }
}

QPixmap glyphPixmap(Glyph glyph, int size = 16)
{
    QPixmap pixmap = canvas(size, size);
    QPainter p(&pixmap);
    // Scaling the painter instead of a finished pixmap keeps lines sharp at 20 or 32 pixels. The
    // floating-point divisor matters: 20 / 16 in integers would give 1, not 1.25.
    p.scale(size / 16.0, size / 16.0);
    drawGlyph(p, glyph);
    return pixmap;
}

struct PictureEntry {
    int number;
    Glyph glyph;
};

// Numbers of the tool-bar tables and what they show.
constexpr PictureEntry kImagesPictures[] = {
    {1, Glyph::NewPerson},  {2, Glyph::Edit},   {3, Glyph::Exit},     {5, Glyph::Print},
    {31, Glyph::Copy},      {89, Glyph::Exams}, {101, Glyph::Cut},    {102, Glyph::Paste},
    {109, Glyph::Calendar}, {120, Glyph::Help}, {121, Glyph::Remove}, {125, Glyph::Export},
    {127, Glyph::Previous}, {128, Glyph::Next}, {129, Glyph::Top},    {130, Glyph::Bottom},
    {131, Glyph::Table},    {132, Glyph::Form},
};

QHash<QString, ImageEntry>& registry()
{
    // Built on the first call, even when that call registers a picture. The built-in names are
    // therefore in place before a caller's entry arrives, and the caller's entry wins.
    static QHash<QString, ImageEntry> images = [] {
        QHash<QString, ImageEntry> table;
        auto bitmap = [&](const char* name, ImagePainter painter) {
            table.insert(key(name), ImageEntry{std::move(painter), false});
        };
        auto icon = [&](const char* name, ImagePainter painter) {
            table.insert(key(name), ImageEntry{std::move(painter), true});
        };
        bitmap("ID_Mainbitmap", [] { return tile(128, 128); });
        bitmap("ID_Mainbitmap1", [] { return tile(128, 128); });
        bitmap("ID_Mainbitmap2", [] { return tile(80, 79); });
        bitmap("BX_LOGO", [] { return logo(144, 210); });
        bitmap("BX_LOGO_KLEIN", [] { return logo(75, 95); });
        bitmap("BM_SPEICHERN_ALS", [] { return glyphPixmap(Glyph::Export, 20); });
        bitmap("BMP_ARCHIV", [] { return glyphPixmap(Glyph::Table, 16); });
        // The glyph is drawn square and then stretched to 20x16, since glyphPixmap() takes a
        // single size.
        bitmap("BMP_DRUCKER", [] { return glyphPixmap(Glyph::Print, 16).scaled(20, 16); });
        bitmap("BMP_CLOSE", [] { return glyphPixmap(Glyph::Close, 16).scaled(20, 16); });
        bitmap("BMP_OEFFNEN", [] { return glyphPixmap(Glyph::Paste, 16).scaled(20, 16); });
        bitmap("BMP_HELP", [] { return glyphPixmap(Glyph::Help, 32); });
        bitmap("BMP_RED", [] { return canvas(10, 10, kImagesRed); });
        icon("FREQSTAT_ICO", [] { return badge(32, 32, kImagesBlue, QStringLiteral("%")); });
        icon("BX1_ICO", [] { return logo(32, 32); });
        icon("abx32_ico", [] { return logo(32, 32); });
        icon("info", [] { return badge(32, 32, kImagesBlue, QStringLiteral("i")); });
        icon("Listenico", [] { return glyphPixmap(Glyph::Table, 32); });
        icon("PAD16ICO", [] { return glyphPixmap(Glyph::Form, 32); });
        icon("OPENBOOKICO", [] { return glyphPixmap(Glyph::Copy, 32); });
        // The list selection's open and closed folders.
        icon("OPENICO", [] { return glyphPixmap(Glyph::OpenFolder, 32); });
        icon("CLOSEICO", [] { return glyphPixmap(Glyph::Folder, 32); });
        icon("VELM_ICO", [] { return logo(32, 32); });
        // The picture sets add their entries through this sink, straight into the table. They must
        // not call registerBitmap() or registerIcon() while doing so, as that would enter
        // registry() again during its own initialisation. A name they share with the list above
        // replaces the entry there.
        const PictureSink add = [&](const char* name, ImagePainter painter, bool isIcon) {
            table.insert(key(name), ImageEntry{std::move(painter), isIcon});
        };
        addReportPictures(add);
        addControlPictures(add);
        return table;
    }();
    return images;
}

}  // namespace

// Registering the name of an existing icon this way also clears its icon flag, after which
// findIcon() returns an empty icon for it.
void registerBitmap(std::string_view name, ImagePainter painter)
{
    registry().insert(key(name), ImageEntry{std::move(painter), false});
}

void registerIcon(std::string_view name, ImagePainter painter)
{
    registry().insert(key(name), ImageEntry{std::move(painter), true});
}

QPixmap findBitmap(std::string_view name)
{
    const auto found = registry().constFind(key(name));
    // An unknown name gives a null pixmap, which callers can test with isNull(). The painter runs
    // from inside its registry entry, so it must not register pictures itself: an insert could
    // move or replace the entry in use.
    return found == registry().constEnd() ? QPixmap() : found->painter();
}

QPixmap findIconPixmap(std::string_view name, QSize size)
{
    const auto found = registry().constFind(key(name));
    if (found == registry().constEnd() || !found->icon)
        return {};
    QPixmap pixmap = found->painter();
    // An invalid size, or one with a zero side, keeps the painted size. Otherwise the picture is
    // stretched to exactly the size asked for, even if its proportions change.
    if (size.isValid() && !size.isEmpty() && size != pixmap.size())
        pixmap = pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return pixmap;
}

QIcon findIcon(std::string_view name)
{
    const QPixmap pixmap = findIconPixmap(name);
    // Unknown names and names registered as plain bitmaps both end as an empty icon.
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QIcon toolbarPicture(int number)
{
    for (const PictureEntry& entry : kImagesPictures)
        if (entry.number == number) {
            QIcon icon(glyphPixmap(entry.glyph, 16));
            // The second pixmap is drawn at 32 rather than enlarged, so QIcon has a sharp source
            // when a larger size is asked for.
            icon.addPixmap(glyphPixmap(entry.glyph, 32));
            return icon;
        }
    // A number without a glyph still gets a visible button: a grey badge with its last two digits,
    // which is what fits into 16 pixels. 254 shows "54" and 205 shows "5", so different numbers
    // can look alike.
    return QIcon(badge(16, 16, QColor(0x80, 0x88, 0x90), QString::number(number % 100)));
}

}  // namespace velm::gui
