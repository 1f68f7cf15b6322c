#include "platform/gui/keys_typed_ahead.h"

#include "platform/gui/application.h"
#include "platform/gui/key_bridge.h"
#include "platform/gui/sound.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <utility>

namespace velm::gui {

namespace {

constexpr const char* kWaitWindowProperty = "velmWaitWindow";
// When the user could start reading a box (milliseconds of the monotonic clock: since it has
// the keyboard on the screen, or since the last key it dropped), whether it has had the
// keyboard on the screen yet, and whether it beeped for a key that came too early.
constexpr const char* kBoxShownAtProperty = "velmBoxShownAt";
constexpr const char* kBoxSeenProperty = "velmBoxSeen";
constexpr const char* kBoxBeepedProperty = "velmBoxBeeped";

// How long keys wait for a window that was shown to take the keyboard: the window system
// answers at once; this bounds a window that never takes it.
constexpr int kHandoverPatienceMs = 3000;

qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool isKey(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

bool isClick(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

// The widget a top-level window of the program shows, when it is one.
QWidget* widgetOf(const QWindow& window)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == &window)
            return widget;
    return nullptr;
}

// A window the user works in and that takes the keyboard as it shows.
bool takesTheKeyboard(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    return (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) &&
           !window.testAttribute(Qt::WA_ShowWithoutActivating);
}

bool isPopup(const QWidget& window)
{
    return window.windowType() == Qt::Popup;
}

// A wait window the user can act in: it shows a button (a progress with "Abbruch").
bool offersAButton(const QWidget& window)
{
    const QList<QAbstractButton*> buttons = window.findChildren<QAbstractButton*>();
    return std::any_of(buttons.begin(), buttons.end(),
                       [](const QAbstractButton* button) { return button->isVisible() && button->isEnabled(); });
}

// A question or a refusal.
bool isBox(const QWidget& window)
{
    return qobject_cast<const QMessageBox*>(&window) != nullptr;
}

// True when `window` is on the screen and has the keyboard: it is the open pop-up, or the
// active window with its focus (if any) inside.
bool hasKeyboard(const QWidget& window)
{
    if (isPopup(window))
        return QApplication::activePopupWidget() == &window;
    if (QApplication::activePopupWidget() || !window.isActiveWindow())
        return false;
    if (const QWindow* handle = window.windowHandle(); !handle || !handle->isExposed())
        return false;  // not drawn yet: nobody has seen it
    const QWidget* focus = QApplication::focusWidget();
    return !focus || focus->window() == &window;
}

// The box that has just got the keyboard on the screen (a window manager may give it a while
// after its show, the bridge up to its patience): the user starts reading it now.
void boxSeen()
{
    QWidget* active = QApplication::activeWindow();
    if (!active || !isBox(*active) || !active->property(kBoxShownAtProperty).isValid() ||
        active->property(kBoxSeenProperty).toBool() || !hasKeyboard(*active))
        return;
    active->setProperty(kBoxShownAtProperty, monotonicMs());
    active->setProperty(kBoxSeenProperty, true);
}

// Where a key typed now goes: the open pop-up, else the focused control, else the window
// that has the keyboard.
QWidget* keyTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    QWidget* window = Application::keyboardWindow();
    if (window && window->focusWidget())
        return window->focusWidget();
    return window;
}

// The window a control belongs to as the user sees it: its child window in a main window's
// work area, else its top-level window.
QWidget* placeOf(QWidget* widget)
{
    for (QWidget* at = widget; at; at = at->parentWidget())
        if (at->isWindow() || qobject_cast<QMdiSubWindow*>(at))
            return at;
    return nullptr;
}

// Where a key that reaches the top-level window `window` goes: the control that has the focus
// there, else the window.
QWidget* keyPlaceIn(QWidget& window)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != &window)
        focus = window.focusWidget();
    return placeOf(focus ? focus : &window);
}

// Where a click into the top-level window `window` goes: the window of the control under the
// pointer.
QWidget* clickPlaceIn(QWidget& window, const QMouseEvent& click)
{
    QWidget* clicked = window.childAt(click.position().toPoint());
    return placeOf(clicked ? clicked : &window);
}

