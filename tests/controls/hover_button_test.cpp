// Hover buttons: the picture helpers, the drawing on an image, the hover and press
// tracking, and the ready-made kinds.

#include <gtest/gtest.h>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

#include "controls/hover_button.h"
#include "controls/hover_button_kinds.h"
#include "controls/image_classes.h"
#include "controls/image_helpers.h"
#include "platform/gui/gui_test_app.h"
#include "platform/win/file_icon.h"

namespace velm::test {
namespace {

using namespace velm::controls;

// The bounding box of the pixels of one colour.
QRect boxOf(const QImage& image, QColor colour)
{
    // Starts as a null rectangle, and uniting with one gives the other, so the first match sets
    // the box. A colour that is absent leaves it null, which contains() relies on. Only exact
    // matches count; blended edge pixels do not.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

bool contains(const QImage& image, QColor colour)
{
    return !boxOf(image, colour).isNull();
}

// Calls the button's drawing directly on an image of its size, so no window has to be shown. The
// state carries the ODS_ bits, such as ODS_DISABLED.
QImage drawn(HOVERBUTTON& button, unsigned state = 0)
{
    QImage image(button.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels. Magenta marks what the button leaves unpainted and is a
    // colour that no test looks for.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    button.ONDRAWITEM(DrawItem{painter, QRect(QPoint(0, 0), button.size()), state});
    return image;
}

// A QPixmap needs the application object, so call this only after guiApplication.
QPixmap filled(int width, int height, QColor colour)
{
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    return pixmap;
}

TEST(ImageHelpers, CountsLimitsAndColours)
{
    EXPECT_EQ(BITCOUNT(0), 0);
    EXPECT_EQ(BITCOUNT(0xFFFFFFFF), 32);
    // The top five bits of a 16-bit value, the red mask used in the gray row test below.
    EXPECT_EQ(BITCOUNT(0xF800), 5);
    struct Limit {
        int value, minimum, maximum, expected;
    };
    // In the last row the limits are crossed, 8 above 4, and the minimum wins.
    for (const Limit& c : {Limit{1, 2, 10, 2}, {11, 2, 10, 10}, {5, 2, 10, 5}, {5, 8, 4, 8}})
        EXPECT_EQ(SETINLIMITS(c.value, c.minimum, c.maximum), c.expected) << c.value << "," << c.minimum;
    // The lowest byte is red: 0x00, then 0x80 = 128 for green and 0xFF = 255 for blue.
    EXPECT_EQ(RGB2COLOR(0x00FF8000), QColor(0, 128, 255));
}

TEST(ImageHelpers, GrayRowsOfFiveSixFivePixelsArePaddedWithZeros)
{
    // 0xFFFF, 0xF800 and 0x001F, little-endian, in a row padded to 8 bytes.
    const std::uint8_t bits[8] = {0xFF, 0xFF, 0x00, 0xF8, 0x1F, 0x00, 0xAA, 0xAA};
    const DibLayout layout{
        .width = 3, .height = 1, .bitCount = 16, .redMask = 0xF800, .greenMask = 0x07E0, .blueMask = 0x001F};
    // Filled with 9 so that the padding byte has to be written as 0 and cannot pass by chance.
    std::uint8_t gray[4] = {9, 9, 9, 9};
    COLORTOGRAYSCALE(layout, bits, gray);
    // Five and six bits widen to 248, 252 and 248, so white gives (299 * 248 + 587 * 252 + 114 *
    // 248) / 1000 = 250 and not 255. Pure red gives 299 * 248 / 1000 = 74.
    EXPECT_EQ(gray[0], 250);
    EXPECT_EQ(gray[1], 74);
    EXPECT_EQ(gray[2], (114 * 248) / 1000);
    // Three gray bytes are padded to a row of four.
    EXPECT_EQ(gray[3], 0);
}

TEST(ImageHelpers, GrayCopyOfColourMonochromeAndNullPictures)
{
    QImage colour(2, 1, QImage::Format_RGB32);
    colour.setPixel(0, 0, qRgb(255, 255, 255));
    colour.setPixel(1, 0, qRgb(255, 0, 0));
    const QImage gray = COPYGRAYBITMAP(colour);
    ASSERT_EQ(gray.format(), QImage::Format_Indexed8);
    EXPECT_EQ(qGray(gray.pixel(0, 0)), 255);
    // Full red has the weight 299 of 1000: 299 * 255 / 1000 = 76, cut off.
    EXPECT_EQ(qRed(gray.pixel(1, 0)), 76);

    QImage mono(8, 8, QImage::Format_Mono);
    mono.fill(0);
    // An equal cache key means that the monochrome picture itself came back, sharing its pixels,
    // and not a converted copy.
    EXPECT_EQ(COPYGRAYBITMAP(mono).cacheKey(), mono.cacheKey());
    EXPECT_TRUE(COPYGRAYBITMAP(QImage()).isNull());
}

// Made before the fixture's widgets: a widget needs the application.
struct HoverButtonApplicationFirst {
    HoverButtonApplicationFirst() { guiApplication(); }
};

class HoverButtonTest : public ::testing::Test, HoverButtonApplicationFirst {
protected:
    // Parent of the tests' buttons, which are destroyed before it. It need not be shown, because
    // drawn() paints into an image.
    QWidget owner;
};

TEST_F(HoverButtonTest, StartsWithTheDefaultFramesAndAlignment)
{
    HOVERBUTTON tabStop(&owner, 1, {0, 0}, {60, 20}, "OK", WS_TABSTOP);
    EXPECT_EQ(tabStop.FRAMENORMAL(), 2);
    EXPECT_EQ(tabStop.FRAMEHOVER(), 1);
    EXPECT_EQ(tabStop.FRAMEPUSHED(), 5);
    EXPECT_EQ(tabStop.ICONALIGN(), 1);
    EXPECT_EQ(tabStop.TEXTCOLORHOVER(), QColor(50, 50, 255));
    EXPECT_TRUE(tabStop.SHOWFOCUS());
    // Without WS_TABSTOP in its style the button shows no focus.
    HOVERBUTTON plain(&owner, 2, {0, 0}, {60, 20}, "OK", 0);
    EXPECT_FALSE(plain.SHOWFOCUS());
}

TEST_F(HoverButtonTest, StretchedBitmapKeepsItsRatioAndMovesWhilePushed)
{
    struct Case {
        QSize bitmap;
        QRect expected;
    };
    // A margin of two pixels leaves 36 x 26. The wide picture takes the full width and the tall
    // one the full height; the other side follows the ratio to within a pixel (36 wide gives 18,
    // the table has 19) and is centred.
    const Case cases[] = {{{100, 50}, {2, 5, 36, 19}}, {{50, 100}, {13, 2, 14, 26}}};
    for (const Case& c : cases) {
        HOVERBUTTON button(&owner, 1, {0, 0}, {40, 30});
        button.setBITMAP(filled(c.bitmap.width(), c.bitmap.height(), Qt::red));
        button.setBITMAPSTRETCH(true);
        button.setBITMAPRATIO(true);
        EXPECT_EQ(boxOf(drawn(button), Qt::red), c.expected) << c.bitmap.width();
        button.setBUTTONDOWN(true);  // one pixel further, cut by the pressed frame's face
        EXPECT_EQ(boxOf(drawn(button), Qt::red).topLeft(), c.expected.topLeft() + QPoint(1, 1))
            << c.bitmap.width();
    }
}

TEST_F(HoverButtonTest, LargeBitmapWithoutStretchIsCentredAndCutToTheFace)
{
    HOVERBUTTON button(&owner, 1, {0, 0}, {40, 30});
    // With frame 0 the face is the whole button, so the 60 x 50 picture covers all 40 x 30 pixels.
    button.setFRAMENORMAL(0);
    button.setBITMAP(filled(60, 50, Qt::red));
    EXPECT_EQ(boxOf(drawn(button), Qt::red), QRect(0, 0, 40, 30));
    button.setFRAMENORMAL(1);  // a two-pixel frame leaves a face of 36 x 26
    EXPECT_EQ(boxOf(drawn(button), Qt::red), QRect(2, 2, 36, 26));
}

TEST_F(HoverButtonTest, GrayCopyIsMadeOnceAtTheFirstDisabledPaint)
{
    HOVERBUTTON button(&owner, 1, {0, 0}, {40, 30});
    button.setBITMAP(filled(10, 10, Qt::red));
    // An enabled paint must not make the gray copy yet.
    drawn(button);
    EXPECT_TRUE(button.grayCopy().isNull());
    const QImage disabled = drawn(button, ODS_DISABLED);
    ASSERT_FALSE(button.grayCopy().isNull());
    EXPECT_FALSE(contains(disabled, Qt::red));
    // The gray value of full red, as in the COPYGRAYBITMAP test.
    EXPECT_TRUE(contains(disabled, QColor(76, 76, 76)));
    const qint64 first = button.grayCopy().cacheKey();
    drawn(button, ODS_DISABLED);
    // The same cache key after a second disabled paint shows that the copy was kept and not made
    // again.
    EXPECT_EQ(button.grayCopy().cacheKey(), first);
    button.setBITMAP(filled(10, 10, Qt::blue));
    // A new bitmap drops the copy; otherwise the disabled button would go on showing the old
    // picture in gray.
    EXPECT_TRUE(button.grayCopy().isNull());
}

TEST_F(HoverButtonTest, IconWritesAndTheFaceWithoutBrush)
{
    HOVERBUTTON button(&owner, 1, {0, 0}, {40, 30});
    button.setICON(filled(12, 10, Qt::red));
    EXPECT_EQ(button.ICONSIZE(), QSize(12, 10));
    // No caption: the icon sits around the middle point (21, 16).
    EXPECT_TRUE(boxOf(drawn(button), Qt::red).contains(QPoint(21, 16)));
    button.setICONNORMAL(filled(12, 10, Qt::blue));  // stored, but not what is drawn
    EXPECT_TRUE(contains(drawn(button), Qt::red));
    EXPECT_FALSE(contains(drawn(button), Qt::blue));
    // An empty pixmap takes the icon away and sets its size back to 0 x 0.
    button.setICON(QPixmap());
    EXPECT_EQ(button.ICONSIZE(), QSize(0, 0));
    EXPECT_FALSE(contains(drawn(button), Qt::red));

    button.setBACKGROUND(std::nullopt);  // no brush: the button-face colour
    EXPECT_EQ(drawn(button).pixelColor(10, 10), button.palette().color(QPalette::Button));
}

// A parent window that keeps the state changes its button reports, in the order they arrive.
class StateRecorder : public QWidget, public ButtonStateOwner {
public:
    std::vector<ButtonStateChange> changes;
    void BUTTONSTATECHANGED(HOVERBUTTON&, ButtonStateChange change) override { changes.push_back(change); }
};

TEST_F(HoverButtonTest, HoverFollowsThePointerAndReturnClicksOnce)
{
    StateRecorder window;
    window.resize(200, 100);
    HOVERBUTTON button(&window, 7, {10, 10}, {60, 24}, "Go");
    window.show();
    QSignalSpy clicks(&button, &QAbstractButton::clicked);

    // The button lies at (10, 10) in the window, so its own point (5, 5) is (15, 15) there.
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.MOUSEOVER());
    auto moveTo = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, button.mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(&button, &move);
    };
    // x = 100 is outside the button's width of 60. No leave event is sent, so the button has to
    // end the hover from the position of the move alone.
    moveTo({100, 5});
    EXPECT_FALSE(button.MOUSEOVER());
    moveTo({5, 5});
    EXPECT_TRUE(button.MOUSEOVER());
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button.BUTTONDOWN());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(button.BUTTONDOWN());
    EXPECT_EQ(clicks.count(), 1);
    // Only the first and last entries are fixed, so the test asks for at least two and leaves the
    // number between open.
    ASSERT_GE(window.changes.size(), 2u);
    EXPECT_EQ(window.changes.front(), ButtonStateChange::HoverStarted);
    // Still the last entry after the release.
    EXPECT_EQ(window.changes.back(), ButtonStateChange::Pressed);

