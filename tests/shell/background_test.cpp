/*
 * Checks the painting helpers and background procedures of an MDI client area by reading back
 * single pixels. The gradient, text and bitmap tests draw straight into an image through the
 * fixture, without a window. The later tests install a procedure on a QMdiArea and send it
 * messages, whose return value tells whether the procedure took them. Texts are read back by
 * procedure and not by area, so what one test stores is not tied to its window.
 */
#include "shell/background.h"

#include "shell_test_support.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QMdiArea>
#include <QPainter>

namespace velm::shell {
namespace {

class Background : public ::testing::Test {
protected:
    // Qt needs an application object before pixmaps, widgets or text drawing are used, hence the
    // call before each test body.
    void SetUp() override { test::shellApplication(); }

    static QImage paint(QSize size, const std::function<void(QPainter&, const QRect&)>& draw)
    {
        QImage image(size, QImage::Format_RGB32);
        // A new QImage holds undefined pixels. Magenta gives them a known value, so a pixel that
        // is still magenta afterwards was not painted.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        draw(painter, QRect(QPoint(0, 0), size));
        return image;
    }
};

TEST_F(Background, GradientRunsFromLightGreenAtTheTopToBlackAtTheBottom)
{
    const QImage image = paint({200, 300}, [](QPainter& p, const QRect& r) { MSGRADIENTFILL(p, r); });
    const QColor top = image.pixelColor(100, 0);
    EXPECT_NEAR(top.red(), 175, 2);
    EXPECT_NEAR(top.green(), 223, 2);
    EXPECT_NEAR(top.blue(), 167, 2);
    const QColor bottom = image.pixelColor(100, 299);
    // Sum of the three channels, so about 2 of 255 for each.
    EXPECT_LE(bottom.red() + bottom.green() + bottom.blue(), 6);
    // Each row is one colour.
    EXPECT_EQ(image.pixelColor(0, 150), image.pixelColor(199, 150));
}

TEST_F(Background, BandedGradientFromCyanToBlackAndNothingForZeroHeight)
{
    const QImage image = paint({50, 255}, [](QPainter& p, const QRect& r) { PEGRADIENTFILL(p, r); });
    // With 255 rows the level drops by one per row: 254 in row 0, 0 in row 254.
    EXPECT_EQ(image.pixelColor(10, 0), QColor(0, 254, 254));
    EXPECT_EQ(image.pixelColor(10, 254), QColor(0, 0, 0));
    // The image keeps one row although the rectangle has none, so there is a pixel left to
    // inspect.
    const QImage empty =
        paint({50, 1}, [](QPainter& p, const QRect&) { PEGRADIENTFILL(p, QRect(0, 0, 50, 0)); });
    EXPECT_EQ(empty.pixelColor(10, 0), QColor(Qt::magenta));
}

TEST_F(Background, TextIsFortyPointWhiteWithABlackShadow)
{
    EXPECT_EQ(backgroundFontPixelHeight(96), 53);
    // 40 points are 40 * 120 / 72 = 66.67 pixels; the expected 66 shows that the fraction is
    // dropped, not rounded.
    EXPECT_EQ(backgroundFontPixelHeight(120), 66);
    const QImage image = paint({600, 200}, [](QPainter& p, const QRect& r) {
        p.fillRect(r, QColor(128, 128, 128));
        PEDRAWTEXT(p, r, "VELM 2023 - V. 2.253", 96);
    });
    int white = 0, black = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 600; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only exact matches count, so blended edge pixels add to neither sum.
            white += c == QColor(255, 255, 255);
            black += c == QColor(0, 0, 0);
        }
    EXPECT_GT(white, 500);
    EXPECT_GT(black, 100);
    // Centred: nothing drawn in the corners.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(128, 128, 128));
}

TEST_F(Background, BitmapsAreTiledCentredHigherOrStretched)
{
    QPixmap red(30, 20);
    red.fill(Qt::red);
    const QImage tiled = paint({100, 50}, [&](QPainter& p, const QRect& r) { TEXTUREDBITMAP(p, r, red); });
    EXPECT_EQ(tiled.pixelColor(99, 49), QColor(Qt::red));  // the last column and row are cut, not left out

    const QImage centred = paint({100, 100}, [&](QPainter& p, const QRect& r) { CENTREBITMAP2(p, r, red); });
    EXPECT_EQ(centred.pixelColor(35, 20), QColor(Qt::red));  // x from 35, y from (100-20)/4 = 20
    EXPECT_EQ(centred.pixelColor(35, 19), QColor(Qt::magenta));
    const QImage middle = paint({100, 100}, [&](QPainter& p, const QRect& r) { CENTREBITMAP(p, r, red); });
    // Halving the free space gives x = (100-30)/2 = 35 and y = (100-20)/2 = 40.
    EXPECT_EQ(middle.pixelColor(35, 40), QColor(Qt::red));
    EXPECT_EQ(middle.pixelColor(35, 39), QColor(Qt::magenta));

    const QImage small = paint({20, 10}, [&](QPainter& p, const QRect& r) { CENTREBITMAP(p, r, red); });
    EXPECT_EQ(small.pixelColor(0, 0), QColor(Qt::red));  // larger than the area: stretched over it
    const QImage nothing =
        paint({20, 10}, [&](QPainter& p, const QRect& r) { TEXTUREDBITMAP(p, r, QPixmap()); });
    EXPECT_EQ(nothing.pixelColor(5, 5), QColor(Qt::magenta));
}

TEST_F(Background, InstallingReplacesTheProcedureAndMessagesReachOnlyTheirProcedures)
{
    QMdiArea area;
    area.resize(300, 200);
    EXPECT_EQ(sendSetText(&area, "x"), 0);  // no procedure yet: the area's own handling
    SUBCLASSWINDOW(&area, MdiClientProc::MDICLIENTWINPROC6);
    // Counted after the first installation, so only what the second one adds could change it.
    const auto before = area.children().size();
    SUBCLASSWINDOW(&area, MdiClientProc::MDICLIENTWINPROC6);
    EXPECT_EQ(area.children().size(), before);  // no second painter chained behind the first
    EXPECT_EQ(sendSetText(&area, "Hallo"), 1);
    EXPECT_EQ(storedText(MdiClientProc::MDICLIENTWINPROC6), "Hallo");
    // This procedure takes texts; bitmap and owner brush messages return 0.
    EXPECT_EQ(sendSetBitmap(&area, QPixmap(4, 4)), 0);
    EXPECT_EQ(sendOwnerBrush(&area, QBrush(Qt::blue)), 0);

    SUBCLASSWINDOW(&area, MdiClientProc::MDICLIENTWINPROC5);
    EXPECT_EQ(sendSetBrush(&area, QBrush(Qt::blue)), 1);
    EXPECT_EQ(sendSetText(&area, ""), 1);
    area.show();
    const QImage shot = area.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(Qt::blue));
    // The text of the other procedure stays its own.
    EXPECT_EQ(storedText(MdiClientProc::MDICLIENTWINPROC6), "Hallo");
}

TEST_F(Background, CentredBitmapVariantFillsWithTheOwnerColour)
{
    QPixmap bitmap(10, 10);
    bitmap.fill(Qt::red);
    QMdiArea area;
    SUBCLASSWINDOW(&area, MdiClientProc::MDICLIENTWINPROC4);
    // paintBackground gets no bitmap below, so it must find this one through the procedure.
    sendSetBitmap(&area, bitmap);
    const QColor green(0, 150, 90);
    const QImage image = paint({100, 100}, [&](QPainter& p, const QRect& r) {
        paintBackground(p, r, MdiClientProc::MDICLIENTWINPROC4, 96, &green);
    });
    EXPECT_EQ(image.pixelColor(1, 1), green);
    // A quarter of the free height, (100-10)/4, puts the bitmap at about row 22; centred in the
    // middle it would start at 45 and miss this pixel.
    EXPECT_EQ(image.pixelColor(50, 25), QColor(Qt::red));
}

}  // namespace
}  // namespace velm::shell
