#include "platform/gui/window_activation.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace velm::gui {

namespace {

// A top-level window the user works in: no pop-up, tool tip or splash.
bool isWorkWindow(const QWidget& widget)
{
    const Qt::WindowType type = widget.windowType();
    return widget.isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
}

}  // namespace

bool WindowActivation::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (!isWorkWindow(*widget))
        return QObject::eventFilter(watched, event);
    if (type == QEvent::Show) {
        if (!widget->testAttribute(Qt::WA_ShowWithoutActivating) && !widget->isActiveWindow())
            widget->activateWindow();
    } else if (widget->parentWidget()) {
        // Only the window that had the keyboard hands it on; another window closing in the
        // background leaves the active one alone. A dialog closed before the window system
        // answered its own activation still counts as having it while its owner is the active
        // window: the owner asks again, so that the late answer does not leave no window
        // active.
        QWidget* owner = widget->parentWidget()->window();
        QWidget* active = QApplication::activeWindow();
        if (owner->isVisible() && (widget->isActiveWindow() || !active || active == owner))
            owner->activateWindow();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velm::gui
