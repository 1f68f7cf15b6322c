#pragma once
// Keys typed ahead go where the user meant them. A key, a click or a shortcut starts a
// command; keys typed while the command is at work (a save that waits for another station's
// lock, a window that takes its time to open) reach no control of any window. They are held
// back, and then:
// - the command opens a window (a dialog, a file dialog, the fee capture, an open list): the
//   keys go into the window once it has the keyboard, into its focused field, followed by
//   every key typed meanwhile (Alt+O and "ergebnisliste" at once save "ergebnisliste.pdf");
// - the command shows a question or a refusal (a message box): the keys typed before the box
//   was shown are dropped with a beep, the box takes only keys typed once it has the
//   keyboard, and the user's eyes are on it (Alt+D and "N" at once never answer "Nein");
// - the command only works (or its window closed again): the keys go where the focus is once
//   it has ended, the next field or the window the closed dialog hands the keyboard back to.
// A window that only says that the program is at work (markAsWaitWindow: a progress or lock
// wait) is no such window: keys typed while it shows stay held for the command's end. Only
// keys meant for the command's own windows are held so: while a progress leaves the other
// windows usable, a key typed into another window (another child window of the main window,
// another dialog) acts there at once, as ever.
// A click while a command is at work runs nothing inside it (a second "Speichern" clicked
// while the first waits for another station's lock): it is dropped with a beep. Clicks go on
// into the window the command opens, a wait window's button and, while a progress leaves the
// other windows usable, another window.
// Keys held back are typed as the keyboard types them: each one may press a button or run a
// shortcut in the window that takes it, which then holds the keys after it in turn.
//
// A question or a refusal takes no key pressed before the user can have read it: keys
// pressed within its first moment on the screen (kBoxReadingMs) are dropped with a beep, as
// those typed before it showed, and so is every key after them until the typing pauses for
// that moment (a stream of keys meant for the fields behind it answers nothing); Escape and
// Alt+F4 close it as ever.
//
// Each command is owned by the list of commands at work and named by its number wherever
// events may run in between (a key typed again, a window's loop): a command is never freed
// while its own event is being delivered, and one that ended is looked up again, never
// reached through a reference that may have gone.
//
// On an X server a window that blocks the others (a modal dialog or box) gets the keyboard a
// moment after it is shown, and a key typed in that moment would go to the window it blocks
// and be lost. Until the shown window has the keyboard, a window of no size that the blocking
// spares holds it (KeyBridge), and the keys typed then are held as any other. Every such
// window gets this hand-over, wherever it is shown from (a command, a posted call, a timer):
// a dialog takes the keys typed before it has the keyboard, a box drops them with a beep. A
// window that never takes the keyboard gets it back to the program after kHandoverPatienceMs.
//
// A call posted for later (postCommand: a question asked once a list has reported a choice,
// a box saying a record has gone) is a command of its own: keys typed while it works (a lock
// wait of the save it runs) are held as for a key's command.

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QMouseEvent;
class QWidget;
class QWindow;

namespace velm::gui {

class KeyBridge;

// Marks a window that only shows that the program is at work: it never takes keys typed ahead.
void markAsWaitWindow(QWidget& window);
bool isWaitWindow(const QWidget& window);

// How long a question or refusal is on the screen, and the typing has paused, before a key
// answers it.
inline constexpr int kBoxReadingMs = 300;

// How long until a question or refusal on the screen answers a key: 0 once it has been shown
// and the typing has paused for kBoxReadingMs, and for any other window.
int boxReadingLeftMs(const QWidget& window);

class KeysTypedAhead : public QObject {
public:
    KeysTypedAhead();
    ~KeysTypedAhead() override;
    KeysTypedAhead(const KeysTypedAhead&) = delete;
    KeysTypedAhead& operator=(const KeysTypedAhead&) = delete;

    // Delivers one event as the application's notify does, through `deliver`: a key that a
    // command at work holds back or drops is taken here (true, no control sees it), an event
    // that starts a command is delivered inside it, every other one as it is.
    template <class Deliver>
    bool notify(QObject* receiver, QEvent* event, Deliver&& deliver)
    {
        if (takes(*receiver, *event))
            return true;
        if (startsCommand(*receiver, *event)) {
            const CommandId command = begin(*receiver, *event);
            const bool delivered = deliver();
            ended(command);
            return delivered;
        }
        const bool delivered = deliver();
        afterDelivery(*receiver, *event);
        return delivered;
    }

    // True while a window that blocks the others is being shown and the keyboard is taken
    // over for it: calls posted meanwhile (a window that closes itself as it opens) wait
    // until its show is complete, since a window hidden within its own show would stay
    // registered as blocking every other window.
    bool windowOpening() const { return opening_ > 0; }

    // Runs `call` as a command (a call posted for later): keys typed while it works are held,
    // a window it shows gets them as a key's command would hand them.
    void runAsCommand(const std::function<void()>& call);

    // A key as typed, to be typed again.
    struct TypedKey {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool autoRepeat = false;
        quint32 scanCode = 0;
        quint32 virtualKey = 0;
        quint32 nativeModifiers = 0;
    };

private:
    using CommandId = std::uint64_t;
    struct Command;
    enum class Keys;

    Command* find(CommandId id) const;
    Command* innermost() const;
    Command* catching() const;
    bool takes(QObject& receiver, QEvent& event);
    bool startsCommand(const QObject& receiver, const QEvent& event) const;
    CommandId begin(const QObject& receiver, const QEvent& event);
    CommandId begin(QWidget* place);
    bool meantForAnotherWindow(const Command& command, QObject& receiver, const QMouseEvent* click) const;
    void afterDelivery(const QObject& receiver, const QEvent& event);
    bool takeKey(QObject& receiver, QEvent& event);
    bool takeClick(QObject& receiver, QMouseEvent& click);
    bool boxNotReadYet(QObject& receiver, QEvent& event);
    void windowShown(QWindow& window);
    void windowHidden(const QWidget& window);
    void hand(Command& command, QWidget* window);
    void lookForHandover();
    void handOver(CommandId id);
    void patienceEnded(CommandId id, int handing);
    void ended(CommandId id);
    void settleLater(CommandId id);
    void release(CommandId id);
    void retire(CommandId id);
    void bridgeBackWhenIdle();
    void drop(Command& command);
    void typeAll(std::vector<TypedKey> keys);
    void type(const TypedKey& key);

    // The commands at work, innermost last; the list is each one's only owner.
    std::vector<std::unique_ptr<Command>> commands_;
    CommandId lastId_ = 0;
    std::unique_ptr<KeyBridge> bridge_;
    bool handoverPosted_ = false;
    Qt::MouseButtons clicksDropped_;  // the buttons whose press was dropped, until released
    int opening_ = 0;
};

}  // namespace velm::gui