// A wait window that leaves the other windows usable while it shows (a progress): it is
// shown without blocking them and takes the keyboard as it shows.
bool leavesOthersUsable(const QWidget& window)
{
    return isWaitWindow(window) && window.isVisible() && window.windowModality() == Qt::NonModal &&
           !window.testAttribute(Qt::WA_ShowWithoutActivating);
}

// True while such a wait window shows.
bool othersUsable()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* shown) { return leavesOthersUsable(*shown); });
}

// True when a modal window blocks `window`: the window shown modal last, unless `window` is
// that one or belongs to it, or it only blocks the windows it belongs to and `window` is none
// of them. A key sent to a blocked window would act there past the dialog the user sees.
bool blockedByModal(const QWidget& window)
{
    const QWindow* modal = QGuiApplication::modalWindow();
    const QWindow* handle = window.windowHandle();
    if (!modal || !handle)
        return false;
    const auto belongsTo = [](const QWindow* child, const QWindow* owner) {
        for (const QWindow* at = child; at; at = at->transientParent())
            if (at == owner)
                return true;
        return false;
    };
    if (belongsTo(handle, modal))
        return false;
    return modal->modality() == Qt::ApplicationModal || belongsTo(modal, handle);
}

// Shift, Ctrl, Alt and the like pressed alone: they come along in the modifiers of the key
// they were held for, and typed again alone they would do what a lone key does (Alt alone
// takes the keyboard to the menu bar).
bool isModifierOnly(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

KeysTypedAhead::TypedKey typedKey(const QKeyEvent& event)
{
    return {event.key(),        event.modifiers(),       event.text(),
            event.isAutoRepeat(), event.nativeScanCode(), event.nativeVirtualKey(),
            event.nativeModifiers()};
}

}  // namespace

void markAsWaitWindow(QWidget& window)
{
    window.setProperty(kWaitWindowProperty, true);
}

bool isWaitWindow(const QWidget& window)
{
    return window.property(kWaitWindowProperty).toBool();
}

// What a command does with the keys typed while it is at work.
enum class KeysTypedAhead::Keys {
    Held,     // holds them for its end
    Handing,  // holds them for `window`, shown and about to take the keyboard
    Given,    // `window` has taken them; keys typed now go to it as ever
    Dropped,  // drops them: `window` is a box, shown and about to take the keyboard
};

struct KeysTypedAhead::Command {
    CommandId id = 0;
    Keys keys = Keys::Held;
    QPointer<QWidget> window;
    std::vector<TypedKey> held;
    QPointer<QWidget> keyboardAtStart;  // the window that had the keyboard as it started
    QPointer<QWidget> placeAtStart;     // the window its key or click was meant for (placeOf)
    bool running = true;  // its event is still being delivered
    bool beeped = false;  // for the box it drops keys for
    int handing = 0;      // counts the windows it held keys for, for the patience's timer

    bool catches() const { return keys != Keys::Given; }
};

KeysTypedAhead::KeysTypedAhead() = default;

KeysTypedAhead::~KeysTypedAhead() = default;

KeysTypedAhead::Command* KeysTypedAhead::find(CommandId id) const
{
    for (const std::unique_ptr<Command>& command : commands_)
        if (command->id == id)
            return command.get();
    return nullptr;
}

KeysTypedAhead::Command* KeysTypedAhead::innermost() const
{
    return commands_.empty() ? nullptr : commands_.back().get();
}

KeysTypedAhead::Command* KeysTypedAhead::catching() const
{
    Command* command = innermost();
    return command && command->catches() ? command : nullptr;
}

bool KeysTypedAhead::startsCommand(const QObject& receiver, const QEvent& event) const
{
    if (event.type() == QEvent::Shortcut)
        return true;
    // A key or a click as the window system delivers it: to a window, before any control.
    return event.spontaneous() && receiver.isWindowType() &&
           (event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease || isClick(event.type()));
}

bool KeysTypedAhead::takes(QObject& receiver, QEvent& event)
{
    const QEvent::Type type = event.type();
    if (isKey(type) && event.spontaneous() && receiver.isWindowType())
        return boxNotReadYet(receiver, event) || takeKey(receiver, event);
    if (isClick(type) && event.spontaneous() && receiver.isWindowType())
        return takeClick(receiver, static_cast<QMouseEvent&>(event));
    if (type == QEvent::Show && receiver.isWindowType())
        windowShown(static_cast<QWindow&>(receiver));
    else if (type == QEvent::Hide && receiver.isWidgetType() && static_cast<QWidget&>(receiver).isWindow())
        windowHidden(static_cast<QWidget&>(receiver));
    return false;
}

