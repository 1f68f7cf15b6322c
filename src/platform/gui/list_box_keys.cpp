#include "platform/gui/list_box_keys.h"

#include <QKeyEvent>
#include <QListWidget>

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

    // The row the first key chooses: Down and Home the first item, Up and End the last; -1
    // for other keys. Where the caret stands plays no part: Qt puts it on the first item as
    // the list takes the focus, so that Down from there would choose the second.
    int rowFor(int key) const
    {
        switch (key) {
        case Qt::Key_Down:
        case Qt::Key_Home: return 0;
        case Qt::Key_Up:
        case Qt::Key_End: return list_->count() - 1;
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
