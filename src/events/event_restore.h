#pragma once
// Restore of an event from an archive (DOIMPORT): VelmZip unpacks it into the backup
// folder, the unpacked set is verified, and the event, its exams and its results table
// are added to the data folder. Nothing in the data folder changes unless the whole set
// is sound: the event and exam tables, a first event record with a valid number the folder
// does not hold, an exam table that can be read, and the results table named for that
// number, which can be read, or none at all (an event never activated has none).

#include "events/event_host.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velm::events {

inline constexpr std::string_view kImportDoneText = "Import der Datensicherung erfolgreich beendet";
inline constexpr std::string_view kImportDoneCaption = "Status: OK";
// The box of a restore that succeeded; with the results table it brought (`resultsTable`, its
// file name), what the restore changed in it: an archive holds no index, so the table's header
// stops naming one (a header naming an index that is not there marks a damaged table), and the
// index is built when the event is activated. Its records are as archived.
std::string importDoneText(const std::optional<std::string>& resultsTable);
inline constexpr std::string_view kImportAbortedText = "Import der Datensicherung abgebrochen";
inline constexpr std::string_view kImportAbortedCaption = "Status: Abbruch oder Fehler";
inline constexpr std::string_view kEventPresentText =
    "Diese Veranstaltung ist bereits vorhanden. Vor dem Importieren m\xFCssen Sie diese erst l\xF6schen. "
    "ACHTUNG "
    "EVENTUELLE DATEN SIND DANN UNWIEDERBRINGLICH VERLOREN";

// The record number in "APRSTAMM.DBF" of the first exam with exactly this event and exam
// number; 0 when there is none.
std::uint32_t GETPRRECNO(const data::DataHost& host, std::string_view eventNumber,
                         std::string_view examNumber);

// Adds the unpacked set of the backup folder to the data folder; sets LIMPORTOK. Returns
// the new event's record number, 0 when nothing was added or the restore stopped part-way
// (the reason, and what was written before it, has been shown).
std::uint32_t IMPORTREADIN(EventHost& host);

// Restores the event of the archive; returns its record number, 0 when nothing was added or
// the check after it stopped before it looked at the tables (a stop box then says what was
// restored, that the tables were not checked and why: the event is not to be activated yet).
std::uint32_t DOIMPORT(EventHost& host, const std::string& archive);

}  // namespace velm::events
