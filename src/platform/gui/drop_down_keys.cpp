#include "platform/gui/drop_down_keys.h"

#include "platform/gui/dialog_buttons.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QScopedValueRollback>
#include <QVariant>
#include <utility>

namespace velm::gui {

namespace {

constexpr const char* kKeysGiven = "velmDropDownKeys";

class DropDownKeys : public QObject {
public:
    explicit DropDownKeys(QComboBox* box) : QObject(box), box_(box), list_(box->view()) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The list is named as it was given the keys: the box may be on its way out.
        if (!list_)
            return false;
        if (event->type() == QEvent::Show && watched == list_.data()) {
            closingKey_ = 0;
            highlightOnOpening();
            return false;
        }
        if (event->type() == QEvent::Hide && watched == list_.data()) {
            closingKey_ = std::exchange(lastKey_, 0);
            // The keyboard goes back to the box, also where the list closed before it had
            // taken the keyboard itself (keys typed at once). Where the form has not become
            // the active window again by then (the X server's focus events of the list's
            // grab still on their way), it is made so: until it is, Qt would keep handing
            // the keys typed next to the closed list. Only a key's close does so: a list closed
            // by a click elsewhere leaves the activation where the click put it.
            if (QApplication::focusWidget() == list_.data()) {
                box_->setFocus(Qt::PopupFocusReason);
                if (closingKey_ != 0 && !box_->window()->isActiveWindow())
                    box_->window()->activateWindow();
            }
            return false;
        }
        const bool typed = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
                           event->type() == QEvent::ShortcutOverride;
        if (typed && watched != box_) {
            if (!list_->isVisible())
                return typedAfterClosing(*static_cast<QKeyEvent*>(event));
            // A key given to the list's window before the list took the keyboard is the list's
            // (one the list leaves comes back to its window on its way up: that one goes on).
            if (watched != list_.data() && event->type() != QEvent::ShortcutOverride && !passingToList_) {
                const QScopedValueRollback passing(passingToList_, true);
                return passOn(*static_cast<QKeyEvent*>(event), list_.data());
            }
            if (event->type() != QEvent::KeyRelease)
                lastKey_ = static_cast<QKeyEvent*>(event)->key();
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == list_.data() && isEnter(*key))
            return enterWhileOpen();
        if (box_->isEditable())
            return false;
        if (watched == box_)
            return typedBlank(*key);
        if (watched == list_.data())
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

    // A key typed right after the one that closed the list (Enter, then Tab and the next
    // field's text at once) was sent to the list's window while it was still open: it goes
    // to the form's focused control, where the user meant it, and not into the closed list.
    // What is left of the closing key itself (its release, an Escape the list took) ends there.
    bool typedAfterClosing(const QKeyEvent& key)
    {
        if (key.type() == QEvent::ShortcutOverride)
            return false;
        if (closingKey_ != 0 && key.key() == closingKey_) {
            if (key.type() == QEvent::KeyRelease)
                closingKey_ = 0;
            return true;
        }
        // The form's own focused control: the application's may still be the closed list
        // while the form waits to be active again, and a Tab passed on meanwhile has moved
        // the form's focus on.
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() == box_->view()->window())
            target = box_->window()->focusWidget();
        if (!target || target->window() == box_->view()->window())
            target = box_;
        return passOn(key, target);
    }

    static bool passOn(const QKeyEvent& key, QWidget* target)
    {
        QKeyEvent typed(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                        key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count());
        QCoreApplication::sendEvent(target, &typed);
        return true;
    }

    static bool isEnter(const QKeyEvent& key)
    {
        return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
               !(key.modifiers() & ~Qt::KeypadModifier);
    }

    // The row of the list at `row`, when it may be chosen.
    QModelIndex choosableRow(int row) const
    {
        const QModelIndex index = box_->model()->index(row, box_->modelColumn(), box_->rootModelIndex());
        return index.isValid() && (index.flags() & Qt::ItemIsEnabled) ? index : QModelIndex();
    }

    QModelIndex firstChoosableRow() const
    {
        for (int row = 0; row < box_->count(); ++row)
            if (const QModelIndex index = choosableRow(row); index.isValid())
                return index;
        return {};
    }

    // The list opens on the box's entry (the box has highlighted it itself), or on the first
    // one: only highlighted, so that Escape leaves the box as it was.
    void highlightOnOpening()
    {
        if (box_->view()->currentIndex().isValid())
            return;
        const QModelIndex first = firstChoosableRow();
        if (!first.isValid())
            return;
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
        if (box_->view()->selectionBehavior() == QAbstractItemView::SelectRows)
            flags |= QItemSelectionModel::Rows;
        box_->view()->selectionModel()->setCurrentIndex(first, flags);
    }

    // Enter in the open list chooses its highlighted entry and closes it (the box's own
    // handling, which reports the choice as the user's); with nothing highlighted, the first
    // entry. A list without entries closes. Either way the keys typed next go to the form.
    bool enterWhileOpen()
    {
        if (box_->view()->currentIndex().isValid())
            return false;
        highlightOnOpening();
        if (box_->view()->currentIndex().isValid())
            return false;
        box_->hidePopup();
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
    QPointer<QAbstractItemView> list_;
    int lastKey_ = 0;     // the last key pressed in the open list
    int closingKey_ = 0;  // the key that closed it, until its release
    bool passingToList_ = false;
};

}  // namespace

void useWindowsDropDownKeys(QComboBox* box)
{
    if (box->property(kKeysGiven).toBool())
        return;
    box->setProperty(kKeysGiven, true);
    auto* keys = new DropDownKeys(box);
    box->installEventFilter(keys);
    box->view()->installEventFilter(keys);
    // The list's window, which takes the keys typed while the list closes when it has no
    // focused control.
    box->view()->window()->installEventFilter(keys);
}

void useWindowsDropDownKeysIn(QWidget* window)
{
    for (QComboBox* box : window->findChildren<QComboBox*>())
        useWindowsDropDownKeys(box);
}

}  // namespace velm::gui
