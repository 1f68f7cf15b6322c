/*
 * Draws the button pictures with QPainter instead of loading image data. addControlPictures walks
 * two tables and hands the sink a name, a function that makes the pixmap and a flag, so that
 * drawing waits until the sink's side calls that function. drawPicture and buttonFace prepare
 * background, position and scale, and both leave the figure itself to drawMotif. The functions
 * handed out refer to the table rows, which therefore have to live as long as the program.
 */
#include "platform/gui/control_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cstring>

namespace velm::gui {

namespace {

const QColor kGrey(192, 192, 192);  // the background that the bitmaps' users make transparent
// The tables further down copy these colours, so the colours stay defined above them: objects of
// one source file are initialised in the order of their definition.
const QColor kInk(0x20, 0x28, 0x30);
const QColor kRed(0xc8, 0x2a, 0x2a);
const QColor kGreen(0x10, 0x8c, 0x3c);
const QColor kBlue(0x2a, 0x6f, 0xc8);
const QColor kYellow(0xf0, 0xc0, 0x20);
const QColor kTeal(0x00, 0x80, 0x80);
const QColor kPaper(0xff, 0xff, 0xf4);

// What a picture shows, drawn on a 16 x 16 grid and scaled to the picture's size.
enum class Motif {
    // A new value needs a case in drawMotif as well; without one the switch falls through to
    // nothing and the picture is bare background.
    Tool,
    Check,
    Cross,
    Plus,
    Minus,
    Printer,
    Magnifier,
    Letter,
    Note,
    Refresh,
    Question,
    Exit,
    Calculator,
    Archive,
    Folder,
    Document,
    Export,
    Import,
    Clock,
    Fetch,
    Drive,
    NetDrive,
    Pdf,
    Disconnected,
    Handshake,
    Network,
    ArrowUp,
    ArrowDown
};

// Works in grid units and relies on the caller having set the painter's translation and scale. Pen
// widths scale along: the 1.2 ink line is 1.2 pixels wide in a 16 pixel picture and 2.4 in a 32
// pixel one. The painter's pen, brush and font are left changed on return.
void drawMotif(QPainter& p, Motif motif, QColor colour)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPen ink(kInk, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(ink);
    p.setBrush(Qt::NoBrush);
    // Changes the pen alone. A closed shape drawn afterwards is filled with whatever brush is set,
    // which is NoBrush until a case or box() sets another.
    auto thick = [&](QColor c, qreal w = 2.4) {
        p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    };
    auto letter = [&](const QString& text, QColor c) {
        QFont font(QStringLiteral("Liberation Sans"));
        // The size counts in grid units too, since the painter is scaled: a 32 pixel picture would
        // get a 22 pixel font.
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(c);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
    };
    // Puts the dark ink pen back, so a box has the same edge whatever stroke came before it. Its
    // fill stays set as the brush for the shapes that follow.
    auto box = [&](QRectF r, QColor fill) {
        p.setPen(ink);
        p.setBrush(fill);
        p.drawRect(r);
    };
    switch (motif) {
    case Motif::Tool:
        thick(colour, 3);
        p.drawLine(QPointF(4, 12), QPointF(10, 6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(9, 2, 5, 5));
        break;
    case Motif::Check:
        thick(colour, 2.6);
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    case Motif::Cross:
        thick(colour, 2.6);
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case Motif::Plus:
        thick(colour, 3);
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case Motif::Minus:
        thick(colour, 3);
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case Motif::Printer:
        box(QRectF(4.5, 1.5, 7, 5), Qt::white);
        box(QRectF(1.5, 6.5, 13, 6), colour);
        box(QRectF(4.5, 10.5, 7, 4), Qt::white);
        break;
    case Motif::Magnifier:
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(QColor(0xd8, 0xe8, 0xf8));
        p.drawEllipse(QRectF(2, 2, 8, 8));
        thick(colour, 2.8);
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
        break;
    case Motif::Letter: letter(QStringLiteral("A"), colour); break;
    case Motif::Note:
        box(QRectF(2.5, 1.5, 11, 13), kYellow);
        // The three text lines lie at y 5, 8 and 11, in the ink pen that box() has just set.
        for (int r = 0; r < 3; ++r)
            p.drawLine(QPointF(4.5, 5 + r * 3), QPointF(11.5, 5 + r * 3));
        break;
    case Motif::Refresh:
        thick(colour, 2);
        // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock. The arc
        // starts at 60 degrees and spans 280, so it ends at 340 and leaves a gap of 80 degrees on
        // the right; the arrow head below sits at its starting end.
        p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({QPointF(10, 1.5), QPointF(13.5, 3.5), QPointF(10, 6)}));
        break;
    case Motif::Question:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        // Comes after the disc so as to lie on top of it, and sets a pen of its own, because text
        // drawn with NoPen would not appear.
        letter(QStringLiteral("?"), Qt::white);
        break;
    case Motif::Exit:
        box(QRectF(2.5, 1.5, 7, 13), QColor(0xb0, 0x80, 0x50));
        thick(colour, 2);
        p.drawLine(QPointF(7, 8), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 5.5), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 10.5), QPointF(14, 8));
        break;
    case Motif::Calculator:
        box(QRectF(2.5, 1.5, 11, 13), colour);
        box(QRectF(4, 3, 8, 3), QColor(0xd0, 0xf0, 0xd0));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Nine keys, each 2 wide and 1.4 high: the columns start at x 4, 7 and 10, the rows at y
        // 7.5, 9.7 and 11.9.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(QRectF(4 + c * 3, 7.5 + r * 2.2, 2, 1.4));
        break;
    case Motif::Archive:
        box(QRectF(1.5, 4.5, 13, 10), colour);
        box(QRectF(0.5, 1.5, 15, 3), colour.lighter(130));
        p.drawLine(QPointF(6, 7.5), QPointF(10, 7.5));
        break;
    case Motif::Folder:
        p.setPen(ink);
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5), QPointF(14.5, 5),
                                 QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
        break;
    case Motif::Document:
        box(QRectF(3.5, 1.5, 9, 13), Qt::white);
        p.setPen(QPen(colour, 1));
        for (int r = 0; r < 3; ++r)
            p.drawLine(QPointF(5, 5 + r * 3), QPointF(11, 5 + r * 3));
        break;
    case Motif::Export:
    case Motif::Import: {
        box(QRectF(1.5, 1.5, 8, 13), Qt::white);
        thick(colour, 2);
        const bool out = motif == Motif::Export;
        // Export points from 6 out of the sheet to 14.5, Import from 14.5 into it to 5.5. The ends
        // of the arrow head lie 2.5 behind the tip, seen in the arrow's direction: at x 12 for
        // Export and at x 8 for Import.
        const qreal tip = out ? 14.5 : 5.5, tail = out ? 6 : 14.5;
        p.drawLine(QPointF(tail, 8), QPointF(tip, 8));
        const qreal back = out ? tip - 2.5 : tip + 2.5;
        p.drawLine(QPointF(back, 5.5), QPointF(tip, 8));
        p.drawLine(QPointF(back, 10.5), QPointF(tip, 8));
        break;
    }
    case Motif::Clock:
        p.setBrush(Qt::white);
        p.setPen(QPen(colour, 1.6));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        break;
    case Motif::Fetch:
        box(QRectF(1.5, 8.5, 13, 6), colour);
        thick(kInk, 2);
        p.drawLine(QPointF(8, 1), QPointF(8, 7));
        p.drawLine(QPointF(5.5, 4.5), QPointF(8, 7));
        p.drawLine(QPointF(10.5, 4.5), QPointF(8, 7));
        break;
    case Motif::Drive:
    case Motif::NetDrive:
        box(QRectF(1.5, 5.5, 13, 6), QColor(0xa0, 0xa8, 0xb0));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(11, 7.5, 2, 2));
        // Both drives share the case and its body; the network one adds a cable and a ground line
        // under it, down to y 15.
        if (motif == Motif::NetDrive) {
            p.setPen(QPen(kInk, 1.2));
            p.drawLine(QPointF(8, 11.5), QPointF(8, 15));
            p.drawLine(QPointF(3, 15), QPointF(13, 15));
        }
        break;
    case Motif::Pdf:
        box(QRectF(2.5, 1.5, 11, 13), Qt::white);
        // fillRect uses neither pen nor brush, so the band has no ink edge. It runs from x 2 to 14
        // and so covers the sheet's outline at 2.5 and 13.5.
        p.fillRect(QRectF(2, 8, 12, 5), colour);
        break;
    case Motif::Disconnected:
    case Motif::Handshake:
    case Motif::Network: {
        thick(colour, 2);
        if (motif == Motif::Disconnected) {
            p.drawLine(QPointF(1, 8), QPointF(6, 8));
            p.drawLine(QPointF(10, 8), QPointF(15, 8));
        } else if (motif == Motif::Handshake) {
            p.drawLine(QPointF(1, 10), QPointF(7, 6));
            p.drawLine(QPointF(15, 10), QPointF(9, 6));
            // The brush is still the NoBrush from the top of the function, so this stays an open
            // ring over the two strokes.
            p.drawEllipse(QRectF(6, 5, 4, 4));
        } else {
            // From here the brush is solid, which fills the three nodes; the lines joining them
            // are not affected by it.
            p.setBrush(colour);
            p.drawRect(QRectF(6, 1.5, 4, 3));
            p.drawRect(QRectF(1.5, 11.5, 4, 3));
            p.drawRect(QRectF(10.5, 11.5, 4, 3));
            p.drawLine(QPointF(8, 4.5), QPointF(8, 8));
            p.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
            p.drawLine(QPointF(3.5, 8), QPointF(3.5, 11.5));
            p.drawLine(QPointF(12.5, 8), QPointF(12.5, 11.5));
        }
        break;
    }
    case Motif::ArrowUp:
    case Motif::ArrowDown: {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // One triangle serves both directions, mirrored in y: up has its tip at 3 and its base at
        // 11, down has them at 13 and 5.
        const bool up = motif == Motif::ArrowUp;
        p.drawPolygon(
            QPolygonF({QPointF(8, up ? 3 : 13), QPointF(2, up ? 11 : 5), QPointF(14, up ? 11 : 5)}));
        break;
    }
    }
}

