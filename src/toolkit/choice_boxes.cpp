/*
 * Takes the choice from a drop-down box for saving, and turns unlisted typed text into a message
 * and an empty result.
 */
#include "toolkit/choice_boxes.h"

#include "toolkit/message_boxes.h"

#include <QComboBox>

namespace velm::toolkit {

std::string unlistedChoiceText(std::string_view boxName, std::string_view typed)
{
    // The literal is split after \xF6 because a hex escape takes in every hex digit that follows,
    // here the "ff" of "ffnet".
    return "\"" + std::string(typed) + "\" im Feld \"" + std::string(boxName) +
           "\" ist kein Eintrag der Liste.\r\nBitte w\xE4hlen Sie einen Eintrag der Liste (F4 \xF6"
           "ffnet sie) oder leeren Sie das Feld.";
}

std::optional<gui::ShownChoice> savedChoice(QComboBox* box, std::string_view boxName)
{
    gui::ShownChoice choice = gui::takeShownChoice(box);
    if (choice.kind == gui::ShownChoice::Kind::Unlisted) {
        refuseAt(box, unlistedChoiceText(boxName, choice.text));
        return std::nullopt;
    }
    return choice;
}

}  // namespace velm::toolkit
