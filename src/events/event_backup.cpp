#include "events/event_backup.h"

#include "data/prstamm.h"
#include "data/table_messages.h"
#include "data/vastamm.h"
#include "events/packer/packer.h"
#include "events/packer_job.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/os_error.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "toolkit/busy_pointer.h"
#include "toolkit/info_dialogs.h"
#include "toolkit/message_boxes.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace velm::events {
namespace {

namespace fs = std::filesystem;

// The run time's ANSI mode is off while the backup's tables are created, so that they
// are OEM tables like the event table.
class AnsiOff {
public:
    AnsiOff() : previous_(rt::settings().ansi) { rt::settings().ansi = false; }
    ~AnsiOff() { rt::settings().ansi = previous_; }
    AnsiOff(const AnsiOff&) = delete;
    AnsiOff& operator=(const AnsiOff&) = delete;

private:
    bool previous_;
};

// A table the backup reads that is known to be damaged (its repair refused at the start)
// is not backed up: an archive of it could not be restored. The message names the table,
// its damage and what the user can do about it (`advice`).
rt::Status refuseDamaged(std::string_view table, std::string_view damage, std::string_view advice)
{
    return rt::fail(
        rt::ErrorKind::Damaged,
        "Die Tabelle " + std::string(table) +
            " ist besch\xE4"
            "digt:\r\n" +
            data::damageReason(table, damage) +
            "\r\nDie Veranstaltung wird nicht gesichert, denn ein Archiv mit dieser Tabelle lie\xDF"
            "e "
            "sich nicht wieder einlagern. " +
            std::string(advice));
}

constexpr std::string_view kRepairAtNextStart =
    "Velm bietet die Reparatur beim n\xE4"
    "chsten Start an (vorher werden ihre Dateien gesichert); sichern Sie "
    "die Veranstaltung danach.";
constexpr std::string_view kRepairOnActivation =
    "Velm bietet die Reparatur an, wenn Sie die Veranstaltung aktivieren (vorher werden ihre Dateien "
    "gesichert); "
    "sichern Sie die Veranstaltung danach.";

// The advice for a table that does not even open (its header cut), which no repair mends:
// replace its files in its folder.
std::string beyondRepair(const fs::path& tableFile)
{
    return "Velm kann diese Tabelle nicht reparieren. " +
           data::unrepairableTableAdvice(rt::FileSpec(tableFile.parent_path()).shownPath());
}

// A table the backup reads that did not open, or opened marked damaged: one found damaged
// is refused with the way to its repair, or, when it does not open at all, as beyond it;
// any other with the table layer's reason. Nothing when the table serves.
rt::Status refuseUnusable(const dbs::DbServer& table, std::string_view name, std::string_view repairOffered)
{
    if (table.isOpen() && table.isDamaged())
        return refuseDamaged(name, table.damage(), repairOffered);
    if (table.isOpen())
        return {};
    if (table.statusKind() == rt::ErrorKind::Damaged)
        return refuseDamaged(name, table.STATUS(), beyondRepair(table.filePath()));
    return rt::fail(table.statusKind(), data::tableErrorText(name, table));
}

rt::Status copyEventRecords(dbs::DbServer& source, const fs::path& target, std::string_view number,
                            std::string_view table)
{
    if (auto unusable = refuseUnusable(source, table, kRepairAtNextStart); !unusable)
        return unusable;
    source.SETORDER(0);
    const std::string condition = "VANUM == \"" + std::string(number) + "\"";
    bool copied = false;
    {
        AnsiOff ansiOff;
        copied = source.COPYDB(target, condition);
    }
    if (!copied)
        return rt::fail(source.statusKind(), data::tableErrorText(table, source));
    return {};
}

// How long the backup waits for other stations to finish a write to the results table.
constexpr auto kResultsLockWait = std::chrono::seconds(3);
constexpr auto kResultsLockRetry = std::chrono::milliseconds(100);

// Copies the results table as it lies, under its file lock: no station writes to it while
// the copy is made (every write and append takes a record lock, which the file lock keeps
// out), so the copy is never torn by a write that overlaps it. While another station holds
// a lock in the table longer than a short wait, the backup is refused with a message. A
// table known to be damaged, or one of no bytes, is refused with the way to its repair: the
// start-up check offers it for the active event's table (and makes one of no bytes anew);
// the activation of another event offers it for a table that opens, and refuses the event
// when its table does not open.
rt::Status copyResultsTable(const fs::path& results, const fs::path& target, bool activeEvent)
{
    const std::string name = target.filename().string();
    if (dbs::isEmptyFile(results))
        return refuseDamaged(name, "die Datei ist leer (0 Byte)",
                             activeEvent ? std::string(kRepairAtNextStart) : beyondRepair(results));
    dbs::DbServer table(dbs::OpenSpec{results});
    if (auto unusable = refuseUnusable(table, name, activeEvent ? kRepairAtNextStart : kRepairOnActivation);
        !unusable)
        return unusable;
    const auto giveUp = std::chrono::steady_clock::now() + kResultsLockWait;
    while (!table.FLOCK()) {
        if (std::chrono::steady_clock::now() >= giveUp)
            return rt::fail(rt::ErrorKind::Locked, data::tableErrorText(name, rt::ErrorKind::Locked) +
                                                       "\r\nBitte wiederholen Sie die Datensicherung, "
                                                       "wenn dort nicht mehr gespeichert wird.");
        std::this_thread::sleep_for(kResultsLockRetry);
    }
    (void)rt::removeFile(target);  // a copy left by a backup that was cut off
    const rt::Status copied = rt::copyFileChecked(results, target);
    (void)table.UNLOCK();  // nothing was written under the lock
    if (!copied)
        return rt::failAs(copied.failure(), name + ": " + rt::reasonOrMessage(copied.failure()));
    return {};
}

bool sameFile(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    return fs::equivalent(a, b, error) || fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
}

// Copies the archive to the target under a temporary name, reads that copy back entry by
// entry against the backup set, and only then gives it the target's name (and the bits of
// an archive it replaces). A copy that fails the read-back is removed.
rt::Status copyToTarget(const fs::path& archive, const fs::path& target, const fs::path& backupSet)
{
    std::error_code error;
    if (!fs::is_regular_file(archive, error))
        return rt::fail(rt::ErrorKind::NotFound,
                        "Das Archiv " + rt::FileSpec(archive).shownPath() + " wurde nicht erstellt.");
    if (sameFile(archive, target))
        return {};
    if (auto writable = archiveTargetWritable(target); !writable)
        return writable;
    const fs::path temporary = fs::path(target.string() + ".part");
    const auto refused = [&](const std::string& reason) {
        (void)rt::removeFile(temporary);
        return rt::fail(rt::ErrorKind::IO, "Das Archiv kann nicht nach " + rt::FileSpec(target).shownPath() +
                                               " kopiert werden: " + reason);
    };
    (void)rt::removeFile(temporary);
    if (auto copied = rt::copyFileChecked(archive, temporary); !copied)
        return refused(rt::reasonOrMessage(copied.failure()));
    if (const packer::Failure unsound = packer::verifyArchive(temporary, backupSet); !unsound.empty())
        return refused("Die Pr\xFC" "fung der Kopie ergab: " + unsound);
    if (auto kept = rt::adoptPermissions(temporary, target); !kept)
        return refused(rt::reasonOrMessage(kept.failure()));
    if (auto moved = rt::renameFile(temporary, target); !moved)
        return refused(rt::reasonOrMessage(moved.failure()));
    return {};
}

// What a backup puts into the backup folder (the copies of its tables and the archive)
// goes when the backup ends, whatever its outcome; an archive that is itself the file the
// user chose stays.
class BackupStaging {
public:
    BackupStaging(fs::path folder, std::string_view number, fs::path archive)
        : files_{folder / (std::string(number) + "APR.dbf"), folder / "APRSTAMM.DBF", folder / "QMSTAMM.DBF",
                 std::move(archive)}
    {}
    ~BackupStaging()
    {
        std::error_code ignored;
        for (const fs::path& file : files_)
            if (kept_.empty() || !sameFile(file, kept_))
                fs::remove(file, ignored);
    }
    BackupStaging(const BackupStaging&) = delete;
    BackupStaging& operator=(const BackupStaging&) = delete;

