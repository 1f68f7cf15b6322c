#pragma once
// Real key strokes through the X server, for the tests that run on an X server of their own
// without a window manager (with_xvfb.py). A key made by the server's test extension (XTest,
// here through xdotool) goes where the user's key would go: to the window that holds the
// server's keyboard focus. A window the program forgot to hand the keyboard to gets no key,
// which a key sent to a widget directly would never show.
//
// A KeyRoad is a list of steps, each a condition and the keys to press once it holds (into a
// question or refusal once it has been on the screen long enough to be read). It
// watches the windows from a timer, so that it runs on inside the modal loops the keys open;
// a test waits for it to end and learns which step found its condition unmet. A road that
// fails ends the modal loops it leaves open, so that the test ends with its failure.

#include "platform/gui/keys_typed_ahead.h"
#include "support/focus_waits.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velm::test {

// How long a step waits for its condition. A passing step waits for the window system's
// answer only; the patience bounds a failing one on a machine as loaded as a test run.
inline constexpr int kRealKeyPatienceMs = kWindowPatienceMs;

inline bool runXdotool(const QStringList& arguments, QString* output = nullptr)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForFinished(kRealKeyPatienceMs) || xdotool.exitStatus() != QProcess::NormalExit ||
        xdotool.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
    return true;
}

// Presses the keys one after the other, as xdotool names them ("alt+d", "Return", "j").
inline bool pressRealKeys(const QStringList& keys)
{
    return runXdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} +
                      keys);
}

// Types the text character by character.
inline bool typeRealText(const QString& text)
{
    return runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

// Presses the command's keys and, `delayMs` after them, types the text, as a typist does who
// does not wait for the window the command opens: xdotool runs on its own while the program
// goes on. finished() waits for it (the program's events run meanwhile).
class TypingAhead {
public:
    bool start(const QStringList& commandKeys, int delayMs, const QString& text)
    {
        QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")};
        arguments += commandKeys;
        if (delayMs > 0)
            arguments += {QStringLiteral("sleep"), QString::number(delayMs / 1000.0, 'f', 3)};
        if (!text.isEmpty())
            arguments += {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("0"), text};
        xdotool_.start(QStringLiteral("xdotool"), arguments);
        return xdotool_.waitForStarted(kRealKeyPatienceMs);
    }
    bool finished()
    {
        return QTest::qWaitFor([this] { return xdotool_.state() == QProcess::NotRunning; }, kRealKeyPatienceMs) &&
               xdotool_.exitStatus() == QProcess::NormalExit && xdotool_.exitCode() == 0;
    }

private:
    QProcess xdotool_;
};

// The pointer out of the way, in the screen's lower right corner, where no window of a test
// lies: without a window manager a key goes to the window under the pointer when no window
// holds the keyboard, and a test must not pass by the pointer's chance position.
inline bool parkPointer()
{
    return runXdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("1279"),
                       QStringLiteral("1023")});
}

// A real click into the middle of the widget, the pointer moved there first.
inline bool clickRealMouse(const QWidget& widget)
{
    const QPoint centre = widget.mapToGlobal(widget.rect().center());
    return runXdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(centre.x()),
                       QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// The X window that holds the server's keyboard focus (0 when none could be read).
inline WId xFocusWindow()
{
    QString id;
    return runXdotool({QStringLiteral("getwindowfocus"), QStringLiteral("-f")}, &id) ? id.toULongLong() : 0;
}

// True when the top-level window of `widget` has the server's keyboard focus and is Qt's
// active window, with `widget` as the focus widget.
inline bool holdsTheKeyboard(const QWidget* widget)
{
    return widget && widget->isVisible() && QApplication::focusWidget() == widget &&
           QApplication::activeWindow() == widget->window();
}

// Where the keyboard is, for a failure message.
inline std::string keyboardState()
{
    return whereTheKeyboardIs() + ", the X focus window " + std::to_string(xFocusWindow());
}

// The message box that is Qt's active window, when its text contains `text`.
inline QMessageBox* activeBoxSaying(const QString& text)
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeWindow());
    return box && box->isVisible() && box->text().contains(text) ? box : nullptr;
}

