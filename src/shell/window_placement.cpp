#include "shell/window_placement.h"

#include "data/text_helpers.h"
#include "platform/gui/event_pump.h"

#include <QWidget>

namespace velm::shell {
namespace {

// MoveWindow for a window given by its widget: a top-level window takes screen
// coordinates, a child window its parent's.
void moveWindow(QWidget* window, QPoint at)
{
    window->move(at);
}

}  // namespace

QPoint centredPlace(QSize client, QSize window, double horizontalFactor, double verticalFactor)
{
    const int left = static_cast<int>((client.width() - window.width()) / 2 * horizontalFactor);
    const int top = static_cast<int>((client.height() - window.height()) / 2 * verticalFactor);
    return QPoint(left, top);
}

void DUNAPMOVEWINDOW(QWidget* parent, QWidget* window, double horizontalFactor, double verticalFactor)
{
    if (!parent || !window)
        return;
    QPoint at =
        centredPlace(parent->rect().size(), window->frameGeometry().size(), horizontalFactor, verticalFactor);
    // The place counts from the parent's area; a window lying in a widget inside the parent
    // (not the parent itself) takes it in that widget's coordinates.
    if (window->isWindow())
        at = parent->mapToGlobal(at);
    else if (window->parentWidget() != parent)
        at = window->parentWidget()->mapFrom(parent, at);
    moveWindow(window, at);
}

void DUNAPMOVEWINDOW2(QWidget* window, int steps, int top, int left)
{
    if (!window)
        return;
    for (int step = 1; step <= steps; ++step) {
        moveWindow(window, QPoint(left, top));
        gui::processPendingEvents();
        data::WARTESEKUNDEN(0.01);
        --top;
        ++left;
    }
}

}  // namespace velm::shell
