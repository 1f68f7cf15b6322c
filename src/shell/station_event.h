#pragma once
// The event this station works on, as the main window serves it to every window. The station
// keeps the event's number (its start-up check takes it from the data folder's active-event
// record; its own "Auswahl" writes that record first). Every reader asks stationEvent(), which
// reads the event by that number from the events table as it is stored now
// (data/event_summary.h): the window's copy of the name, venue and days (ShellState) and its
// caption follow what was read, so that an edit saved under "Veranstaltung ändern" shows at
// once. Another station's "Auswahl" changes nothing here until a start-up check of this station
// takes the data folder's active event; a check that takes another event than the station
// worked on (after a restore or a reorganisation) leaves it in eventLeft, and the command says
// so (tellEventLeft).

#include "data/event_summary.h"
#include "shell/shell_state.h"

#include <string>
#include <string_view>

namespace velm::shell {

class VELMSHELLWINDOW;

// The station's copy of its event, as last read.
data::EventSummary keptEventSummary(const ShellState& state);
// Makes `event` the station's copy (and `event.number` the station's event).
void keepEventSummary(ShellState& state, const data::EventSummary& event);

// The station's event as the events table holds it now; the window's copy and, while it names
// the event, its caption follow. While the table cannot give it (another station deleted the
// event, the table cannot be read) the copy stands.
data::EventSummary stationEvent(VELMSHELLWINDOW& window);

// What the start-up check does once it has loaded the data folder's active event, `before`
// being the event the station worked on until then: when the event changed, the judges the
// station withdrew go with the old event, and unless the station has just activated the new
// event itself (or the program has just started), eventLeft names the old one.
void takeLoadedEvent(ShellState& state, const data::EventSummary& before);

// The box after a command whose start-up check moved the station into another event: which
// event the station now works on, the one it left, why, and how to go back. `command` names
// what ran the check, in the dative ("dem Einlagern", "der Reorganisation").
std::string eventLeftText(const ShellState& state, std::string_view command);
// Shows that box when the last check left an event, and forgets it.
void tellEventLeft(VELMSHELLWINDOW& window, std::string_view command);

}  // namespace velm::shell
