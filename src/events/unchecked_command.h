#pragma once
// What a command says when the check of the tables it runs after its writes stopped before it
// looked at them (a folder Velm cannot write): what the command did, that the tables were not
// checked and why, and what the user does next. Such a command goes on as if nothing had been
// checked: no word of success, nothing that needs the check (the activation's next window,
// the question to activate a restored event).

#include <string>
#include <string_view>

namespace velm::events {

// After "Auswahl": event `number` is now the data folder's active event, while this station
// keeps working on `stays` (the check that would have taken it did not run).
std::string activationUncheckedText(std::string_view number, std::string_view stays, std::string_view reason);
// "Auswahl" of event `number` refused before anything was written, as the check that takes
// it cannot run (`reason`); this station stays on `stays` (empty: on none).
std::string activationNotBegunText(std::string_view number, std::string_view stays, std::string_view reason);
// After "Veranstaltung einlagern": `restored` whether the backup's event is now in the data folder.
std::string restoreUncheckedText(bool restored, std::string_view reason);
// After the reorganisation of the tables: `reorganised` whether it packed every table.
std::string reorganisationUncheckedText(bool reorganised, std::string_view reason);

}  // namespace velm::events
