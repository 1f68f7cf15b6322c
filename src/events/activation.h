#pragma once
// Activation of an event (SETVA): its record of "QMSTAMM.DBF" is copied into record 1 of
// "QMSTAMMLOC.DBF", and the start-up check loads it into the main window.

#include "events/event_host.h"
#include "platform/dbserver/listed_record.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velm::events {

// Makes the event at `record` of "QMSTAMM.DBF" the active event. The active record is
// written only under its lock: when another station holds it, the record-in-use box is
// shown and nothing changes (ErrorKind::Locked). The course leader's web address, WEB in
// the event table, is copied into LWEB of the active record, where the report file reads
// it. A record number that names no event changes nothing (ErrorKind::NotFound). An event
// whose results table cannot be opened or created is not made active: a stop box says why
// and the active event stays as it was. Any other refused open or write is shown too. When
// the check after the write stops before it looks at the tables, a stop box says that the
// event is active in the data folder while this station works on its event until a check has
// run, and why; the activation then fails (kind Other) so that nothing goes on with the event.
rt::Status SETVA(EventHost& host, std::uint32_t record);
// The same for the event a list entry shows, found again by its number (a pack may have
// renumbered it); one another station deleted meanwhile is said to be gone (NotFound).
rt::Status SETVA(EventHost& host, const dbs::ListedRecord& event);

// The way on below the refusal of an activation: the event stays in the list, so once the
// cause is mended it is activated with "Auswahl" of the event list.
inline constexpr std::string_view kActivationRightsWayOn =
    "Lassen Sie sich von Ihrem Systembetreuer Schreibrechte f\xFCr den Datenordner geben und aktivieren Sie die "
    "Veranstaltung dann in der \x84Veranstaltungsauswahl\x93 mit \x84" "Auswahl\x93.";
inline constexpr std::string_view kActivationCauseWayOn =
    "Beheben Sie die genannte Ursache und aktivieren Sie die Veranstaltung dann in der "
    "\x84Veranstaltungsauswahl\x93 mit \x84" "Auswahl\x93.";
// The way on for the refusal `cause` of the results table: write rights for a refused right.
std::string_view activationWayOn(const rt::Error& cause);

// The refusal of an activation whose results table cannot be kept; `reason` names the table,
// `wayOn` what the user does next.
std::string activationRefusedText(std::string_view number, std::string_view reason, std::string_view wayOn);

}  // namespace velm::events