// One picture and how to draw it. The icon flag chooses a transparent background instead of a grey
// one and is also passed on to the sink.
struct Picture {
    const char* name;
    int width;
    int height;
    Motif motif;
    QColor colour;
    bool icon;
};

// Bitmaps drawn on a lighter grey (the split buttons of these pictures turn 205 white).
bool onLighterGrey(const char* name)
{
    // The whole name has to match, upper and lower case included. A bitmap that is not listed here
    // gets kGrey, that is 192 instead of 205.
    for (const char* lighter : {"BMP_ADD", "BMP_FIND", "BMP_FONT"})
        if (std::strcmp(name, lighter) == 0)
            return true;
    return false;
}

// The figure is square, so in an oblong picture it takes the shorter side and is centred along the
// longer one. At 63 x 39 the side is 39, the shift is 12 to the right and 0 down, and the scale is
// 39 / 16 = 2.4375.
QPixmap drawPicture(const Picture& picture)
{
    QPixmap pixmap(picture.width, picture.height);
    // A new QPixmap has undefined content, so it is filled in each case, with transparency for an
    // icon. The icon test comes first, so the list of names matters to bitmaps alone.
    pixmap.fill(picture.icon                  ? QColor(Qt::transparent)
                : onLighterGrey(picture.name) ? QColor(205, 205, 205)
                                              : kGrey);
    QPainter p(&pixmap);
    // As qreal the side keeps the division below in floating point; whole numbers would lose half
    // a pixel when the difference is odd.
    const qreal side = std::min(picture.width, picture.height);
    p.translate((picture.width - side) / 2, (picture.height - side) / 2);
    p.scale(side / 16.0, side / 16.0);
    drawMotif(p, picture.motif, picture.colour);
    return pixmap;
}

