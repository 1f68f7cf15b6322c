#include "platform/gui/list_box_keys.h"

#include <QKeyEvent>
#include <QListWidget>

#include <algorithm>

namespace velm::gui {

namespace {

class ListBoxKeys : public QObject {
public:
    explicit ListBoxKeys(QListWidget* list) : QObject(list), list_(list) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != list_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !nothingChosen())
            return false;
        const int target = rowFor(key->key());
        if (target < 0)
            return false;
        list_->setCurrentRow(target);
        list_->scrollToItem(list_->item(target));
        return true;
    }

private:
    bool nothingChosen() const
    {
        return list_->selectionMode() == QAbstractItemView::SingleSelection && list_->count() > 0 &&
               list_->selectedItems().isEmpty();
    }

    // The row the key chooses from the caret, kept within the list; -1 for other keys.
    int rowFor(int key) const
    {
        const int last = list_->count() - 1;
        const int caret = list_->currentRow();
        switch (key) {
        case Qt::Key_Down: return caret < 0 ? 0 : std::min(caret + 1, last);
        case Qt::Key_Up: return caret < 0 ? 0 : std::max(caret - 1, 0);
        case Qt::Key_Home: return 0;
        case Qt::Key_End: return last;
        default: return -1;
        }
    }

    QListWidget* list_;
};

}  // namespace

void useWindowsListKeys(QListWidget* list)
{
    list->installEventFilter(new ListBoxKeys(list));
}

}  // namespace velm::gui
