#pragma once
// Waiting for the keyboard as the window system hands it over. A window shown or activated
// becomes Qt's active window only once the platform's answer has been processed, and only
// the active window's focus widget is the application's focus widget; on a busy machine that
// answer comes late. A test that checks where the keyboard is, or types into it, waits here
// first: for the window to be active, then for the focus. The wait is bounded, and a failure
// names what did not come and where the keyboard was instead.

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>

namespace velm::test {

// How long a test waits for the window system. A passing wait takes as long as the answer
// takes; the patience only bounds a failing one on a machine as loaded as a test run.
inline constexpr int kWindowPatienceMs = 20000;

// A widget for a failure message: its class and its caption (a window) or name.
inline std::string describeWidget(const QWidget* widget)
{
    if (!widget)
        return "none";
    const QString name = widget->isWindow() ? widget->windowTitle() : widget->objectName();
    return std::string(widget->metaObject()->className()) + " \"" + name.toStdString() + "\"";
}

// Where the keyboard is now, for a failure message.
inline std::string whereTheKeyboardIs()
{
    return "the active window is " + describeWidget(QApplication::activeWindow()) + ", the focus on " +
           describeWidget(QApplication::focusWidget()) + ", the modal window " +
           describeWidget(QApplication::activeModalWidget());
}

// The window of `widget` becomes Qt's active window.
inline ::testing::AssertionResult becomesActive(const QWidget* widget)
{
    if (!widget)
        return ::testing::AssertionFailure() << "no window to wait for";
    const QWidget* window = widget->window();
    if (QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, kWindowPatienceMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window " << describeWidget(window) << " did not become active within "
                                         << kWindowPatienceMs / 1000 << " s (" << (window->isVisible() ? "shown" : "hidden")
                                         << "); " << whereTheKeyboardIs();
}

// The keyboard comes to a widget for which `holds` is true, named `what` in the message: the
// window of `widget` becomes active, then the focus comes to such a widget in it.
inline ::testing::AssertionResult focusComes(const QWidget* widget, const std::function<bool(QWidget*)>& holds,
                                             const std::string& what)
{
    if (::testing::AssertionResult active = becomesActive(widget); !active)
        return active;
    if (QTest::qWaitFor([&] { return holds(QApplication::focusWidget()); }, kWindowPatienceMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the focus did not come to " << what << " within "
                                         << kWindowPatienceMs / 1000 << " s; " << whereTheKeyboardIs();
}

// The keyboard comes to `widget`: its window becomes active, then it becomes the focus widget.
inline ::testing::AssertionResult focusComesTo(const QWidget* widget)
{
    return focusComes(widget, [widget](QWidget* focus) { return focus == widget; }, describeWidget(widget));
}

// The keyboard comes into `area`: its window becomes active, then the focus comes to the
// area itself or to a widget inside it.
inline ::testing::AssertionResult focusComesInto(const QWidget* area)
{
    return focusComes(
        area, [area](QWidget* focus) { return focus && (focus == area || area->isAncestorOf(focus)); },
        "a widget in " + describeWidget(area));
}

}  // namespace velm::test
