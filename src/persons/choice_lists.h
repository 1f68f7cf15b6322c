#pragma once
// The combo boxes of the person dialogs hold choices: a text shown and a value kept, both
// Windows-1252; a text read from a table shows the letters the table holds. A box is filled
// from a list, which replaces its items (a sorted box keeps them in the order of their
// texts); item numbers here are 0-based, -1 for none.

#include "platform/runtime/text_page.h"

#include <QComboBox>
#include <string>
#include <string_view>
#include <vector>

namespace velm::persons {

struct Choice {
    std::string text;
    std::string value;
    rt::TextPage page = rt::CodePage::Windows1252;  // of the table the text was read from
};

void fillChoices(QComboBox* box, const std::vector<Choice>& choices);

std::string choiceValue(const QComboBox* box, int index);
std::string selectedValue(const QComboBox* box);

// The first item whose value equals the given one exactly (FINDCOMBOITEM), or (with
// `trimmed`) once blanks at both ends are removed from both; -1 when none does or the
// value is blank.
int findChoiceValue(const QComboBox* box, std::string_view value, bool trimmed = false);
// The first item whose text begins with the given text, without regard to case.
int findChoicePrefix(const QComboBox* box, std::string_view prefix);
// Selects the item whose text is the given one, without regard to case, or no item (and no
// kept value).
void selectChoiceText(QComboBox* box, std::string_view text);

}  // namespace velm::persons
