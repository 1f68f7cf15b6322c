#include "platform/gui/window_activation.h"

#include <QApplication>
#include <QEvent>

namespace velm::gui {

namespace {

// A top-level window the user works in: no pop-up, tool tip or splash.
bool isWorkWindow(const QWidget& widget)
{
    const Qt::WindowType type = widget.windowType();
    return widget.isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
}

QWidget* ownerOf(const QWidget& window)
{
    return window.parentWidget() ? window.parentWidget()->window() : nullptr;
}

}  // namespace

QWidget* WindowActivation::keyboardWindow() const
{
    if (keyboard_ && keyboard_->isVisible())
        return keyboard_;
    return QApplication::activeWindow();
}

bool WindowActivation::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate) ||
        !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (!isWorkWindow(*widget))
        return QObject::eventFilter(watched, event);
    if (type == QEvent::WindowActivate)
        keyboard_ = widget;
    else if (type == QEvent::Show)
        shown(*widget);
    else
        hidden(*widget);
    return QObject::eventFilter(watched, event);
}

void WindowActivation::shown(QWidget& window)
{
    if (window.testAttribute(Qt::WA_ShowWithoutActivating))
        return;
    QWidget* from = keyboardWindow();
    if (from && from != &window)
        returns_[&window] = {from, from->focusWidget()};
    else
        returns_.erase(&window);
    keyboard_ = &window;
    if (!window.isActiveWindow())
        window.activateWindow();
}

void WindowActivation::hidden(QWidget& window)
{
    Return back;
    if (const auto entry = returns_.find(&window); entry != returns_.end()) {
        back = entry->second;
        returns_.erase(entry);
    }
    // Only the window that had the keyboard (or was last handed it) hands it on; another
    // window closing in the background leaves the keyboard where it is.
    if (keyboard_ != &window && !window.isActiveWindow() && keyboardWindow())
        return;
    // As on Windows the keyboard goes to the owner (an owner closed meanwhile passes it on to
    // its own), else to the window it came from.
    QWidget* target = ownerOf(window);
    while (target && !target->isVisible())
        target = ownerOf(*target);
    if (!target && back.window && back.window->isVisible())
        target = back.window;
    if (!target) {
        keyboard_ = nullptr;
        return;
    }
    handTo(*target, target == back.window ? back.focus.data() : nullptr);
}

void WindowActivation::handTo(QWidget& window, QWidget* focus)
{
    keyboard_ = &window;
    // The control that had the focus before gets it back, unless the window moved it on
    // meanwhile (a refused save that names a field).
    if (focus && focus->window() == &window && focus->isVisible() && focus->isEnabled() &&
        !window.focusWidget())
        focus->setFocus(Qt::ActiveWindowFocusReason);
    window.activateWindow();
}

}  // namespace velm::gui
