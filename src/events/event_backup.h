#pragma once
// Backup of one event (DOEXPORT): its record, its exams and its results table are copied
// into the backup folder "BCKData", packed by VelmZip into an archive there, and the
// archive is copied to the path the user chose.

#include "events/event_host.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace velm::events {

inline constexpr std::string_view kBackupCancelledText = "Die Datensicherung wird abgebrochen";

// Writes the backup set of the event into the backup folder: the results table copied as
// it lies under its file lock (refused while another station holds a lock in it), and
// new tables "APRSTAMM.DBF" and "QMSTAMM.DBF" with the event's exams and
// its record.
rt::Status _VACOPYBACKUPFILES(const EventHost& host, std::string_view number);

// Backs up the event with this number into the archive `target` (the path the user chose,
// CFILENAME). "Export auf Laufwerk <folder> beendet." is shown only when the archive was
// made and copied; otherwise the reason and "Die Datensicherung wird abgebrochen".
// Returns whether the archive reached the target.
bool DOEXPORT(EventHost& host, std::string_view number, const std::string& target);

// Files of a folder whose extension is `extension` ("dbf", compared without regard to
// case) are deleted.
void deleteFilesWithExtension(const std::filesystem::path& folder, std::string_view extension);

}  // namespace velm::events
