#pragma once
// A window of no size, out of sight, that holds the keyboard from the moment a window that
// blocks the others (a modal dialog or box) is shown until that window has the keyboard
// itself. On an X server the shown window gets the keyboard only once the server has mapped
// it; a key typed before would go to the window it blocks, and Qt drops keys to a blocked
// window unseen. The bridge belongs to the shown window (it is its transient), so the
// blocking spares it, and keys typed meanwhile reach the program as keys to the bridge.
// Other window systems route keys by the program's own focus: there the bridge stays unused.

#include <QWindow>

namespace velm::gui {

class KeyBridge : public QWindow {
public:
    KeyBridge();

    // Takes the keyboard on behalf of `shown`, which is about to be shown and to block the
    // other windows: returns once the bridge has it, the keys typed before having gone to
    // the window that had it (not yet blocked). Does nothing where the window system
    // routes keys by the program's focus.
    void holdFor(QWindow& shown);

    // True while the bridge has the keyboard.
    bool holdsKeyboard() const;

    // Gives the keyboard back to `window` when the bridge still has it, and goes.
    void handBackTo(QWidget* window);

    // Asks the window system at once to give the keyboard to `window`, which has it in the
    // program's eyes, and lets the keys typed so far reach the program now. A pop-up that
    // closes (a menu whose entry runs now) lets the keyboard go, but the server hears of that
    // only when the program next talks to it; until then it sends the keys typed to the
    // pop-up, and once the pop-up's window is gone they would be lost.
    static void claimFor(QWidget& window);

private:
    void leave();
};

}  // namespace velm::gui