void KeysTypedAhead::afterDelivery(const QObject& receiver, const QEvent& event)
{
    const QEvent::Type type = event.type();
    if (type == QEvent::FocusIn || type == QEvent::WindowActivate || type == QEvent::Expose) {
        boxSeen();
        if (!commands_.empty())
            lookForHandover();
    }
    // A window that had the keyboard has closed (a box answered, a menu whose entry runs
    // now): the keys typed to it before the window system moved the keyboard on would be
    // lost with the window. They reach the program now, while a command takes them.
    // A window that never took the keyboard (a wait shown without activating) leaves
    // nothing behind.
    if (type == QEvent::Hide && receiver.isWidgetType() && static_cast<const QWidget&>(receiver).isWindow() &&
        !static_cast<const QWidget&>(receiver).testAttribute(Qt::WA_ShowWithoutActivating) && catching())
        if (QWidget* keyboard = Application::keyboardWindow())
            KeyBridge::claimFor(*keyboard);
}

KeysTypedAhead::CommandId KeysTypedAhead::begin(const QObject& receiver, const QEvent& event)
{
    // A click is meant for the window under the pointer, a key for the one with the focus.
    if (isClick(event.type()) && receiver.isWindowType())
        if (QWidget* window = widgetOf(static_cast<const QWindow&>(receiver)))
            return begin(clickPlaceIn(*window, static_cast<const QMouseEvent&>(event)));
    return begin(placeOf(keyTarget()));
}

KeysTypedAhead::CommandId KeysTypedAhead::begin(QWidget* place)
{
    auto command = std::make_unique<Command>();
    command->id = ++lastId_;
    command->keyboardAtStart = Application::keyboardWindow();
    command->placeAtStart = place;
    commands_.push_back(std::move(command));
    return lastId_;
}

// True while a progress leaves the other windows usable and the key reaching `receiver` goes
// into a window that is none of the command's own: not the one it started in, nor one it
// opened, nor a window that says the program is at work.
bool KeysTypedAhead::meantForAnotherWindow(const Command& command, QObject& receiver, const QMouseEvent* click) const
{
    QWidget* window = widgetOf(static_cast<QWindow&>(receiver));
    if (!window || isWaitWindow(*window) || window == command.window)
        return false;
    if (!othersUsable())
        return false;
    QWidget* place = click ? clickPlaceIn(*window, *click) : keyPlaceIn(*window);
    return place && place != command.placeAtStart;
}

int boxReadingLeftMs(const QWidget& window)
{
    if (!isBox(window))
        return 0;
    const QVariant shownAt = window.property(kBoxShownAtProperty);
    if (!shownAt.isValid())
        return 0;
    // Not on the screen with the keyboard yet: nobody has started reading it.
    if (!window.property(kBoxSeenProperty).toBool())
        return kBoxReadingMs;
    const qint64 left = kBoxReadingMs - (monotonicMs() - shownAt.toLongLong());
    return left > 0 ? static_cast<int>(left) : 0;
}

// A key that would answer a question or refusal the user has hardly seen, or pressed while
// he was still typing on without a pause since it showed: dropped with a beep. Escape and Alt+F4 close it as ever, and Shift, Alt and the like alone do nothing.
bool KeysTypedAhead::boxNotReadYet(QObject& receiver, QEvent& event)
{
    QWidget* window = widgetOf(static_cast<QWindow&>(receiver));
    if (!window || boxReadingLeftMs(*window) == 0)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (isModifierOnly(key.key()) || (key.key() == Qt::Key_Escape && modifiers == Qt::NoModifier) ||
        (key.key() == Qt::Key_F4 && modifiers == Qt::AltModifier))
        return false;
    if (event.type() == QEvent::KeyPress) {
        // Keys still coming in without a pause are typed ahead, not an answer: the moment the
        // box needs to be read starts again with each key it drops.
        window->setProperty(kBoxShownAtProperty, monotonicMs());
        if (!window->property(kBoxBeepedProperty).toBool()) {
            messageBeep(kSimpleBeep);
            window->setProperty(kBoxBeepedProperty, true);
        }
    }
    event.accept();
    return true;
}

