#include "platform/gui/mnemonic_clicks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcutEvent>
#include <QWidget>

#include <memory>
#include <vector>

namespace velm::gui {

namespace {

// Holds back the keys meant for the controls of one window while an action of the window
// runs (see the header), and types them afterwards where the focus then is.
class KeysHeldBack : public QObject {
public:
    explicit KeysHeldBack(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~KeysHeldBack() override { qApp->removeEventFilter(this); }
    KeysHeldBack(const KeysHeldBack&) = delete;
    KeysHeldBack& operator=(const KeysHeldBack&) = delete;

    // Types the keys held back into the control that has the focus now, unless the action
    // showed a box of its own.
    void release()
    {
        qApp->removeEventFilter(this);
        const std::vector<std::unique_ptr<QKeyEvent>> keys = std::move(held_);
        if (boxShown_)
            return;
        for (const auto& key : keys) {
            QWidget* focus = QApplication::focusWidget();
            if (!focus)
                return;
            QKeyEvent press(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat());
            QCoreApplication::sendEvent(focus, &press);
            if (QWidget* still = QApplication::focusWidget()) {
                QKeyEvent up(QEvent::KeyRelease, key->key(), key->modifiers(), key->text());
                QCoreApplication::sendEvent(still, &up);
            }
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (type == QEvent::Show && widget != window_ && widget->windowType() == Qt::Dialog)
            boxShown_ = true;
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        if (!window_ || widget->window() != window_)
            return false;
        if (type == QEvent::ShortcutOverride) {
            event->accept();  // no shortcut of the window acts while its action runs
        } else if (type == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            held_.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, key->key(), key->modifiers(),
                                                        key->text(), key->isAutoRepeat()));
        }
        return true;
    }

private:
    QPointer<QWidget> window_;
    std::vector<std::unique_ptr<QKeyEvent>> held_;
    bool boxShown_ = false;
};

// The button whose own letter the shortcut is, when it is one that presses it.
QAbstractButton* buttonPressedBy(QObject* watched, const QShortcutEvent& shortcut)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || shortcut.isAmbiguous() || !button->isEnabled() || button->shortcut() != shortcut.key())
        return nullptr;
    return button;
}

}  // namespace

bool MnemonicClicks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Shortcut)
        return false;
    const QPointer<QAbstractButton> button = buttonPressedBy(watched, *static_cast<QShortcutEvent*>(event));
    if (!button)
        return false;
    // As Qt's own handling of the letter (the focus stays where it is), but the press comes
    // at once.
    KeysHeldBack held(button->window());
    button->click();
    held.release();
    event->accept();
    return true;
}

}  // namespace velm::gui
