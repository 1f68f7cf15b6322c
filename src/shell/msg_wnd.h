#pragma once
// The status window: a small borderless window above the main window that shows a short
// message and hides itself after a number of seconds, or at once with its button "X". It
// never takes the keyboard from the window the user works in, and gives way to every box or
// dialog that asks the user something: it hides as one opens, so that it covers none of it
// (the first repair question of the start-up among them).
// One instance lives for the whole process; it is hidden and shown, never closed.

#include "platform/gui/resource_dialog.h"

#include <string_view>

class QTimer;

namespace velm::shell {

class MSGWND : public gui::ResourceDialog {
    Q_OBJECT
public:
    static constexpr int kTimerId = 1911;

    explicit MSGWND(QWidget* owner);

    // Shows the text and (re)starts the countdown of `seconds` (fractions allowed).
    void SETINFO(std::string_view text, double seconds = 10);
    // The button "X": hides the window; the countdown keeps running.
    void ENDE();
    // The countdown has run out: stop it and hide the window.
    void timerFired();

    std::string shownText() const;
    bool counting() const;
    int countdownMilliseconds() const;

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer* timer_;
};

}  // namespace velm::shell