    void keep(const fs::path& file) { kept_ = file; }

private:
    std::vector<fs::path> files_;
    fs::path kept_;
};

}  // namespace

rt::Status archiveTargetWritable(const fs::path& target)
{
    if (auto writable = rt::probeFileWritable(target); !writable)
        return rt::failAs(writable.failure(), "Das Archiv " + rt::FileSpec(target).shownPath() +
                                                  " kann nicht \xFC"
                                                  "berschrieben werden: " +
                                                  rt::reasonOrMessage(writable.failure()) + ".");
    return {};
}

void deleteFilesWithExtension(const fs::path& folder, std::string_view extension)
{
    std::error_code error;
    const std::string wanted = "." + rt::Upper(extension);
    std::vector<fs::path> doomed;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && rt::Upper(entry.path().extension().string()) == wanted)
            doomed.push_back(entry.path());
    }
    for (const fs::path& file : doomed)
        fs::remove(file, error);
}

rt::Status _VACOPYBACKUPFILES(const EventHost& host, std::string_view number)
{
    auto checked = data::checkedEventNumber(number);
    if (!checked)
        return checked.failure();
    const fs::path backup = host.backupFolder();
    const std::string resultsName = *checked + "APR.dbf";
    const bool activeEvent = *checked == host.dataHost().CVANUMMER();
    if (auto results = rt::findExisting(host.dataHost().CDATAPATH() / resultsName))
        if (auto copied = copyResultsTable(*results, backup / resultsName, activeEvent); !copied)
            return copied;
    // The exams and the event are only read: tables that can only be read serve.
    data::PRSTAMM exams(host.dataHost(), data::OpenArgs::forReading());
    if (auto copied = copyEventRecords(exams, backup / "APRSTAMM.DBF", *checked, "APRSTAMM.DBF"); !copied)
        return copied;
    exams.CLOSE();
    data::VASTAMM events(host.dataHost(), data::OpenArgs::forReading());
    if (auto copied = copyEventRecords(events, backup / "QMSTAMM.DBF", *checked, "QMSTAMM.DBF"); !copied)
        return copied;
    events.CLOSE();
    return {};
}