    button.setFocus();
    // keyClick sends a press and a release; together they may add only one click, from 1 to 2.
    QTest::keyClick(&button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(HoverButtonTest, KindsHoverOnLightGreyWithTheirIconsAndColours)
{
    using Factory = std::function<std::unique_ptr<HOVERBUTTON>(QWidget*)>;
    // No parameter mentions Kind, so it cannot be deduced and has to be named in the call, as in
    // make.operator()<HPBOK>().
    auto make = []<class Kind>() -> Factory {
        return
            [](QWidget* w) { return std::make_unique<Kind>(w, 1, QPoint(0, 0), QSize(90, 30), "Caption"); };
    };
    const std::pair<const char*, Factory> kinds[] = {
        {"HPBTOOL", make.operator()<HPBTOOL>()},         {"HPBOK", make.operator()<HPBOK>()},
        {"HPBADD", make.operator()<HPBADD>()},           {"HPBFIND", make.operator()<HPBFIND>()},
        {"HPBFONT", make.operator()<HPBFONT>()},         {"HPBEXPORT", make.operator()<HPBEXPORT>()},
        {"HPBAUSGANG", make.operator()<HPBAUSGANG>()},   {"HPBNETZ", make.operator()<HPBNETZ>()},
        {"HBSLEFOLDER", make.operator()<HBSLEFOLDER>()},
    };
    for (const auto& [name, factory] : kinds) {
        // Destroyed at the end of each round, which also takes the button out of owner's children.
        auto button = factory(&owner);
        // An ASSERT, because the next line dereferences the brush.
        ASSERT_TRUE(button->BACKGROUNDHOVER()) << name;
        EXPECT_EQ(button->BACKGROUNDHOVER()->color(), QColor(223, 223, 223)) << name;
        EXPECT_EQ(button->ICONSIZE(), QSize(16, 16)) << name;
        button->setMOUSEOVER(true);
        // The point (3, 3) is just inside the frame and clear of the icon and caption, so it shows
        // the hover background.
        EXPECT_EQ(drawn(*button).pixelColor(3, 3), QColor(223, 223, 223)) << name;
    }
}

TEST_F(HoverButtonTest, KindsColourTheCaptionAndSilhouetteWhileHot)
{
    HPBOK ok(&owner, 1, {0, 0}, {90, 30}, "OKOKOK");
    EXPECT_FALSE(contains(drawn(ok), QColor(0, 150, 10)));
    ok.setMOUSEOVER(true);
    // Needs at least one caption pixel in the full colour, since contains() ignores blended ones.
    EXPECT_TRUE(contains(drawn(ok), QColor(0, 150, 10)));

    HPBTOOL tool(&owner, 1, {0, 0}, {90, 30});
    tool.setMOUSEOVER(true);
    EXPECT_TRUE(contains(drawn(tool), QColor(50, 50, 255)));  // the silhouette

    HPBADD add(&owner, 1, {0, 0}, {90, 30});
    // Read from the middle of the button's own icon, so the test does not depend on a colour
    // written down here.
    const QColor addBlue = add.ICON().toImage().pixelColor(8, 8);
    add.setMOUSEOVER(true);
    const QImage hot = drawn(add);
    EXPECT_TRUE(contains(hot, addBlue));
    EXPECT_FALSE(contains(hot, QColor(0, 0, 160)));
    add.setICON(filled(16, 16, Qt::red));  // the hot icon stays the old one
    EXPECT_TRUE(contains(drawn(add), addBlue));
}

TEST(FileIcons, ShellIndexesIcoFilesAndOthers)
{
    guiApplication();
    // The last argument chooses the small 16 x 16 icon or the large 32 x 32 one. The next line
    // shows that neither the folder nor the case of the library's name matters.
    EXPECT_EQ(win::GETFILEHICON("Shell32.dll", 22, true).size(), QSize(16, 16));
    EXPECT_EQ(win::GETFILEHICON("C:\\Windows\\System32\\SHELL32.DLL", 67, false).size(), QSize(32, 32));
    // An index without an icon gives a null pixmap, as does a file of another kind.
    EXPECT_TRUE(win::GETFILEHICON("Shell32.dll", 5, true).isNull());
    EXPECT_TRUE(win::GETFILEHICON("notes.txt", 0, true).isNull());

    QTemporaryDir folder;
    const QString ico = folder.filePath(QStringLiteral("one.ico"));
    filled(32, 32, Qt::green).save(ico, "ICO");
    // The file holds a single picture, yet index 3 still gets it, scaled from 32 to 16 pixels.
    const QImage image = win::GETFILEHICON(ico.toStdString(), 3, true).toImage();
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixelColor(8, 8), QColor(Qt::green));

    // The colour given is made transparent. The whole picture has that colour, so any pixel must
    // end with alpha 0.
    const QPixmap folderIcon = BITMAP2ICON(filled(4, 4, QColor(192, 192, 192)), QColor(192, 192, 192));
    EXPECT_EQ(folderIcon.toImage().pixelColor(1, 1).alpha(), 0);
}

TEST(ImageClasses, PicturesHaveTheirSizes)
{
    guiApplication();
    EXPECT_EQ(BMP_OPEN().size(), QSize(16, 16));
    EXPECT_EQ(BMP_CLOSEHOVER().size(), QSize(20, 16));
    EXPECT_EQ(BMP_AUP().size(), QSize(26, 26));
    EXPECT_FALSE(BMP_DELETE().isNull());
    EXPECT_FALSE(ICO_DELETE().isNull());
    // value(0) gives an invalid size if the icon has no picture, so the check fails cleanly where
    // an index into an empty list would not.
    EXPECT_EQ(ICO_EXPORT().availableSizes().value(0), QSize(63, 39));
    EXPECT_EQ(ICO_QUESTION().availableSizes().value(0), QSize(32, 32));
}

}  // namespace
}  // namespace velm::test
