#include "persons/choice_lists.h"

#include "platform/gui/list_items.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "toolkit/list_controls.h"

namespace velm::persons {

void fillChoices(QComboBox* box, const std::vector<Choice>& choices)
{
    box->clear();
    for (const Choice& choice : choices)
        gui::addComboItem(box, choice.text, gui::toQt(choice.value));
}

std::string choiceValue(const QComboBox* box, int index)
{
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
    if (!trimmed)
        return toolkit::FINDCOMBOITEM(box, value) - 1;
    const std::string wanted = trimmed ? rt::AllTrim(value) : std::string(value);
    if (wanted.empty())
        return -1;
    for (int i = 0; i < box->count(); ++i) {
        const std::string held = choiceValue(box, i);
        if ((trimmed ? rt::AllTrim(held) : held) == wanted)
            return i;
    }
    return -1;
}

int findChoicePrefix(const QComboBox* box, std::string_view prefix)
{
    return box->findText(gui::toQt(prefix), Qt::MatchStartsWith);
}

void selectChoiceText(QComboBox* box, std::string_view text)
{
    box->setCurrentIndex(box->findText(gui::toQt(text), Qt::MatchFixedString));
}

}  // namespace velm::persons
