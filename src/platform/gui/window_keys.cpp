#include "platform/gui/window_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace velm::gui {

namespace {

// The application's style with the menu bar's keyboard navigation switched on: only then does
// Qt's menu bar have a keyboard mode at all, in which it keeps the focus with a menu
// highlighted, moves through its menus with the arrow keys, stays in that mode when Escape
// closes one of its menus and hands the focus back on a second Escape. Only the Windows style
// has it on by default.
// The menu highlighted in that mode is drawn as an open one is: the Fusion style marks a menu
// in the bar only while it is open, which would leave the user of F10 without a cue.
class MenuBarKeyStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuBarItem && item && widget && widget->hasFocus() &&
            (item->state & State_Selected)) {
            QStyleOptionMenuItem highlighted = *item;
            highlighted.state |= State_Sunken;
            QProxyStyle::drawControl(element, &highlighted, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// What an event of the Alt key itself is built with so that it reports Alt held, as the
// press of a lone Alt does. Qt 6 reports a modifier key's own event with that modifier
// toggled (X11 gives the state from before the key), so the answer depends on the version.
Qt::KeyboardModifiers modifiersForAltHeld()
{
    const QKeyEvent probe(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    return probe.modifiers() == Qt::AltModifier ? Qt::NoModifier : Qt::AltModifier;
}

}  // namespace

WindowKeys::WindowKeys(QMainWindow& window, QMdiArea* mdi, Accelerated accelerated)
    : QObject(&window), window_(window), mdi_(mdi), accelerated_(std::move(accelerated))
{
    QMenuBar* bar = window_.menuBar();
    auto* style = new MenuBarKeyStyle(QApplication::style()->name());
    style->setParent(bar);
    bar->setStyle(style);
    qApp->installEventFilter(this);
}

WindowKeys::~WindowKeys()
{
    qApp->removeEventFilter(this);
}

void WindowKeys::toggleMenuBarFocus()
{
    auto* bar = qobject_cast<QMenuBar*>(window_.menuWidget());
    if (!bar || !bar->isVisible() || !bar->isEnabled())
        return;
    // Qt's menu bar switches its keyboard mode itself on a lone Alt that it sees through its
    // filter on the window: on, it takes the focus with its first menu highlighted and
    // remembers where the cursor was; off, it gives the focus back there. The two events of a
    // lone Alt are handed straight to that filter, so no pop-up opens on the way and nothing
    // else sees them (the filter is public on QObject, protected on QMenuBar).
    QObject& barFilter = *bar;
    QKeyEvent altDown(QEvent::ShortcutOverride, Qt::Key_Alt, modifiersForAltHeld());
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    barFilter.eventFilter(&window_, &altDown);
    barFilter.eventFilter(&window_, &altUp);
}

bool WindowKeys::isInWindow(QObject* watched) const
{
    return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == &window_ &&
           !QApplication::activePopupWidget();
}

WindowKeys::Key WindowKeys::keyOf(const QKeyEvent& event) const
{
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event.key();
    if (accelerated_ && accelerated_(event.keyCombination()))
        return Key::None;
    if (key == Qt::Key_F10 && modifiers == Qt::NoModifier)
        return Key::MenuBar;
    if (!mdi_ || mdi_->subWindowList().isEmpty())
        return Key::None;
    if (modifiers == Qt::ControlModifier) {
        if (key == Qt::Key_F4)
            return Key::CloseChild;
        if (key == Qt::Key_F6 || key == Qt::Key_Tab)
            return Key::NextChild;
    }
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) &&
        (key == Qt::Key_F6 || key == Qt::Key_Tab || key == Qt::Key_Backtab))
        return Key::PreviousChild;
    return Key::None;
}

void WindowKeys::run(Key key)
{
    switch (key) {
    case Key::None:
        break;
    case Key::MenuBar:
        toggleMenuBarFocus();
        break;
    case Key::CloseChild:
        mdi_->closeActiveSubWindow();
        break;
    case Key::NextChild:
        mdi_->activateNextSubWindow();
        break;
    case Key::PreviousChild:
        mdi_->activatePreviousSubWindow();
        break;
    }
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress)
        altAlone_ = false;
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) ||
        !isInWindow(watched))
        return false;
    auto& keyEvent = *static_cast<QKeyEvent*>(event);
    if (keyEvent.key() == Qt::Key_Alt)
        return altKey(keyEvent);
    if (type != QEvent::KeyRelease)  // Alt with a letter, or any other key: no lone Alt
        altAlone_ = false;
    const Key key = type == QEvent::KeyRelease ? Key::None : keyOf(keyEvent);
    if (key == Key::None)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claimed here so that no shortcut of a control takes the key first.
        event->accept();
        return true;
    }
    run(key);
    return true;
}

bool WindowKeys::altKey(QKeyEvent& event)
{
    // A lone Alt is recognised here, alike on every platform and whatever modifiers the
    // platform reports with the Alt key's own press. The bar's own look-out for it is kept
    // out, so that the bar does not switch twice.
    switch (event.type()) {
    case QEvent::ShortcutOverride:
        event.accept();
        return true;
    case QEvent::KeyPress:
        if (!event.isAutoRepeat())  // Alt held down repeats; it is still alone when released
            altAlone_ = (event.modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
        return false;
    case QEvent::KeyRelease:
        if (!altAlone_ || event.isAutoRepeat())
            return false;
        altAlone_ = false;
        toggleMenuBarFocus();
        return true;
    default:
        return false;
    }
}

}  // namespace velm::gui
