#include "platform/gui/list_box_choice.h"

#include <QItemSelectionModel>
#include <QListWidget>
#include <QPointer>

namespace velm::gui {

namespace {

// The list's selection model, which keeps the current item on the choice. It works where Qt
// moves the current item, before anybody hears of the move: the list's own signals report only
// current items that are chosen.
class ChoiceSelection : public QItemSelectionModel {
public:
    ChoiceSelection(QListWidget* list) : QItemSelectionModel(list->model(), list), list_(list) {}

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        // A current item apart from the choice (the focus's caret, a move without choosing)
        // is not taken: the current item stays the chosen one, or none.
        if (oneChoice() && index.isValid() && command == QItemSelectionModel::NoUpdate && !isSelected(index)) {
            const QModelIndexList chosen = selectedIndexes();
            QItemSelectionModel::setCurrentIndex(chosen.isEmpty() ? QModelIndex() : chosen.front(),
                                                 QItemSelectionModel::NoUpdate);
            return;
        }
        QItemSelectionModel::setCurrentIndex(index, command);
    }

    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override
    {
        QItemSelectionModel::select(selection, command);
        if (!oneChoice())
            return;
        // The choice taken away (a click on the list's empty part, Ctrl with a click on the
        // chosen item): no item is current any more. An item chosen without being made current
        // (a click chooses after it asked for a current item apart from the choice): it is.
        const QModelIndexList chosen = selectedIndexes();
        const QModelIndex current = chosen.isEmpty() ? QModelIndex() : chosen.front();
        if (current != currentIndex())
            QItemSelectionModel::setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
    using QItemSelectionModel::select;

private:
    bool oneChoice() const { return list_ && list_->selectionMode() == QAbstractItemView::SingleSelection; }

    QPointer<QListWidget> list_;
};

}  // namespace

void keepCurrentAsChoice(QListWidget* list)
{
    // Once per list: a list placed into a form, or built as a control class, may come twice.
    if (dynamic_cast<ChoiceSelection*>(list->selectionModel()))
        return;
    QItemSelectionModel* before = list->selectionModel();
    list->setSelectionModel(new ChoiceSelection(list));
    delete before;
}

}  // namespace velm::gui