bool KeysTypedAhead::takeKey(QObject& receiver, QEvent& event)
{
    Command* command = catching();
    if (!command)
        return false;
    // A wait window with a button ("Abbruch") takes the keys typed once it is shown, as any
    // window: the user may end the work there. Those typed before stay the command's.
    if (const QWidget* window = widgetOf(static_cast<QWindow&>(receiver));
        window && isWaitWindow(*window) && offersAButton(*window) && hasKeyboard(*window))
        return false;
    // Another window the user works in while a progress runs takes its keys as ever.
    if (meantForAnotherWindow(*command, receiver, nullptr))
        return false;
    if (event.type() == QEvent::ShortcutOverride) {
        event.accept();  // no shortcut acts on a key held back
        return true;
    }
    if (event.type() == QEvent::KeyPress && !isModifierOnly(static_cast<QKeyEvent&>(event).key())) {
        if (command->keys == Keys::Dropped)
            drop(*command);
        else
            command->held.push_back(typedKey(static_cast<QKeyEvent&>(event)));
    }
    event.accept();
    return true;
}

// A click while a command is at work (a save waiting for another station's lock, a window
// taking its time to open) would run a second command inside the first, before its write has
// gone on: it is dropped with a beep, and so is the release of its button. Clicks go on as
// ever where the user may act during the command: into the window the command opens, a wait
// window's button ("Abbruch"), another window while a progress leaves the others usable. The
// release of a press given before the command started ends that press as ever.
bool KeysTypedAhead::takeClick(QObject& receiver, QMouseEvent& click)
{
    if (click.type() == QEvent::MouseButtonRelease) {
        if (!(clicksDropped_ & click.button()))
            return false;
        clicksDropped_ &= ~click.button();
        click.accept();
        return true;
    }
    const Command* command = catching();
    if (!command)
        return false;
    if (const QWidget* window = widgetOf(static_cast<QWindow&>(receiver));
        window && (window == command->window || (isWaitWindow(*window) && offersAButton(*window))))
        return false;
    if (meantForAnotherWindow(*command, receiver, &click))
        return false;
    clicksDropped_ |= click.button();
    click.accept();
    // While a progress leaves the other windows usable, a click back into the command's own
    // window puts the focus where it points (the keys typed there then wait for the command's
    // end), and presses nothing.
    if (QWidget* window = widgetOf(static_cast<QWindow&>(receiver)); window && othersUsable()) {
        QWidget* clicked = window->childAt(click.position().toPoint());
        if (clicked && clicked->isEnabled() && (clicked->focusPolicy() & Qt::ClickFocus)) {
            clicked->setFocus(Qt::MouseFocusReason);
            return true;
        }
    }
    messageBeep(kSimpleBeep);
    return true;
}

void KeysTypedAhead::drop(Command& command)
{
    // A key dropped for a box starts its reading moment again.
    if (command.window && isBox(*command.window))
        command.window->setProperty(kBoxShownAtProperty, monotonicMs());
    if (!command.beeped)
        messageBeep(kSimpleBeep);
    command.beeped = true;
    command.held.clear();
}

// The command now holds its keys for `window` (a box drops them), which is about to take
// the keyboard; a window that never takes it gets none of them after a while.
void KeysTypedAhead::hand(Command& command, QWidget* window)
{
    command.keys = isBox(*window) ? Keys::Dropped : Keys::Handing;
    command.window = window;
    command.beeped = false;
    const int handing = ++command.handing;
    QTimer::singleShot(kHandoverPatienceMs, this, [this, id = command.id, handing] { patienceEnded(id, handing); });
}

void KeysTypedAhead::patienceEnded(CommandId id, int handing)
{
    Command* command = find(id);
    if (!command || (command->keys != Keys::Handing && command->keys != Keys::Dropped) || command->handing != handing)
        return;
    // The window never took the keyboard: the keys go where it is (a box dropped them), and
    // the bridge gives the keyboard back.
    std::vector<TypedKey> keys = std::exchange(command->held, {});
    if (command->keys == Keys::Dropped)
        keys.clear();
    command->keys = Keys::Given;
    command->window = nullptr;
    if (!command->running)
        retire(id);
    else
        bridgeBackWhenIdle();
    typeAll(std::move(keys));
}

