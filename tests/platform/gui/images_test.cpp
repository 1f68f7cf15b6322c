/*
 * Checks the picture lookups of gui/images.h by their results: pixel sizes, null results for
 * unknown names, and the pixels themselves. Pixmaps are turned into QImage where single pixels are
 * counted, since QPixmap gives no direct access to them. The tests share only the application
 * object, so they can run in any order.
 */
#include <gtest/gtest.h>
#include <QImage>

#include "platform/gui/gui_test_app.h"
#include "platform/gui/images.h"

namespace velm::test {
namespace {

class ImagesTest : public ::testing::Test {
protected:
    // QPixmap needs a live QGuiApplication, so the application must exist before a test body asks
    // for a picture.
    void SetUp() override { guiApplication(); }
};

TEST_F(ImagesTest, ResourcesAreFoundWithoutRegardToCaseWithTheirSizes)
{
    struct Case {
        const char* name;
        int width;
        int height;
    };
    // ID_MAINBITMAP and ID_Mainbitmap2 differ in size, so a lookup that ignores case must still
    // tell the trailing 2 apart.
    const Case bitmaps[] = {
        {"ID_Mainbitmap2", 80, 79}, {"id_mainbitmap2", 80, 79},   {"ID_MAINBITMAP", 128, 128},
        {"BMP_HELP", 32, 32},       {"bmp_red", 10, 10},          {"BX_LOGO", 144, 210},
        {"BMP_DRUCKER", 20, 16},    {"BM_SPEICHERN_ALS", 20, 20},
    };
    for (const Case& c : bitmaps) {
        const QPixmap pixmap = gui::findBitmap(c.name);
        EXPECT_EQ(pixmap.size(), QSize(c.width, c.height)) << c.name;
    }
    EXPECT_FALSE(gui::findIcon("LISTENICO").isNull());
    EXPECT_EQ(gui::findIconPixmap("Info").size(), QSize(32, 32));
    EXPECT_EQ(gui::findIconPixmap("info", QSize(16, 16)).size(), QSize(16, 16));
}

TEST_F(ImagesTest, MissingResourceGivesANullImage)
{
    EXPECT_TRUE(gui::findIcon("ABX1_ICO").isNull());
    EXPECT_TRUE(gui::findBitmap("NO_SUCH_BITMAP").isNull());
    // An icon name is not a bitmap of another kind.
    EXPECT_TRUE(gui::findIconPixmap("BMP_HELP").isNull());
}

TEST_F(ImagesTest, ArtworkIsDrawnNotBlank)
{
    // A picture can be non-null and yet fully transparent, hence the count of pixels with alpha
    // above 0.
    for (int picture : {3, 109, 89, 125, 120, 131, 132, 999}) {
        const QImage image = gui::toolbarPicture(picture).pixmap(16, 16).toImage();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(inked, 12) << picture;
    }
}

// The list selection's tree shows a closed and an open folder: two pictures, each inked and
// neither the red cross of a close button.
TEST_F(ImagesTest, TheListSelectionsFoldersAreFoldersNotACross)
{
    const auto redPixels = [](const QImage& image) {
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Red must lead both other channels by more than 80: (200, 100, 90) counts, (200,
                // 130, 90) does not, nor do white and grey.
                red += qAlpha(pixel) > 0 && qRed(pixel) > qGreen(pixel) + 80 && qRed(pixel) > qBlue(pixel) + 80;
            }
        return red;
    };
    const QImage closed = gui::findIconPixmap("CLOSEICO", {20, 20}).toImage();
    const QImage open = gui::findIconPixmap("OPENICO", {20, 20}).toImage();
    EXPECT_NE(closed, open);
    // Shows that the counter does find red, so that the zero expected of the folders below means
    // something.
    EXPECT_GT(redPixels(gui::findBitmap("BMP_CLOSE").toImage()), 10) << "the close button's cross is red";
    for (const QImage& folder : {closed, open}) {
        EXPECT_EQ(redPixels(folder), 0);
        int inked = 0;
        for (int y = 0; y < folder.height(); ++y)
            for (int x = 0; x < folder.width(); ++x)
                inked += qAlpha(folder.pixel(x, y)) > 0;
        EXPECT_GT(inked, 100);
    }
}

}  // namespace
}  // namespace velm::test
