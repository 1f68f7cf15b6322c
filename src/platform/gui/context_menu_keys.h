#pragma once
// The Menu key and Shift+F10 open the context menu of the control that has the focus, as on
// Windows: a list or grid shows it at its current row, an edit at its cursor, any other
// control at its middle. The control gets the context-menu event a right click would give
// it, so that every kind of context menu answers (a grid's own menu, a control's custom one,
// an edit's standard one).
//
// X11 makes a context-menu event of its own for the Menu key, placed at the mouse pointer and
// lost with the keyboard when no window has it; that event is dropped, so that the menu opens
// once, where the keyboard is.

#include <QObject>
#include <QPoint>

class QWidget;

namespace velm::gui {

// Where a keyboard-opened context menu of the control shows, in the control's coordinates.
QPoint contextMenuPlace(const QWidget& control);

class ContextMenuKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool opening_ = false;  // the event sent is our own
};

}  // namespace velm::gui
