#pragma once
// Keeps windows on the screen. A window (or its saved place) larger than the available area
// of its screen shrinks to it, one that reaches over an edge is moved back inside, and one
// on no present screen (a saved place from a screen that is gone) is moved onto the
// primary screen. The available area leaves out task bars and panels, so title bar,
// status bar and window buttons stay in reach on small or high-dpi screens.

#include <QObject>
#include <QRect>

class QWidget;

namespace velm::gui {

// `frame` shrunk to the size of `area` where it is larger, then moved inside it.
QRect fitInto(const QRect& frame, const QRect& area);

// The available area of the screen that holds most of `frame`; the primary screen's when
// it lies on none.
QRect availableAreaFor(const QRect& frame);

// A top-level window's outer frame (`frame`, title bar included) fitted to its screen.
QRect fitOnScreen(const QRect& frame);

// Fits a top-level window that is neither maximised nor full screen; its frame counts.
void fitOnScreen(QWidget& window);

// Fits every top-level window and dialog of the application when it is shown.
class ScreenFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velm::gui