// A two-state button face: raised when up, sunken (and its picture one pixel lower) when down.
QPixmap buttonFace(int width, int height, Motif motif, QColor colour, bool down)
{
    QPixmap pixmap(width, height);
    pixmap.fill(kGrey);
    QPainter p(&pixmap);
    // Light above and to the left with dark below and to the right looks raised; down swaps the
    // two. These lines are drawn before drawMotif turns antialiasing on, and before the scaling,
    // so they stay one sharp pixel wide.
    p.setPen(down ? QColor(0x80, 0x80, 0x80) : Qt::white);
    p.drawLine(0, 0, width - 1, 0);
    p.drawLine(0, 0, 0, height - 1);
    p.setPen(down ? Qt::white : QColor(0x80, 0x80, 0x80));
    // Drawn second, these two lines own the corners they share with the first pair, at the bottom
    // left and the top right.
    p.drawLine(0, height - 1, width - 1, height - 1);
    p.drawLine(width - 1, 0, width - 1, height - 1);
    // Five pixels less than the shorter side leave room for the edge and the shift. A 26 x 21 face
    // gives a side of 16, so a scale of 1, placed at 5, 2 when up and at 6, 3 when down. The
    // offset is worked out in whole numbers, which keeps the figure on whole pixels.
    const int side = std::min(width, height) - 5;
    p.translate((width - side) / 2 + (down ? 1 : 0), (height - side) / 2 + (down ? 1 : 0));
    p.scale(side / 16.0, side / 16.0);
    drawMotif(p, motif, colour);
    return pixmap;
}

