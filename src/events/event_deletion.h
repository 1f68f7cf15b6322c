#pragma once
// Deleting an event with all its data (VADELETE): its exams, its results table and its
// record. Nothing is deleted unless everything can be: the event record and every exam
// are locked and the results table is held in exclusive use first, and all stays held
// until the deletion is done. The exams and then the event are marked deleted (nothing is
// packed); then the exams are walked again, and an exam another station appended after the
// first walk is marked deleted too (exams::appendNewExam says why none can come later). A
// failed write, or such an exam that stays locked, puts everything back and says so. The
// results table is removed last, once the event is gone.

#include "events/event_host.h"
#include "platform/dbserver/listed_record.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velm::events {

inline constexpr std::string_view kDeleteActiveText =
    "Sie m\xF6"
    "chte die aktive Veranstaltung l\xF6schen. Dieses ist nicht m\xF6glich";
inline constexpr std::string_view kDeleteLockedText =
    "Der Datensatz konnte nicht gesperrt werden. L\xF6schen abgebrochen.";
inline constexpr std::string_view kDeleteExamsLockedText =
    "Eine oder mehrere Abzeichenpr\xFC"
    "fungen konnten nicht gel\xF6scht werden. - L\xF6schen abgebrochen.";
inline constexpr std::string_view kDeleteFileInUseText =
    "Das L\xF6schen der Veranstaltung ist fehlgeschlagen. Die Datei isteventuell in Benutzung. Bitte "
    "versuchen Sie "
    "es sp\xE4ter noch einmal.";

inline constexpr std::string_view kDeleteExamBeingAddedText =
    "Eine Pr\xFC"
    "fung dieser Veranstaltung wird gerade an einer anderen Station angelegt. Bitte versuchen Sie es "
    "gleich noch einmal.";

inline constexpr std::string_view kDeleteFailedText = "Die Veranstaltung wurde nicht gel\xF6scht.";
// The event's record could not be put back after a later step failed.
inline constexpr std::string_view kDeletedAfterAllText =
    "Die Veranstaltung ist trotzdem als gel\xF6scht markiert.";

// The refusal while another station has the event's results table `table` open: the text
// above, the table, and what to close at which station.
std::string resultsInUseText(std::string_view table, std::string_view number);

// The refusal of an event that is active only as the data folder records it (another station
// activated it last): the text above and how to make it deletable.
std::string activeElsewhereText(std::string_view number);

enum class DeletionOutcome {
    Deleted,
    ActiveEvent,  // refused: the event is the active one; the list stays as it is
    Cancelled,    // the user said No
    Refused,      // a lock or the exclusive use was refused; nothing was deleted
    Failed,       // a write failed; the message said what is deleted (normally nothing)
    Gone,         // another station deleted the event meanwhile; the message said so
};

// Asks twice, then deletes the event of "QMSTAMM.DBF" the list entry shows, found again by its
// number (a pack may have renumbered it); an entry without a key names it by its record alone.
DeletionOutcome deleteEvent(EventHost& host, const dbs::ListedRecord& event);

}  // namespace velm::events
