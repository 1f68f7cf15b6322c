#pragma once
// Items of list and combo boxes as the program uses them: a display text (Windows-1252)
// and a value. A sorted box keeps its items in the order of their texts as a German reader
// expects it (rt::collate: without regard to case, umlauts with their base letters), as a
// Windows sorted list box does, and every item keeps its value wherever the sort puts it.

#include <QVariant>
#include <string>
#include <string_view>

class QComboBox;
class QListWidget;

namespace velm::gui {

inline constexpr const char* kSortedProperty = "velmSorted";

// Adds an item; returns its row (0-based) after sorting.
int addListItem(QListWidget* list, std::string_view text, const QVariant& value = {});
int addComboItem(QComboBox* combo, std::string_view text, const QVariant& value = {});

// Widens a combo box to the right, where needed, so that its widest item shows uncut in
// its own font; a box wide enough keeps its width.
void widenToItems(QComboBox* combo);

QVariant listItemValue(const QListWidget* list, int row);
std::string listItemText(const QListWidget* list, int row);

}  // namespace velm::gui
