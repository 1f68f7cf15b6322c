/*
 * Converts pictures to gray and draws icons as flat silhouettes. COPYGRAYBITMAP brings a picture
 * into a 16- or 32-bit layout, has COLORTOGRAYSCALE reduce it to one gray byte per pixel, and puts
 * those bytes into a palette image. Both icon renderings share shapeOf, which picks out the pixels
 * that count and paints them in a single colour; the embossed one draws that shape twice.
 */
#include "controls/image_helpers.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace velm::controls {

QColor RGB2COLOR(std::uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour & 0xFF00) >> 8),
                  static_cast<int>((colour & 0xFF0000) >> 16));
}

std::uint16_t BITCOUNT(std::uint32_t value)
{
    std::uint16_t count = 0;
    for (int i = 0; i < 32 && value != 0; ++i, value >>= 1)
        count += value & 1u;
    return count;
}

namespace {

// The channel a mask selects, widened (or narrowed) to eight bits.
int channel(std::uint32_t pixel, std::uint32_t mask)
{
    // A zero mask has no lowest bit to find, so the loop below would shift past the width of the
    // value.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    const int bits = BITCOUNT(mask);
    const std::uint32_t value = (pixel & mask) >> shift;
    // Ten bits lose their lowest two (1023 >> 2 = 255); five bits are shifted up with zeros below,
    // so 31 becomes 248, not 255.
    return bits >= 8 ? static_cast<int>(value >> (bits - 8)) : static_cast<int>(value << (8 - bits));
}

std::uint8_t grayOf(int red, int green, int blue)
{
    // The weights add up to 1000, so white stays 255 and pure red gives 76245 / 1000 = 76.
    return static_cast<std::uint8_t>(std::min(255, (299 * red + 587 * green + 114 * blue) / 1000));
}

}  // namespace

// The caller sizes both buffers: height times rowBytes() for the source, and height times the
// padded 8-bit row for the gray image.
void COLORTOGRAYSCALE(const DibLayout& source, std::span<const std::uint8_t> sourceBits,
                      std::span<std::uint8_t> grayBits)
{
    const int sourceRow = source.rowBytes();
    const int bytesPerPixel = source.bitCount >> 3;
    const int grayRow = DibLayout{.width = source.width, .bitCount = 8}.rowBytes();
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* row = sourceBits.data() + static_cast<std::size_t>(y) * sourceRow;
        std::uint8_t* out = grayBits.data() + static_cast<std::size_t>(y) * grayRow;
        for (int x = 0; x < source.width; ++x) {
            std::uint32_t p = 0;
            // Building the value from the low byte up gives the same pixel on any host byte order;
            // three-byte pixels leave the top byte zero.
            for (int b = 0; b < bytesPerPixel; ++b)
                p |= static_cast<std::uint32_t>(row[x * bytesPerPixel + b]) << (8 * b);
            int red, green, blue;
            // The shifts are fixed, so the masks must be the 5-6-5 ones. White 0xFFFF becomes 248,
            // 252, 248 and ends as gray 250.
            if (source.bitCount == 16) {  // 5-6-5, each channel widened to eight bits
                red = static_cast<int>(((p & source.redMask) >> 11) << 3);
                green = static_cast<int>(((p & source.greenMask) >> 5) << 2);
                blue = static_cast<int>((p & source.blueMask) << 3);
            } else if (source.redMask != 0) {
                red = channel(p, source.redMask);
                green = channel(p, source.greenMask);
                blue = channel(p, source.blueMask);
            } else {  // blue, green, red bytes
                blue = static_cast<int>(p & 0xFF);
                green = static_cast<int>((p >> 8) & 0xFF);
                red = static_cast<int>((p >> 16) & 0xFF);
            }
            out[x] = grayOf(red, green, blue);
        }
        // Five pixels need 40 bits, hence an 8-byte row, of which the last three bytes are cleared
        // here.
        std::fill(out + source.width, out + grayRow, std::uint8_t{0});
    }
}

