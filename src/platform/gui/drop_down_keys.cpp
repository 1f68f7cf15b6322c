#include "platform/gui/drop_down_keys.h"

#include "platform/gui/dialog_buttons.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>

namespace velm::gui {

namespace {

class DropDownKeys : public QObject {
public:
    explicit DropDownKeys(QComboBox* box) : QObject(box), box_(box) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || box_->isEditable())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == box_)
            return typedBlank(*key);
        if (watched == box_->view())
            return mnemonicWhileOpen(*key);
        return false;
    }

private:
    // A blank is a letter of the search, as any other typed character.
    bool typedBlank(const QKeyEvent& key)
    {
        if (key.key() != Qt::Key_Space || (key.modifiers() & ~Qt::KeypadModifier))
            return false;
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(box_, &letter);
        return true;
    }

    bool mnemonicWhileOpen(const QKeyEvent& key)
    {
        const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
        const bool letterOrDigit = (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) ||
                                   (key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9);
        if (modifiers != Qt::AltModifier || !letterOrDigit)
            return false;
        commitHighlight();
        box_->hidePopup();
        QPointer<QAbstractButton> button =
            buttonOfMnemonic(box_->window(), QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key.key()))));
        if (button) {
            // The press runs once the list has closed, as the button's own mnemonic would.
            button->setFocus(Qt::ShortcutFocusReason);
            QMetaObject::invokeMethod(
                button, [button] { if (button) button->click(); }, Qt::QueuedConnection);
        }
        return true;
    }

    // The list closes with its highlighted item chosen, as the user's Enter in the list
    // chooses it (the box reports the choice to its window as such a choice).
    void commitHighlight()
    {
        if (!box_->view()->currentIndex().isValid())
            return;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(box_->view(), &enter);
    }

    QComboBox* box_;
};

}  // namespace

void useWindowsDropDownKeys(QComboBox* box)
{
    auto* keys = new DropDownKeys(box);
    box->installEventFilter(keys);
    box->view()->installEventFilter(keys);
}

}  // namespace velm::gui
