#include "controls/bitmap_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <utility>

#include "platform/gui/images.h"
#include "platform/gui/text.h"

namespace velm::controls {

WMBITMAPBUTTON::WMBITMAPBUTTON(QWidget* owner, int id, QPoint origin, QSize size, std::string_view caption,
                               std::uint32_t style)
    : QPushButton(gui::toQt(caption), owner), id_(id)
{
    placeControl(*this, origin, size);
    setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
    // A picture button beside an edit is never the window's default button: Enter in a field
    // must not open a file dialog or a calculator the user did not ask for.
    setAutoDefault(false);
    connect(this, &QAbstractButton::pressed, this, [this] { setButtonState(true); });
    connect(this, &QAbstractButton::released, this, [this] { setButtonState(false); });
    // Space (the button's own key) and Enter (pressed through the button's click) come as a
    // click without the mouse.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!mouseRelease_)
            KEYACTION();
    });
}

bool WMBITMAPBUTTON::isLeftRelease(const QMouseEvent* event)
{
    return event->button() == Qt::LeftButton;
}

void WMBITMAPBUTTON::mouseReleaseEvent(QMouseEvent* event)
{
    const bool before = std::exchange(mouseRelease_, true);
    QPushButton::mouseReleaseEvent(event);
    mouseRelease_ = before;
}

void WMBITMAPBUTTON::setButtonState(bool pressed)
{
    if (LTWOSTATE) {
        if (pressed && !LDOWN) {
            LINSTATE = true;
            LDOWN = true;
        } else if (!pressed && LINSTATE) {
            LINSTATE = false;  // stays down
        } else if (!pressed) {
            LDOWN = false;
        }
    } else {
        LDOWN = pressed;
    }
    update();
}

void WMBITMAPBUTTON::loadBitmaps(std::string_view up, std::string_view down)
{
    HBITMAPUP = gui::findBitmap(up);
    HBITMAPDOWN = gui::findBitmap(down);
}

void WMBITMAPBUTTON::paintEvent(QPaintEvent*)
{
    const QPixmap& bitmap = LDOWN ? HBITMAPDOWN : HBITMAPUP;
    QPainter dc(this);
    if (!bitmap.isNull())
        dc.drawPixmap(QPoint(0, 0), bitmap);
    if (hasFocus()) {
        dc.setPen(QPen(Qt::black, 1, Qt::DotLine));
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

}  // namespace velm::controls