void KeysTypedAhead::windowShown(QWindow& window)
{
    QWidget* widget = widgetOf(window);
    if (widget && isBox(*widget)) {
        // The user starts reading it once it has the keyboard on the screen (boxSeen).
        widget->setProperty(kBoxShownAtProperty, monotonicMs());
        widget->setProperty(kBoxSeenProperty, false);
        widget->setProperty(kBoxBeepedProperty, false);
    }
    if (!widget)
        return;
    Command* command = catching();
    if (!command) {
        // A window that blocks the others shown outside a command (from a posted call, a
        // timer): it gets the same hand-over, by a command of its own that only waits for it.
        if (window.modality() == Qt::NonModal || !takesTheKeyboard(*widget) || isWaitWindow(*widget))
            return;
        command = find(begin(placeOf(keyTarget())));
        command->running = false;
    }
    if (isPopup(*widget)) {
        // An open list or menu takes the keys at once.
        hand(*command, widget);
        lookForHandover();
        return;
    }
    if (!takesTheKeyboard(*widget))
        return;
    if (isBox(*widget)) {
        hand(*command, widget);
        if (!command->held.empty())
            drop(*command);
    } else if (!isWaitWindow(*widget)) {
        hand(*command, widget);
    }
    lookForHandover();
    // The window is shown before it blocks the others: what was typed so far goes to the
    // window that has the keyboard (and is held or dropped here), and the bridge holds the
    // keyboard until the shown window has it. Calls posted meanwhile wait (windowOpening).
    if (window.modality() != Qt::NonModal) {
        if (!bridge_)
            bridge_ = std::make_unique<KeyBridge>();
        ++opening_;
        bridge_->holdFor(window);
        --opening_;
    }
}

void KeysTypedAhead::runAsCommand(const std::function<void()>& call)
{
    const CommandId command = begin(placeOf(keyTarget()));
    call();
    ended(command);
}

void KeysTypedAhead::windowHidden(const QWidget& window)
{
    std::vector<TypedKey> keys;
    std::vector<CommandId> gone;
    for (const std::unique_ptr<Command>& entry : commands_) {
        Command& command = *entry;
        if (command.window != &window)
            continue;
        if (command.running) {
            // The command goes on: keys typed now are held for its end.
            command.keys = Keys::Held;
            command.window = nullptr;
            continue;
        }
        if (command.keys != Keys::Dropped)
            keys.insert(keys.end(), command.held.begin(), command.held.end());
        command.held.clear();
        gone.push_back(command.id);
    }
    for (CommandId id : gone)
        retire(id);
    typeAll(std::move(keys));
}

void KeysTypedAhead::lookForHandover()
{
    if (handoverPosted_)
        return;
    handoverPosted_ = true;
    // After the focus has settled, outside the window system's activation.
    QMetaObject::invokeMethod(
        this,
        [this] {
            handoverPosted_ = false;
            for (std::size_t index = commands_.size(); index-- > 0;) {
                const Command& command = *commands_[index];
                if ((command.keys == Keys::Handing || command.keys == Keys::Dropped) && command.window &&
                    hasKeyboard(*command.window)) {
                    handOver(command.id);
                    return;
                }
            }
        },
        Qt::QueuedConnection);
}

void KeysTypedAhead::handOver(CommandId id)
{
    Command* command = find(id);
    if (!command)
        return;
    std::vector<TypedKey> keys = std::exchange(command->held, {});
    if (command->keys == Keys::Dropped)
        keys.clear();
    command->keys = Keys::Given;
    if (!command->running)
        retire(id);
    typeAll(std::move(keys));
}

