#include "platform/gui/list_items.h"

#include <QComboBox>
#include <QListWidget>
#include <functional>

#include "platform/gui/text.h"
#include "platform/runtime/collation.h"

namespace velm::gui {

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;
// The program text of an item whose shown text holds characters Windows-1252 lacks.
constexpr int kProgramTextRole = Qt::UserRole + 2;

std::string programTextOf(const QListWidgetItem* item)
{
    const QVariant kept = item->data(kProgramTextRole);
    return kept.isValid() ? kept.toByteArray().toStdString() : fromQt(item->text());
}

int sortedRow(int count, std::string_view shown, const std::function<std::string(int)>& textAt)
{
    int low = 0, high = count;
    while (low < high) {  // after equal texts, so equal names keep their order of insertion
        const int mid = (low + high) / 2;
        if (rt::collate(textAt(mid), shown) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

}  // namespace

int addListItem(QListWidget* list, std::string_view text, const QVariant& value, rt::TextPage tablePage)
{
    const QString shown = toQt(text, tablePage);
    int row = list->count();
    if (list->property(kSortedProperty).toBool())
        row = sortedRow(list->count(), text, [list](int i) { return programTextOf(list->item(i)); });
    auto* item = new QListWidgetItem(shown);
    item->setData(Qt::UserRole, value);
    if (shown != toQt(text))
        item->setData(kProgramTextRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    list->insertItem(row, item);
    return row;
}

int addComboItem(QComboBox* combo, std::string_view text, const QVariant& value, rt::TextPage tablePage)
{
    const QString shown = toQt(text, tablePage);
    int row = combo->count();
    if (combo->property(kSortedProperty).toBool())
        row = sortedRow(combo->count(), text, [combo](int i) { return comboItemText(combo, i); });
    combo->insertItem(row, shown, value);
    if (shown != toQt(text))
        combo->setItemData(row, QByteArray(text.data(), static_cast<qsizetype>(text.size())), kProgramTextRole);
    return row;
}

std::string comboItemText(const QComboBox* combo, int row)
{
    if (row < 0 || row >= combo->count())
        return {};
    const QVariant kept = combo->itemData(row, kProgramTextRole);
    return kept.isValid() ? kept.toByteArray().toStdString() : fromQt(combo->itemText(row));
}

int findComboItemText(const QComboBox* combo, std::string_view text)
{
    const QString wanted = toQt(text);
    for (int row = 0; row < combo->count(); ++row)
        if (toQt(comboItemText(combo, row)).compare(wanted, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

void widenToItems(QComboBox* combo)
{
    // The size hint of a box that adjusts to its contents holds the widest item's text with
    // the frame, the arrow and the style's margins.
    const auto policy = combo->sizeAdjustPolicy();
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int needed = combo->sizeHint().width();
    combo->setSizeAdjustPolicy(policy);
    if (needed > combo->width())
        combo->resize(needed, combo->height());
}

QVariant listItemValue(const QListWidget* list, int row)
{
    const QListWidgetItem* item = list->item(row);
    return item ? item->data(Qt::UserRole) : QVariant();
}

std::string listItemText(const QListWidget* list, int row)
{
    const QListWidgetItem* item = list->item(row);
    return item ? programTextOf(item) : std::string();
}

int addRecordItem(QListWidget* list, std::string_view text, const dbs::ListedRecord& record,
                  rt::TextPage tablePage)
{
    const int row = addListItem(list, text, QVariant(record.record), tablePage);
    list->item(row)->setData(kKeyRole, QByteArray(record.key.data(), static_cast<qsizetype>(record.key.size())));
    return row;
}

dbs::ListedRecord listedRecord(const QListWidget* list, int row)
{
    const QListWidgetItem* item = list ? list->item(row) : nullptr;
    if (!item)
        return {};
    const QByteArray key = item->data(kKeyRole).toByteArray();
    return {item->data(Qt::UserRole).toUInt(), std::string(key.constData(), static_cast<std::size_t>(key.size()))};
}

int chosenRow(const QListWidget* list)
{
    if (!list)
        return -1;
    // In a list of one choice the chosen item is the selected one. A click reports the new
    // selection before the current item follows it, so the selection is read, not the current
    // item: a listener of the selection hears of the item clicked.
    if (list->selectionMode() == QAbstractItemView::SingleSelection) {
        const QList<QListWidgetItem*> chosen = list->selectedItems();
        return chosen.isEmpty() ? -1 : list->row(chosen.front());
    }
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? list->row(item) : -1;
}

}  // namespace velm::gui