bool DOEXPORT(EventHost& host, std::string_view number, const std::string& target)
{
    QWidget* window = host.ownerWindow();
    const fs::path targetPath = rt::toNativePath(target);
    if (auto writable = archiveTargetWritable(targetPath); !writable) {
        toolkit::STOPBOX(writable.error());
        toolkit::INFOBOX(kBackupCancelledText);
        return false;
    }
    host.setCommandsHeld(true);
    toolkit::INFODIALOG progress(window);
    progress.SETDATA("Aktion", "kopiere...", "", "");
    progress.showModeless();
    toolkit::SETHOURGLASS(window);
    const fs::path backup = host.backupFolder();
    deleteFilesWithExtension(backup, "zip");
    deleteFilesWithExtension(backup, "dbf");
    const std::string caption = host.caption();
    const std::string trimmedNumber = rt::AllTrim(number);
    const fs::path archive = backup / (trimmedNumber + ".zip");

    std::string failure;
    bool done = false;
    BackupStaging staging(backup, trimmedNumber, archive);
    if (auto copied = _VACOPYBACKUPFILES(host, number); !copied) {
        failure = copied.error();
    } else {
        progress.UPDATEDATA("Packe...", "");
        const PackerJob job = runPackerJob(host.programFolder(), "zip.out", archive, progress, "Packe...");
        if (job.end == PackerJob::End::CommandFileFailed) {
            progress.ENDDIALOG(0);
            toolkit::STOPBOXTEXT(job.reason, "");
            toolkit::SETARROW(window);
            host.setCommandsHeld(false);
            return false;
        }
        if (job.end != PackerJob::End::Finished) {
            failure = job.end == PackerJob::End::Cancelled ? std::string("Abbruch") : job.reason;
            std::error_code ignored;
            fs::remove(fs::path(archive.string() + ".part"), ignored);
        }
    }
    if (!progress.LCLOSE)
        progress.ENDDIALOG(0);

    if (failure.empty()) {
        toolkit::SETHOURGLASS(window);
        host.setCaption("Kopiere " + target + "...");
        if (auto copied = copyToTarget(archive, targetPath, backup); !copied) {
            failure = copied.error();
        } else {
            done = true;
            staging.keep(targetPath);
        }
    }
    toolkit::SETARROW(window);
    if (done) {
        const rt::FileSpec chosen(target);
        toolkit::INFOBOX("Export auf Laufwerk " + chosen.drive() + chosen.path() + " beendet.");
    } else {
        toolkit::STOPBOX(failure);
        toolkit::INFOBOX(kBackupCancelledText);
    }
    host.setCaption(caption);
    host.setCommandsHeld(false);
    return done;
}

}  // namespace velm::events
