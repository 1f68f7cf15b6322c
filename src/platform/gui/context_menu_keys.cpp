/*
 * Turns a Menu or Shift+F10 key press on the focused widget into one QContextMenuEvent sent
 * straight to that widget, at the place contextMenuPlace works out. The event filter swallows
 * keyboard context-menu events that come from elsewhere and lets its own pass, told apart by
 * opening_, which is set just while the send runs.
 */
#include "platform/gui/context_menu_keys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

namespace velm::gui {

namespace {

bool isContextMenuKey(const QKeyEvent& key)
{
    // The keypad bit is taken out because the comparisons below are exact; Ctrl+Shift+F10 still
    // fails them.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

bool isWindowSystemMenuKey(const QEvent& event)
{
    return event.type() == QEvent::ContextMenu &&
           static_cast<const QContextMenuEvent&>(event).reason() == QContextMenuEvent::Keyboard;
}

}  // namespace

QPoint contextMenuPlace(const QWidget& control)
{
    if (const auto* view = qobject_cast<const QAbstractItemView*>(&control)) {
        // The current row's cell, as much of it as shows; the top of the list when no row is
        // current or the current one is scrolled away.
        const QWidget* viewport = view->viewport();
        const QRect cell = view->visualRect(view->currentIndex()).intersected(viewport->rect());
        return viewport->mapTo(&control, cell.isEmpty() ? QPoint(0, 0) : cell.center());
    }
    const QRect cursor = control.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // A cursor rectangle scrolled out of the control is not used; the menu then falls back to the
    // control's middle.
    if (cursor.isValid() && control.rect().contains(cursor.center()))
        return cursor.center();
    return control.rect().center();
}

bool ContextMenuKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (!opening_ && isWindowSystemMenuKey(*event))
        return true;  // the key press that comes with it opens the menu
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        !isContextMenuKey(*static_cast<QKeyEvent*>(event)))
        return QObject::eventFilter(watched, event);
    auto* control = static_cast<QWidget*>(watched);
    if (control != QApplication::focusWidget() || QApplication::activePopupWidget())
        return QObject::eventFilter(watched, event);
    const QPoint place = contextMenuPlace(*control);
    QContextMenuEvent open(QContextMenuEvent::Keyboard, place, control->mapToGlobal(place));
    opening_ = true;
    // sendEvent is synchronous, so the event may live on the stack and opening_ covers the whole
    // of the control's handling.
    QApplication::sendEvent(control, &open);
    opening_ = false;
    return true;
}

}  // namespace velm::gui
