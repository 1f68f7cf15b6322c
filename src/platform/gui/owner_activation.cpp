#include "platform/gui/owner_activation.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace velm::gui {

bool OwnerActivation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Hide || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    const Qt::WindowType type = widget->windowType();
    const bool ownedWindow = widget->isWindow() && (type == Qt::Dialog || type == Qt::Window || type == Qt::Tool) &&
                             widget->parentWidget();
    // Only the window that had the keyboard hands it on; another window closing in the
    // background leaves the active one alone.
    if (ownedWindow && (widget->isActiveWindow() || !QApplication::activeWindow())) {
        QWidget* owner = widget->parentWidget()->window();
        if (owner->isVisible() && !owner->isActiveWindow())
            owner->activateWindow();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velm::gui
