/*
 * Draws the pictures with QPainter calls and hands them to a sink under fixed names.
 * addReportPictures() passes functions instead of finished pixmaps, so nothing is painted until
 * such a function is called. They all end in picture(), which makes the pixmap and runs a drawing
 * callback on it; the helpers for button face, notebook and report page lay down their shared
 * background first and then add the sign that differs. Coordinates are fixed pixels, so a
 * picture's size and its shapes must be changed together.
 */
#include "platform/gui/report_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace velm::gui {

namespace {

const QColor kFace(0xc0, 0xc0, 0xc0);
const QColor kLight(0xff, 0xff, 0xff);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kDark(0x20, 0x20, 0x20);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kReportPicturesRed(0xc8, 0x2a, 0x2a);
const QColor kReportPicturesGreen(0x00, 0x96, 0x5a);
const QColor kReportPicturesYellow(0xf0, 0xc0, 0x20);
const QColor kReportPicturesBlue(0x2a, 0x6f, 0xc8);

using Drawing = std::function<void(QPainter&)>;

// The callback runs before this returns, which is why callers may capture their own arguments by
// reference.
QPixmap picture(int width, int height, const Drawing& draw, QColor fill = Qt::transparent)
{
    QPixmap pixmap(width, height);
    // A new QPixmap has undefined contents, so unpainted parts would show noise without this fill;
    // it has to come before a painter is opened on the pixmap.
    pixmap.fill(fill);
    QPainter p(&pixmap);
    draw(p);
    return pixmap;
}

// A raised button face of 31 x 19 pixels with a picture on it.
QPixmap reportButtonFace(const Drawing& draw)
{
    return picture(31, 19, [&](QPainter& p) {
        p.fillRect(0, 0, 31, 19, kFace);
        p.setPen(kLight);
        p.drawLine(0, 0, 30, 0);
        p.drawLine(0, 0, 0, 18);
        // Integer lines include both end points, so column 30 and row 18 are the last ones of the
        // 31 x 19 face. The shadow runs one pixel inside the dark edge, and the dark lines come
        // last so that they win the corners they share with the light ones.
        p.setPen(kShadow);
        p.drawLine(1, 17, 29, 17);
        p.drawLine(29, 1, 29, 17);
        p.setPen(kDark);
        p.drawLine(0, 18, 30, 18);
        p.drawLine(30, 0, 30, 18);
        draw(p);
    });
}

// A triangle 5 pixels wide pointing left or right with its tip at x.
void triangle(QPainter& p, int x, bool left)
{
    // The base lies 5 pixels from the tip, on the side away from the direction pointed to: x = 11
    // pointing left covers 11 to 16, x = 19 pointing right covers 14 to 19.
    const int dx = left ? 5 : -5;
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawPolygon(QPolygonF({QPointF(x, 9.5), QPointF(x + dx, 5), QPointF(x + dx, 14)}));
}

void bar(QPainter& p, int x)
{
    // Covers columns x and x + 1 and rows 5 to 14, the same height as a triangle.
    p.fillRect(x, 5, 2, 10, kNavy);
}

// A ring-bound notebook of 32 x 32 pixels with a sign on its page.
QPixmap notebook(const Drawing& sign)
{
    return picture(32, 32, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kDark, 1));
        p.setBrush(kLight);
        // With antialiasing a 1-pixel pen centred on a half coordinate fills exactly one pixel; on
        // whole coordinates the line would blur over two.
        p.drawRect(QRectF(7.5, 3.5, 20, 26));
        // Ring tops fall at 5.5, 10.5, 15.5, 20.5 and 25.5, so the last ring ends at 28.5, just
        // above the page's lower edge at 29.5.
        for (int ring = 0; ring < 5; ++ring)
            p.drawEllipse(QRectF(4.5, 5.5 + ring * 5, 5, 3));
        // The sign inherits antialiasing, the dark pen and the white brush, so a closed shape is
        // filled white unless the sign sets another brush.
        sign(p);
    });
}

QPixmap openBook()
{
    return picture(32, 32, [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kDark, 1));
        p.setBrush(kLight);
        // The two pages mirror each other about x = 16 and share that edge as the spine.
        p.drawPolygon(QPolygonF({QPointF(2, 10), QPointF(16, 13), QPointF(16, 29), QPointF(2, 26)}));
        p.drawPolygon(QPolygonF({QPointF(30, 10), QPointF(16, 13), QPointF(16, 29), QPointF(30, 26)}));
        const QColor stars[] = {kReportPicturesRed, kReportPicturesYellow, kReportPicturesGreen, kReportPicturesBlue};
        for (int i = 0; i < 4; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(stars[i]);
            // Left edges are 5, 11, 17 and 23, and tops alternate between 2 and 5, which gives a
            // zigzag above the pages.
            p.drawEllipse(QRectF(5 + i * 6, 2 + (i % 2) * 3, 4, 4));
        }
    });
}

QPixmap globe()
{
    return picture(32, 32, [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kDark, 1));
        p.setBrush(kReportPicturesBlue);
        p.drawEllipse(QRectF(6, 6, 22, 22));
        p.setBrush(kReportPicturesGreen);
        p.drawEllipse(QRectF(11, 10, 7, 5));
        p.drawEllipse(QRectF(17, 18, 6, 6));
        p.setBrush(kReportPicturesYellow);
        // Drawn last because the arrow overlaps the globe's upper left part.
        p.drawPolygon(QPolygonF({QPointF(1, 8), QPointF(9, 2), QPointF(9, 5), QPointF(16, 5), QPointF(16, 11),
                                 QPointF(9, 11), QPointF(9, 14)}));
    });
}

