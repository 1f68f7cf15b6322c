/*
 * Fills combo boxes with pairs of shown text and hidden value and finds items by either. The value
 * is stored as the item's data in Qt's own string form and converted back when read. Searches only
 * return an index, while selectChoiceText also changes the selection.
 */
#include "persons/choice_lists.h"

#include "platform/gui/list_items.h"
#include "platform/gui/shown_choice.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "toolkit/list_controls.h"

namespace velm::persons {

void fillChoices(QComboBox* box, const std::vector<Choice>& choices)
{
    box->clear();
    for (const Choice& choice : choices)
        gui::addComboItem(box, choice.text, gui::toQt(choice.value), choice.page);
}

std::string choiceValue(const QComboBox* box, int index)
{
    // currentIndex() is -1 when nothing is selected, so selectedValue() then answers an empty
    // string, the same as for an item whose value is empty.
    if (index < 0 || index >= box->count())
        return {};
    return gui::fromQt(box->itemData(index).toString());
}

std::string selectedValue(const QComboBox* box)
{
    return choiceValue(box, box->currentIndex());
}

int findChoiceValue(const QComboBox* box, std::string_view value, bool trimmed)
{
    // FINDCOMBOITEM counts from 1 and answers 0 for no match: 1 becomes index 0, and 0 becomes -1.
    return trimmed ? toolkit::findCodeItem(box, value) : toolkit::FINDCOMBOITEM(box, value) - 1;
}

int findChoicePrefix(const QComboBox* box, std::string_view prefix)
{
    return box->findText(gui::toQt(prefix), Qt::MatchStartsWith);
}

void selectChoiceText(QComboBox* box, std::string_view text)
{
    if (const int row = gui::findComboItemText(box, text); row >= 0)
        box->setCurrentIndex(row);
    else
        gui::clearShownChoice(box);  // also a stored value the box kept
}

}  // namespace velm::persons