void KeysTypedAhead::ended(CommandId id)
{
    Command* command = find(id);
    if (!command)
        return;
    command->running = false;
    if (command->keys == Keys::Handing && command->window && command->window->isVisible())
        return;  // the keys wait for the window the command opened
    bool windowChanged = false;
    if (command->catches() && innermost() == command) {
        // The command closed or opened windows: the keys typed while it worked reach the
        // program now, while it still takes them, and not later in a window that is gone.
        QWidget* keyboard = Application::keyboardWindow();
        windowChanged = keyboard && keyboard != command->keyboardAtStart;
        if (windowChanged)
            KeyBridge::claimFor(*keyboard);
        // Events ran: the command may have been settled meanwhile.
        command = find(id);
        if (!command)
            return;
        // The keyboard goes back from the bridge while the command still holds what is typed.
        const bool outerCatches = commands_.size() > 1 && commands_[commands_.size() - 2]->catches();
        if (bridge_ && !outerCatches && innermost() == command)
            bridge_->handBackTo(Application::keyboardWindow());
        command = find(id);
        if (!command)
            return;
    }
    if (windowChanged && command->keys == Keys::Held && !command->held.empty() && innermost() == command) {
        // The command closed its window (a dialog saved): the code that opened the dialog goes
        // on once the dialog's loop has ended, and shows what was saved (the new participant
        // in the result window). The keys wait for that, and keys typed meanwhile join them.
        settleLater(id);
        return;
    }
    release(id);
}

void KeysTypedAhead::settleLater(CommandId id)
{
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            // A window shown meanwhile took the keys (or dropped them); else they go now.
            if (const Command* command = find(id); command && command->keys == Keys::Held && !command->running)
                release(id);
        },
        Qt::QueuedConnection);
}

void KeysTypedAhead::release(CommandId id)
{
    Command* command = find(id);
    if (!command)
        return;
    std::vector<TypedKey> keys = std::exchange(command->held, {});
    if (command->keys == Keys::Dropped)
        keys.clear();
    retire(id);
    if (keys.empty())
        return;
    if (Command* outer = catching()) {
        // A command around this one is still at work: the keys are its own now.
        if (outer->keys == Keys::Dropped)
            drop(*outer);
        else
            outer->held.insert(outer->held.end(), keys.begin(), keys.end());
        return;
    }
    typeAll(std::move(keys));
}

// Frees a command that has ended; one whose event is still being delivered stays until then.
void KeysTypedAhead::retire(CommandId id)
{
    std::erase_if(commands_, [id](const std::unique_ptr<Command>& entry) { return entry->id == id && !entry->running; });
    bridgeBackWhenIdle();
}

// The bridge holds the keyboard only while a command holds the keys typed: once none does
// (the last one ended, or gave up on a window that never took the keyboard), the keyboard
// goes to the window that has it in the program's eyes.
void KeysTypedAhead::bridgeBackWhenIdle()
{
    if (bridge_ && !catching())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (bridge_ && !catching() && bridge_->holdsKeyboard())
                    bridge_->handBackTo(Application::keyboardWindow());
            },
            Qt::QueuedConnection);
}

void KeysTypedAhead::typeAll(std::vector<TypedKey> keys)
{
    // Each key is a command of its own, which holds the keys after it: a key that opens a
    // window hands them on to it, one that shows a box drops them.
    while (!keys.empty()) {
        // A window that a modal dialog blocks takes none of them (the dialog has not got the
        // keyboard yet, or never takes it): a key sent there would act past the dialog the
        // user sees. They are dropped with a beep, as the keys a blocked window is typed are.
        if (const QWidget* target = keyTarget(); target && blockedByModal(*target->window())) {
            messageBeep(kSimpleBeep);
            return;
        }
        const TypedKey key = keys.front();
        const CommandId id = begin(placeOf(keyTarget()));
        find(id)->held.assign(keys.begin() + 1, keys.end());
        keys.clear();
        type(key);
        Command* command = find(id);  // still at work: no one frees it while it runs
        if (command->keys != Keys::Held) {
            ended(id);
            return;
        }
        command->running = false;
        keys = std::exchange(command->held, {});
        retire(id);
    }
}

void KeysTypedAhead::type(const TypedKey& key)
{
    QPointer<QWidget> target = keyTarget();
    if (!target)
        return;
    // Sent as the keyboard sends it: the press (which Qt offers to the shortcuts first) and
    // the release, to the control that has the focus after the press.
    QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.scanCode, key.virtualKey, key.nativeModifiers,
                    key.text, key.autoRepeat);
    QCoreApplication::sendEvent(target, &press);
    if (QWidget* now = keyTarget()) {
        QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, key.scanCode, key.virtualKey,
                          key.nativeModifiers, key.text, key.autoRepeat);
        QCoreApplication::sendEvent(now, &release);
    }
}

}  // namespace velm::gui