QImage COPYGRAYBITMAP(const QImage& bitmap)
{
    if (bitmap.isNull())
        return {};
    if (bitmap.depth() == 1)
        return bitmap;
    const bool fiveSixFive = bitmap.format() == QImage::Format_RGB16;
    // Every other format that gets here, palette ones included, becomes 32-bit, so the layout
    // below has just two cases.
    const QImage source = fiveSixFive ? bitmap : bitmap.convertToFormat(QImage::Format_RGB32);
    const DibLayout layout{.width = source.width(),
                           .height = source.height(),
                           .bitCount = fiveSixFive ? 16 : 32,
                           .redMask = fiveSixFive ? 0xF800u : 0x00FF0000u,
                           .greenMask = fiveSixFive ? 0x07E0u : 0x0000FF00u,
                           .blueMask = fiveSixFive ? 0x001Fu : 0x000000FFu};
    // QImage rows are 32-bit aligned like DIB rows, so its scan lines can be read directly.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(layout.rowBytes()) * layout.height);
    for (int y = 0; y < layout.height; ++y)
        std::copy_n(source.constScanLine(y), layout.rowBytes(),
                    bits.data() + static_cast<std::size_t>(y) * layout.rowBytes());
    QImage gray(layout.width, layout.height, QImage::Format_Indexed8);
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    // Entry i is gray i, so the computed gray bytes serve directly as colour indices.
    gray.setColorTable(table);
    const int grayRow = DibLayout{.width = layout.width, .bitCount = 8}.rowBytes();
    std::vector<std::uint8_t> grayBits(static_cast<std::size_t>(grayRow) * layout.height);
    COLORTOGRAYSCALE(layout, bits, grayBits);
    for (int y = 0; y < layout.height; ++y)
        std::copy_n(grayBits.data() + static_cast<std::size_t>(y) * grayRow, layout.width, gray.scanLine(y));
    return gray;
}

namespace {

// The icon's shape at the target size: opaque pixels that are not white (what a drawing on
// a white work bitmap leaves dark).
QImage shapeOf(const QPixmap& icon, QSize size, QColor colour)
{
    // This scaling ignores the icon's proportions and does not blend neighbouring pixels, so no
    // mixed edge colours reach the test below.
    const QImage scaled = icon.toImage().scaled(size).convertToFormat(QImage::Format_ARGB32);
    QImage shape(size, QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb pixel = scaled.pixel(x, y);
            // Pixels at least half opaque count, and only pure white is excluded: 0xFFFFFE still
            // belongs to the shape.
            if (qAlpha(pixel) >= 128 && (pixel & 0xFFFFFF) != 0xFFFFFF)
                shape.setPixelColor(x, y, colour);
        }
    return shape;
}

}  // namespace

void DRAWEMBOSSEDIMAGEEX(QPainter& painter, const QPixmap& icon, QRect target, bool colour)
{
    (void)colour;
    if (target.width() <= 0 || target.height() <= 0 || icon.isNull())
        return;
    const QPalette palette = QGuiApplication::palette();
    // The highlight goes first so that the dark shape covers it and leaves just a light edge; it
    // can reach one pixel past the target on the right and bottom.
    painter.drawImage(target.topLeft() + QPoint(1, 1),
                      shapeOf(icon, target.size(), palette.color(QPalette::Light)));
    painter.drawImage(target.topLeft(), shapeOf(icon, target.size(), palette.color(QPalette::Dark)));
}

void DRAWCOLOREDIMAGEEX(QPainter& painter, const QPixmap& icon, QRect target, QColor colour)
{
    if (target.width() <= 0 || target.height() <= 0 || icon.isNull())
        return;
    painter.drawImage(target.topLeft(), shapeOf(icon, target.size(), colour));
}

}  // namespace velm::controls