// Each row leads to one call of the sink, under the name in its first column. Sizes need not be
// square, and rows may share a motif, as the ICO_ and BMP_ versions of one picture do.
const Picture kPictures[] = {
    // icons (sizes as the library's resources store them)
    {"ICO_TOOL", 16, 16, Motif::Tool, kInk, true},
    {"ICO_OK", 16, 16, Motif::Check, kGreen, true},
    {"ICO_CANCEL", 16, 16, Motif::Cross, kRed, true},
    {"ICO_ADD", 16, 16, Motif::Plus, kBlue, true},
    {"ICO_DELETE", 16, 16, Motif::Cross, kRed, true},
    {"ICO_PRINT", 16, 16, Motif::Printer, QColor(0xa0, 0xa8, 0xb0), true},
    {"ICO_HB", 16, 16, Motif::Check, kBlue, true},
    {"ICO_HBHOVER", 16, 16, Motif::Check, kRed, true},
    {"ICO_AKTUALISIEREN", 32, 32, Motif::Refresh, kGreen, true},
    {"ICO_CLOCK", 32, 32, Motif::Clock, kBlue, true},
    {"ICO_CLOSE", 32, 32, Motif::Cross, kRed, true},
    {"ICO_HANDSHAKE", 32, 32, Motif::Handshake, kBlue, true},
    {"ICO_LAUFWERK1", 32, 32, Motif::NetDrive, kGreen, true},
    {"ICO_LAUFWERK2", 32, 32, Motif::Drive, kGreen, true},
    {"ICO_NETZ", 32, 32, Motif::Network, kBlue, true},
    {"ICO_OPEN", 32, 32, Motif::Folder, kYellow, true},
    {"ICO_PDF", 32, 32, Motif::Pdf, kRed, true},
    {"ICO_PPGETFROM", 32, 32, Motif::Fetch, kYellow, true},
    {"ICO_QUESTION", 32, 32, Motif::Question, kBlue, true},
    {"ICO_GETRENNT", 32, 32, Motif::Disconnected, kRed, true},
    {"ICO_NOTIZ", 32, 32, Motif::Note, kInk, true},
    {"ICO_ARCHIV", 18, 16, Motif::Archive, QColor(0xb0, 0x80, 0x50), true},
    {"ICO_AUSGANG", 26, 26, Motif::Exit, kRed, true},
    {"ICO_RECHNER", 30, 20, Motif::Calculator, kTeal, true},
    {"ICO_EXPORT", 63, 39, Motif::Export, kGreen, true},
    {"ICO_IMPORT", 63, 39, Motif::Import, kBlue, true},
    // bitmaps, on the light grey their users make transparent
    {"BMP_CANCEL", 16, 16, Motif::Cross, kRed, false},
    {"BMP_ADD", 16, 16, Motif::Plus, kBlue, false},
    {"BMP_RECHNER", 16, 16, Motif::Calculator, kTeal, false},
    {"BMP_PRINT", 16, 16, Motif::Printer, QColor(0xa0, 0xa8, 0xb0), false},
    {"BMP_QUESTION", 16, 16, Motif::Question, kBlue, false},
    {"BMP_TOOL", 16, 16, Motif::Tool, kInk, false},
    {"BMP_FIND", 16, 16, Motif::Magnifier, kInk, false},
    {"BMP_AKTUALISIEREN", 16, 16, Motif::Refresh, kGreen, false},
    {"BMP_ARCHIVHOVER", 16, 16, Motif::Archive, QColor(0xb0, 0x80, 0x50), false},
    {"BMP_AUSGANG", 16, 16, Motif::Exit, kRed, false},
    {"BMP_CLOCK", 16, 16, Motif::Clock, kBlue, false},
    {"BMP_CLOSEHOVER", 20, 16, Motif::Cross, kRed, false},
    {"BMP_DELETE", 16, 16, Motif::Cross, kRed, false},
    {"BMP_EXPORT", 16, 16, Motif::Export, kGreen, false},
    {"BMP_GETRENNT", 16, 16, Motif::Disconnected, kRed, false},
    {"BMP_HANDSHAKE", 16, 16, Motif::Handshake, kBlue, false},
    {"BMP_IMPORT", 16, 16, Motif::Import, kBlue, false},
    {"BMP_LAUFWERK1", 16, 16, Motif::NetDrive, kGreen, false},
    {"BMP_LAUFWERK2", 16, 16, Motif::Drive, kGreen, false},
    {"BMP_NETZ", 16, 16, Motif::Network, kBlue, false},
    {"BMP_NOTIZ", 16, 16, Motif::Note, kInk, false},
    {"BMP_OK", 16, 16, Motif::Check, kGreen, false},
    {"BMP_OPEN", 16, 16, Motif::Folder, kYellow, false},
    {"BMP_PDF", 16, 16, Motif::Pdf, kRed, false},
    {"BMP_PPGETFROM", 16, 16, Motif::Fetch, kYellow, false},
    {"BMP_FONT", 16, 16, Motif::Letter, kBlue, false},
    {"BMP_AUP", 26, 26, Motif::ArrowUp, kBlue, false},
    {"BMP_ADOWN", 26, 26, Motif::ArrowDown, kBlue, false},
    {"BMP_FOLDER", 16, 16, Motif::Folder, kYellow, false},
    {"BMP_FILE", 16, 16, Motif::Document, kInk, false},
};

