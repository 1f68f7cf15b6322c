#pragma once
// Picture helpers of the owner-drawn buttons: a colour value turned into a colour, a range
// limiter, a bit counter, a 256-level gray copy of a picture and two renderings of an
// icon's shape (embossed, and in one colour). They keep no state.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <cstdint>
#include <span>

class QPainter;

namespace velm::controls {

// A Windows colour value (red in the low byte, green in the second, blue in the third).
QColor RGB2COLOR(std::uint32_t colour);

// The minimum when value < minimum, else the maximum when value > maximum, else the value
// (so the minimum wins when minimum > maximum).
template <class T>
constexpr T SETINLIMITS(T value, T minimum, T maximum)
{
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

std::uint16_t BITCOUNT(std::uint32_t value);

// Pixel rows laid out as a device-independent bitmap: rows of ((bits x width + 31) >> 5) x 4
// bytes, with the three colour masks of the 16- and 32-bit formats.
struct DibLayout {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;

    int rowBytes() const { return ((bitCount * width + 31) >> 5) * 4; }
};

// Fills an 8-bit gray image of the source's width and height (rows padded with zeros).
// 16-bit pixels are read as 5-6-5; 24- and 32-bit pixels as blue, green, red bytes (the
// masks, when given, choose the channels of 32-bit pixels).
void COLORTOGRAYSCALE(const DibLayout& source, std::span<const std::uint8_t> sourceBits,
                      std::span<std::uint8_t> grayBits);

// A 256-level gray copy of the picture; a one-bit picture comes back as it is, a null
// picture as a null image.
QImage COPYGRAYBITMAP(const QImage& bitmap);

// The icon's shape drawn in the button-shadow colour with a highlight copy one pixel
// right and down; nothing for an empty rectangle. (`colour` chose a colour or monochrome
// work bitmap; both give the same shape here.)
void DRAWEMBOSSEDIMAGEEX(QPainter& painter, const QPixmap& icon, QRect target, bool colour);
// The icon's shape drawn in one colour.
void DRAWCOLOREDIMAGEEX(QPainter& painter, const QPixmap& icon, QRect target, QColor colour);

}  // namespace velm::controls
