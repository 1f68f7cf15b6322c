#pragma once
// Items of list and combo boxes as the program uses them: a display text (Windows-1252)
// and a value. A sorted box keeps its items in the order of their texts as a German reader
// expects it (rt::collate: without regard to case, umlauts with their base letters), as a
// Windows sorted list box does, and every item keeps its value wherever the sort puts it.

#include "platform/dbserver/listed_record.h"
#include "platform/runtime/text_page.h"

#include <QVariant>
#include <string>
#include <string_view>

class QComboBox;
class QListWidget;

namespace velm::gui {

inline constexpr const char* kSortedProperty = "velmSorted";

// Adds an item; returns its row (0-based) after sorting. A text read from a table is shown
// with the characters the table holds (`tablePage`, gui::toQt); the item keeps the program
// text, by which the box sorts and which listItemText gives.
int addListItem(QListWidget* list, std::string_view text, const QVariant& value = {},
                rt::TextPage tablePage = rt::CodePage::Windows1252);
int addComboItem(QComboBox* combo, std::string_view text, const QVariant& value = {},
                 rt::TextPage tablePage = rt::CodePage::Windows1252);
// The program text of a combo box's item at `row` (empty for no such row): an item read from
// a table keeps it beside the letters it shows, so that what the box gives back is the
// table's text byte for byte.
std::string comboItemText(const QComboBox* combo, int row);
// The row of the first item whose program text is `text`, letter case aside; -1 when none is.
int findComboItemText(const QComboBox* combo, std::string_view text);

// Widens a combo box to the right, where needed, so that its widest item shows uncut in
// its own font; a box wide enough keeps its width.
void widenToItems(QComboBox* combo);

QVariant listItemValue(const QListWidget* list, int row);
std::string listItemText(const QListWidget* list, int row);

// An item that shows a record: its value is the record's number, and it keeps the record's key
// beside it, by which a command finds the record again (platform/dbserver/listed_record.h).
int addRecordItem(QListWidget* list, std::string_view text, const dbs::ListedRecord& record,
                  rt::TextPage tablePage = rt::CodePage::Windows1252);
// The record the item at `row` shows; an empty one for no such row.
dbs::ListedRecord listedRecord(const QListWidget* list, int row);
// The row the user has chosen, -1 when none is chosen: a list box's current item is its
// chosen one (see list_box_choice.h).
int chosenRow(const QListWidget* list);

}  // namespace velm::gui
