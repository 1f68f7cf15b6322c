#include "platform/gui/window_keys.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>

namespace velm::gui {

namespace {

// The application's style with the menu bar's keyboard navigation switched on: Qt's menu bar
// then keeps the focus with the menu highlighted when Escape closes one of its menus, moves
// through its menus with the arrow keys and hands the focus back on a second Escape. Only the
// Windows style has it on by default.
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
};

// Sends a key to a widget as if typed there.
void sendKey(QWidget* target, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

}  // namespace

WindowKeys::WindowKeys(QMainWindow& window, QMdiArea* mdi) : QObject(&window), window_(window), mdi_(mdi)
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
    if (bar->hasFocus()) {  // leaves the bar as Escape does there
        sendKey(bar, Qt::Key_Escape);
        return;
    }
    const QList<QAction*> menus = bar->actions();
    const auto first = std::find_if(menus.begin(), menus.end(), [](const QAction* action) {
        return action->isVisible() && action->isEnabled() && action->menu();
    });
    if (first == menus.end())
        return;
    // Escape in a menu that the bar opened leaves the bar with the focus and that menu
    // highlighted: the state F10 asks for, reached through the bar's own keys.
    bar->setActiveAction(*first);
    if (QMenu* menu = (*first)->menu(); menu->isVisible())
        sendKey(menu, Qt::Key_Escape);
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
    // A lone Alt is recognised here, alike on every platform: Qt's menu bar looks for it only
    // where the platform reports the Alt key's own press with the Alt modifier, which X11
    // does not. Its own handling is kept out so that the bar does not switch twice.
    switch (event.type()) {
    case QEvent::ShortcutOverride:
        event.accept();
        return true;
    case QEvent::KeyPress:
        altAlone_ = !event.isAutoRepeat() && (event.modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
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