// One row makes two pictures, registered under the names up and down, which differ in nothing but
// the last argument given to buttonFace.
struct ButtonFace {
    const char* up;
    const char* down;
    int width;
    int height;
    Motif motif;
    QColor colour;
};

// Faces 21 pixels high show the figure at its own 16 pixels; the calculator's height of 20 leaves
// it 15.
const ButtonFace kButtonFaces[] = {
    {"IBM_CALUP", "IBM_CALDN", 26, 21, Motif::Clock, kRed},
    {"IBM_FOLDUP", "IBM_FOLDDN", 22, 21, Motif::Folder, kYellow},
    {"IBM_MAGNIFUP", "IBM_MAGNIFDN", 22, 21, Motif::Magnifier, kInk},
    {"CALCUP", "CALCDN", 30, 20, Motif::Calculator, kTeal},
};

}  // namespace

void addControlPictures(const PictureSink& add)
{
    // picture is a reference to a table row, so the lambda that captures it stays valid after the
    // loop and after this function has returned. A copy as the loop variable would leave it
    // dangling.
    for (const Picture& picture : kPictures)
        add(
            picture.name, [&picture] { return drawPicture(picture); }, picture.icon);
    for (const ButtonFace& face : kButtonFaces) {
        add(
            face.up, [&face] { return buttonFace(face.width, face.height, face.motif, face.colour, false); },
            false);
        add(
            face.down, [&face] { return buttonFace(face.width, face.height, face.motif, face.colour, true); },
            false);
    }
    // The same raised face as CALCUP, but handed over with the flag set, like the icons of the
    // first table. Its grey background is not transparent, unlike theirs.
    add(
        "POPUPCALCICO", [] { return buttonFace(30, 20, Motif::Calculator, kTeal, false); }, true);
}

}  // namespace velm::gui
