#include "platform/gui/key_bridge.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

namespace velm::gui {

namespace {

// How long the bridge waits for the keyboard: the window system answers at once; this
// bounds a server that never does.
constexpr int kKeyboardPatienceMs = 1000;

// Only X routes a key to the window that has the server's keyboard focus, which may be a
// window the program has blocked already.
bool keysFollowTheServersFocus()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// Lets the window system's events run, keys and focus changes among them, but no timer.
void letWindowEventsRun()
{
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers);
    QThread::usleep(500);
}

}  // namespace

KeyBridge::KeyBridge()
{
    // No window manager handles it (it would frame and place it), and it lies off the screen.
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    setGeometry(-10, -10, 1, 1);
    // Once the shown window (or another one) has the keyboard, the bridge has done its work.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
        if (now && now != this && isVisible())
            QMetaObject::invokeMethod(this, [this] {
                if (QGuiApplication::focusWindow() != this)
                    leave();
            }, Qt::QueuedConnection);
    });
}

void KeyBridge::holdFor(QWindow& shown)
{
    if (!keysFollowTheServersFocus())
        return;
    setTransientParent(&shown);
    if (!isVisible())
        setVisible(true);
    requestActivate();
    QElapsedTimer waited;
    waited.start();
    while (QGuiApplication::focusWindow() != this && waited.elapsed() < kKeyboardPatienceMs)
        letWindowEventsRun();
}

bool KeyBridge::holdsKeyboard() const
{
    return isVisible() && QGuiApplication::focusWindow() == this;
}

void KeyBridge::handBackTo(QWidget* window)
{
    if (!isVisible())
        return;
    if (holdsKeyboard() && window && window->isVisible()) {
        window->activateWindow();
        QElapsedTimer waited;
        waited.start();
        while (QGuiApplication::focusWindow() == this && waited.elapsed() < kKeyboardPatienceMs)
            letWindowEventsRun();
    }
    leave();
}

void KeyBridge::claimFor(QWidget& window)
{
    if (!keysFollowTheServersFocus() || !window.isVisible() || !window.windowHandle())
        return;
    // The request waits for the server's answer, which comes after every key typed before.
    window.windowHandle()->requestActivate();
    letWindowEventsRun();
}

void KeyBridge::leave()
{
    if (isVisible())
        setVisible(false);
    setTransientParent(nullptr);
}

}  // namespace velm::gui