QPixmap wasteBin()
{
    return picture(20, 16, [](QPainter& p) {
        p.setPen(kDark);
        p.setBrush(kShadow);
        // An outlined integer rectangle reaches one pixel beyond its width and height, so the
        // bottom edge is row 4 + 11 = 15, the last of the 16 rows.
        p.drawRect(6, 4, 8, 11);
        p.drawLine(4, 3, 15, 3);
        p.drawRect(8, 1, 4, 2);
        p.setPen(kLight);
        p.drawLine(8, 6, 8, 13);
        p.drawLine(11, 6, 11, 13);
    });
}

QPixmap form(bool filled)
{
    return reportButtonFace([filled](QPainter& p) {
        p.setPen(kDark);
        p.setBrush(kLight);
        p.drawRect(10, 3, 11, 13);
        for (int row = 0; row < 3; ++row) {
            // Rows start at y = 5, 9 and 13. Filled fields are coloured red, green, red; empty
            // ones are outlined, and the outline of the last ends at row 15, still inside the
            // page.
            const QRect field(13, 5 + row * 4, 6, 2);
            if (filled)
                p.fillRect(field, row % 2 ? kReportPicturesGreen : kReportPicturesRed);
            else
                p.drawRect(field);
        }
    });
}

QPixmap reportIcon(QColor colour, QString letter)
{
    return picture(32, 32, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kDark, 1));
        p.setBrush(kLight);
        p.drawRect(QRectF(6.5, 2.5, 19, 27));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(12, 12, 16, 16));
        QFont font(QStringLiteral("Liberation Sans"));
        // A size in pixels keeps the letter within the 16-pixel disc whatever the screen's
        // resolution.
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        // The disc was drawn without a pen, and text is drawn with the pen, so one has to be set
        // again here.
        p.setPen(kLight);
        p.drawText(QRectF(12, 12, 16, 16), Qt::AlignCenter, letter);
    });
}

}  // namespace

// The functions capture nothing and the names are string literals, so a sink may keep both and
// draw at any later time. The last argument is true for icons and false for button pictures.
void addReportPictures(const PictureSink& add)
{
    add(
        "BMPMOVEFIRST",
        [] {
            return reportButtonFace([](QPainter& p) {
                // The bar takes columns 8 and 9, the triangles 11 to 16 and 17 to 22.
                bar(p, 8);
                triangle(p, 11, true);
                triangle(p, 17, true);
            });
        },
        false);
    add(
        "BMPMOVELAST",
        [] {
            return reportButtonFace([](QPainter& p) {
                triangle(p, 19, false);
                triangle(p, 13, false);
                bar(p, 21);
            });
        },
        false);
    add(
        "BMPMOVEPREV",
        [] {
            return reportButtonFace([](QPainter& p) {
                // The tips are 5 apart, one triangle's width, so each base touches the next tip
                // and the three form a chain from 8 to 23.
                for (int x : {8, 13, 18})
                    triangle(p, x, true);
            });
        },
        false);
    add(
        "BMPMOVENEXT",
        [] {
            return reportButtonFace([](QPainter& p) {
                for (int x : {23, 18, 13})
                    triangle(p, x, false);
            });
        },
        false);
    add(
        "BMPNEW", [] { return form(false); }, false);
    add(
        "BMPUPDATE", [] { return form(true); }, false);
    add(
        "BMPDELETE", [] { return wasteBin(); }, false);
    add(
        "ICOGLOBAL", [] { return globe(); }, true);
    add(
        "ICOAPP", [] { return openBook(); }, true);
    add(
        "ICOLOGON1",
        [] {
            return notebook([](QPainter& p) {
                p.fillRect(16, 8, 3, 12, kReportPicturesRed);
                p.fillRect(16, 22, 3, 3, kReportPicturesRed);
            });
        },
        true);
    add(
        "ICOLOGON2",
        [] {
            return notebook([](QPainter& p) {
                p.setPen(QPen(kReportPicturesBlue, 2));
                // Qt counts arc angles in sixteenths of a degree, counterclockwise from three
                // o'clock, so this is the upper half of the circle.
                p.drawArc(QRectF(11, 9, 14, 14), 0, 180 * 16);
            });
        },
        true);
    add(
        "ICOLOGON3",
        [] {
            return notebook([](QPainter& p) {
                p.setPen(QPen(kReportPicturesYellow.darker(130), 2));
                for (int y : {11, 20}) {
                    p.drawEllipse(QRectF(11, y - 2, 5, 5));
                    p.drawLine(16, y, 24, y);
                    p.drawLine(22, y, 22, y + 3);
                }
            });
        },
        true);
    add(
        "ICOLOGON4",
        [] {
            return notebook([](QPainter& p) {
                p.setPen(QPen(kReportPicturesRed, 2.5));
                p.drawEllipse(QRectF(10, 9, 15, 15));
                // The ring's centre is (17.5, 16.5) with radius 7.5; the stroke's ends lie 5
                // pixels off in both directions, about 7.07 from the centre, and so stay just
                // inside the ring.
                p.drawLine(QPointF(12.5, 21.5), QPointF(22.5, 11.5));
            });
        },
        true);
    // The program carries no picture of its own for the report library; it shows a report
    // page with "R".
    add(
        "ICOCRWLIB", [] { return reportIcon(kNavy, QStringLiteral("R")); }, true);
    add(
        "ICOERRWAR", [] { return reportIcon(kReportPicturesRed, QStringLiteral("!")); }, true);
    add(
        "ICOLIBMISC", [] { return reportIcon(kReportPicturesGreen, QStringLiteral("?")); }, true);
}

}  // namespace velm::gui
