#pragma once
// Backup of one event (DOEXPORT): its record, its exams and its results table are copied
// into the backup folder "BCKData", packed by VelmZip into an archive there, and the
// archive is copied to the path the user chose.

#include "data/lock_retry.h"
#include "events/event_host.h"
#include "platform/runtime/held_text.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace velm::events {

inline constexpr std::string_view kBackupCancelledText = "Die Datensicherung wird abgebrochen";

// A refused backup: one stop box with the reason and what the user can do, under the caption
// "Die Datensicherung wird abgebrochen". `held`: the texts the reason quotes from tables.
void refuseBackup(std::string_view reason, const rt::HeldTexts& held = {});

// Whether the event can be backed up from its tables as they lie, asked before anything
// else: the results table (when the event has one), the exams and the events, each opened for
// reading (one that can only be read serves) and given the one look for damage every check
// takes. A table whose records are damaged, of no bytes or that does not open is refused with
// what is wrong and what the user can do about it; an index out of step with whole records is
// no reason to refuse. Changes nothing.
rt::Status backupTablesServe(const EventHost& host, std::string_view number);

// Writes the backup set of the event into the backup folder: the results table copied as
// it lies under a reader's lock that keeps every writer out (while another station holds a
// lock in it, waited for a short while, which `wait` shows, then refused), and new tables
// "APRSTAMM.DBF" and "QMSTAMM.DBF" with the event's exams and its record. Its tables are
// looked at as backupTablesServe does. The result is what the closing message adds: for
// each table whose index alone is out of step with its whole records (backed up, since an
// archive holds no index), what is wrong and that the restore builds the index anew; empty
// when every table is sound.
rt::Result<std::string> _VACOPYBACKUPFILES(const EventHost& host, std::string_view number,
                                           const data::LockWait& wait = {});

// Whether an archive that lies at `target` already may be written over: the system is
// asked whether it lets the file be opened for writing (a write-protected archive is
// refused, naming it and the reason). Nothing there is no reason to refuse.
rt::Status archiveTargetWritable(const std::filesystem::path& target);

// Whether the archive may be saved at `target`: not in the backup folder "BCKData" or below
// it, the working folder of backup and restore, where an office's archive would sit among
// their working files (refused naming the folder, the reason and what to choose instead).
rt::Status archiveTargetAllowed(const std::filesystem::path& target, const std::filesystem::path& backupFolder);

// Whether the backup folder is free for the archive the packer writes there (`archive`, the
// event number + ".zip"): a file of that name is not the backup's own (it removes its
// archive when it ends), but one an office or an earlier version put there, and it is not
// replaced; the refusal names it and says to move it.
rt::Status backupFolderFree(const std::filesystem::path& archive);
// Whether the backup folder (the working folder of the backup and the restore) takes new
// files; a refusal names the folder, the reason and the way on. A folder not there yet
// passes: the backup makes it.
rt::Status backupFolderWritable(const std::filesystem::path& folder);

// Backs up the event with this number into the archive `target` (the path the user chose,
// CFILENAME). A table known to be damaged is not backed up; the archive at the target is
// read back entry by entry against the backup set before it takes the target's name.
// "Export auf Laufwerk <folder> beendet." is shown only when the archive was made, copied
// and read back; otherwise the reason and "Die Datensicherung wird abgebrochen".
// Returns whether the archive reached the target.
bool DOEXPORT(EventHost& host, std::string_view number, const std::string& target);

// Files of a folder whose extension is `extension` ("dbf", compared without regard to
// case) are deleted.
void deleteFilesWithExtension(const std::filesystem::path& folder, std::string_view extension);

}  // namespace velm::events
