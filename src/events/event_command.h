#pragma once
// The event command (VELMSHELLWINDOW:VASTAMM, "&Stammdaten" -> "&Veranstaltung" and tool-bar
// button 32001): shows the event list and then activates the chosen event, backs up the
// chosen event, or restores an event from an archive.

#include "events/event_host.h"
#include "platform/dbserver/listed_record.h"

namespace velm::events {

inline constexpr std::string_view kOverwriteQuestion =
    "Eine Datei dieses Namens gibt es schon. Soll diese \xFC"
    "berschrieben werden ?";
inline constexpr std::string_view kNotZipText =
    "Die Datei welche Sie ausgew\xE4hlt haben, ist keine  ZIP-Datei";
inline constexpr std::string_view kActivateRestoredText =
    "M\xF6"
    "chten Sie die eingelesene Veranstaltung sofort aktivieren ?";

void runEventCommand(EventHost& host);

// The two commands the list can end with. The event to back up is the one the list entry
// showed, found again by its number; one deleted meanwhile is said to be gone. A table the
// backup cannot be made from (backupTablesServe) is named before the archive is asked for.
void backUpEvent(EventHost& host, const dbs::ListedRecord& event);
void restoreEvent(EventHost& host);

}  // namespace velm::events
