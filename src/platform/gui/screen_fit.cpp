/*
 * Keeps windows inside the usable part of a screen. ScreenFitter reacts to a window's Show event
 * and calls fitOnScreen(), which picks the screen the frame overlaps most, computes a fitting
 * frame and applies it to the window.
 */
#include "platform/gui/screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace velm::gui {

QRect fitInto(const QRect& frame, const QRect& area)
{
    if (!area.isValid())
        return frame;
    // Shrinking comes first: std::clamp needs its upper bound not to lie below the lower one.
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    // QRect::right() is left + width - 1, hence the + 1. In an area 1920 wide from 0, a frame 400
    // wide at 1800 moves to 1520.
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() + 1 - fitted.height()));
    return fitted;
}

QRect availableAreaFor(const QRect& frame)
{
    const QScreen* best = nullptr;
    long long bestOverlap = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect overlap = screen->geometry().intersected(frame);
        // 1LL makes the product 64 bits wide, so it cannot overflow an int.
        const long long area = overlap.isValid() ? 1LL * overlap.width() * overlap.height() : 0;
        if (area > bestOverlap) {
            best = screen;
            bestOverlap = area;
        }
    }
    // A frame that touches no screen goes to the primary one.
    if (!best)
        best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : QRect();
}

QRect fitOnScreen(const QRect& frame)
{
    return fitInto(frame, availableAreaFor(frame));
}

void fitOnScreen(QWidget& window)
{
    if (!window.isWindow() || (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect frame = window.frameGeometry();
    const QRect fitted = fitOnScreen(frame);
    if (fitted == frame)
        return;
    // The frame's edges around the client area stay as they are.
    const QSize edges = frame.size() - window.geometry().size();
    const QSize client = fitted.size() - edges;
    if (client != window.size())
        window.resize(client.expandedTo(window.minimumSize()));
    window.move(fitted.topLeft());
}

bool ScreenFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SubWindow)
            fitOnScreen(*widget);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velm::gui
