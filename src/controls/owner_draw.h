#pragma once
// What the library's self-drawn controls share: the draw-item record their one drawing
// routine takes (so the drawing can go to a widget or to an image), the button style bits
// they read, and the lookup of an optional hook of the window that holds a control.

#include <QPainter>
#include <QRect>
#include <QWidget>
#include <cstdint>

namespace velm::controls {

// Window and button style bits.
inline constexpr std::uint32_t WS_TABSTOP = 0x10000;
inline constexpr std::uint32_t BS_LEFT = 0x100;
inline constexpr std::uint32_t BS_RIGHT = 0x200;
inline constexpr std::uint32_t BS_TOP = 0x400;
inline constexpr std::uint32_t BS_BOTTOM = 0x800;
inline constexpr std::uint32_t BS_VCENTER = 0xC00;
inline constexpr std::uint32_t kHorizontalAlignment = 0x300;
inline constexpr std::uint32_t kVerticalAlignment = 0xC00;

// Item state bits of a draw-item record.
inline constexpr unsigned ODS_DISABLED = 0x4;
inline constexpr unsigned ODS_FOCUS = 0x10;

// One drawing of a control: where to draw, the control's rectangle (left and top 0) and
// its state bits.
struct DrawItem {
    QPainter& dc;
    QRect rcItem;
    unsigned itemState = 0;
};

// The first window holding the control that offers the hook (an interface class), or null:
// owner hooks are optional, a window without one is simply not told.
template <class Hook>
Hook* ownerHook(const QWidget* control)
{
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (auto* hook = dynamic_cast<Hook*>(w))
            return hook;
    return nullptr;
}

// Places a control on its owner: origin (top-left, in the owner's pixels) and size.
inline void placeControl(QWidget& control, QPoint origin, QSize size)
{
    control.setGeometry(QRect(origin, size));
}

// Windows' MulDiv: a x b / c rounded to the nearest integer (halves away from zero).
constexpr int mulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = (c < 0 ? -c : c) / 2;
    const long long rounded = (product < 0) == (c < 0) ? product + half : product - half;
    return static_cast<int>(rounded / c);
}

}  // namespace velm::controls