class KeyRoad {
public:
    struct Step {
        std::string description;
        std::function<bool()> ready;  // the state the keys are meant for
        QStringList keys;             // pressed once `ready` holds; none for a last check
        std::function<bool()> act = {};  // run instead of pressing keys, once `ready` holds
    };

    explicit KeyRoad(std::vector<Step> steps) : steps_(std::move(steps)) {}

    // Runs the steps; true when every one found its state and its keys were pressed.
    bool run()
    {
        next_ = 0;
        failed_.clear();
        running_ = true;
        watch();
        const bool ended = QTest::qWaitFor([this] { return finished(); },
                                           kRealKeyPatienceMs * static_cast<int>(steps_.size() + 1));
        if (!ended && failed_.empty())
            fail("no end after step " + std::to_string(next_));
        running_ = false;
        return failed_.empty() && next_ == steps_.size();
    }
    // The step that failed and where the keyboard was at that moment.
    const std::string& failure() const { return failed_; }

private:
    bool finished() const { return next_ == steps_.size() || !failed_.empty(); }

    void watch()
    {
        waited_.start();
        QTimer::singleShot(10, &context_, [this] { look(); });
    }

    void look()
    {
        if (finished())
            return;
        const Step& step = steps_[next_];
        if (!step.ready()) {
            if (waited_.elapsed() > kRealKeyPatienceMs)
                fail("step " + std::to_string(next_ + 1) + " (" + step.description +
                     ") never came: " + keyboardState());
            else
                QTimer::singleShot(10, &context_, [this] { look(); });
            return;
        }
        ++next_;
        // The next step starts watching before the keys are pressed: they may open a modal
        // loop that only ends after later steps.
        if (!finished())
            watch();
        pressOnceRead(next_);
    }

    // Presses the keys of step `number` (counted from 1) once a box they are meant for can
    // have been read: keys still typed into it meanwhile start its reading moment again.
    void pressOnceRead(std::size_t number)
    {
        const Step& step = steps_[number - 1];
        if (const int reading = readingLeftMs(step); reading > 0) {
            QTimer::singleShot(reading, &context_, [this, number] { pressOnceRead(number); });
            return;
        }
        if (step.act ? !step.act() : !step.keys.isEmpty() && !pressRealKeys(step.keys))
            fail("step " + std::to_string(number) + " (" + step.description + "): xdotool failed");
    }

    // A box answers no key pressed before it has been on the screen a moment and the typing
    // has paused that long (the user reads it first): keys meant for a box are pressed once it
    // has been seen that long and says it takes them.
    int readingLeftMs(const Step& step)
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeWindow());
        if (!box || step.keys.isEmpty())
            return 0;
        if (box != box_) {
            box_ = box;
            boxSeen_.start();
        }
        const int sinceSeen = static_cast<int>(gui::kBoxReadingMs + 50 - boxSeen_.elapsed());
        const int boxSays = gui::boxReadingLeftMs(*box);
        return std::max(sinceSeen, boxSays > 0 ? boxSays + 50 : 0);
    }

    // A failed road leaves no loop behind that waits for keys that never come (a modal
    // dialog, a print waiting for its preview): every pop-up and dialog is ended until the
    // road has returned.
    void fail(std::string reason)
    {
        failed_ = std::move(reason);
        endDialogs();
    }
    void endDialogs()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
                dialog->done(QDialog::Rejected);
        if (running_)
            QTimer::singleShot(10, &context_, [this] { endDialogs(); });
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::string failed_;
    bool running_ = false;
    QElapsedTimer waited_;
    QPointer<QMessageBox> box_;  // the box last seen, and since when
    QElapsedTimer boxSeen_;
    QObject context_;  // the timers' context: none runs after the road is gone
};

}  // namespace velm::test
