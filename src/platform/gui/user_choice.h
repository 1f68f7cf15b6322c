#pragma once
// The choices a user makes in a drop-down list. A closed list selects an entry with every
// letter typed into it, as a search for the letters typed so far: typing "Bert" passes
// "Bernd" on its way to "Berta". Those passing entries are not the user's choice; the
// choice is the entry the letters found once the typing ends.

#include <functional>

class QComboBox;

namespace velm::gui {

// Calls `chosen` for every choice the user makes in `box`: at once for a click, an arrow key
// or Enter in the open list, and for letters typed into the closed box once the search has
// ended (the user pauses for the search interval or leaves the box), with the entry they
// found. A choice whose box is no longer shown by then is not reported.
void onUserChoice(QComboBox* box, std::function<void()> chosen);

// Reports now a choice made by typing whose search has not ended yet, so that an action
// taken at once (Enter on the dialog's default button) sees it checked.
void settleUserChoice(QComboBox* box);

}  // namespace velm::gui
