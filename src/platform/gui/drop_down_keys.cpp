#include "platform/gui/drop_down_keys.h"

#include "platform/gui/dialog_buttons.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QVariant>

namespace velm::gui {

namespace {

constexpr const char* kKeysGiven = "velmDropDownKeys";

class DropDownKeys : public QObject {
public:
    explicit DropDownKeys(QComboBox* box) : QObject(box), box_(box) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == box_->view()) {
            highlightOnOpening();
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == box_->view() && isEnter(*key))
            return enterWhileOpen();
        if (box_->isEditable())
            return false;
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
    // one: only highlighted, so that Escape leaves the box as it was. A text typed into an
    // editable box that is no entry stays the box's: nothing is highlighted over it.
    void highlightOnOpening()
    {
        if (box_->view()->currentIndex().isValid())
            return;
        if (box_->isEditable() && !box_->currentText().isEmpty())
            return;
        highlight(firstChoosableRow());
    }

    void highlight(const QModelIndex& index)
    {
        if (!index.isValid())
            return;
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
        if (box_->view()->selectionBehavior() == QAbstractItemView::SelectRows)
            flags |= QItemSelectionModel::Rows;
        box_->view()->selectionModel()->setCurrentIndex(index, flags);
    }

    // Enter in the open list chooses its highlighted entry and closes it (the box's own
    // handling, which reports the choice as the user's). With nothing highlighted it takes the
    // first entry of a drop-down list; an editable box closes its list and keeps what was
    // typed. Either way the list is closed, and the keys typed next go to the form.
    bool enterWhileOpen()
    {
        if (box_->view()->currentIndex().isValid())
            return false;
        if (!box_->isEditable()) {
            const QModelIndex first = firstChoosableRow();
            if (first.isValid()) {
                highlight(first);
                return false;
            }
        }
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
}

void useWindowsDropDownKeysIn(QWidget* window)
{
    for (QComboBox* box : window->findChildren<QComboBox*>())
        useWindowsDropDownKeys(box);
}

}  // namespace velm::gui
