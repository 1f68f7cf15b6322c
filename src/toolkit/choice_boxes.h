#pragma once
// The choice a form's save takes from a drop-down box: the entry the box shows (typed text as
// the entry it names), the stored value it kept, or nothing. Typed text that names no entry
// is refused: the message names the box and the text, and the focus goes back to the box.

#include "platform/gui/shown_choice.h"

#include <optional>
#include <string>
#include <string_view>

class QComboBox;

namespace velm::toolkit {

std::string unlistedChoiceText(std::string_view boxName, std::string_view typed);

// The box's choice, or nothing after the refusal of typed text that names no entry.
std::optional<gui::ShownChoice> savedChoice(QComboBox* box, std::string_view boxName);

}  // namespace velm::toolkit
