#include "events/event_backup.h"

#include "data/event_summary.h"
#include "data/lock_retry.h"
#include "data/prstamm.h"
#include "data/table_damage.h"
#include "data/table_messages.h"
#include "data/vastamm.h"
#include "events/packer/packer.h"
#include "events/packer_job.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/event_pump.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/os_error.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "toolkit/busy_pointer.h"
#include "toolkit/info_dialogs.h"
#include "toolkit/message_boxes.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <system_error>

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

// Where the repair of a damaged table the backup reads is offered, once its repair was
// declined: at Velm's next start for the data folder's tables and the results of the event the
// data folder names as active, at the activation for another event's results table that opens
// (the event this station works on included, when another station has activated another one
// since: data::repairOffer says so).
using data::RepairOffer;

RepairOffer repairAtNextStart()
{
    return {std::string(data::kRepairAtNextStartText), true};
}

RepairOffer repairOnActivation()
{
    return {
        "Velm bietet die Reparatur an, wenn Sie die Veranstaltung aktivieren (vorher werden ihre Dateien "
        "gesichert).",
        false};
}

// The advice for a table that does not even open (its header cut), which no repair mends:
// replace its files in its folder.
std::string beyondRepair(const fs::path& tableFile)
{
    return "Velm kann diese Tabelle nicht reparieren. " +
           data::unrepairableTableAdvice(rt::FileSpec(tableFile.parent_path()).shownPath());
}

// What the user can do about a table that does not open for another reason than its damage:
// one the system does not let Velm read gets read access, one another station uses alone
// is backed up once that station lets it go.
std::string unopenedAdvice(const dbs::DbServer& table)
{
    const std::string folder = rt::FileSpec(table.filePath().parent_path()).shownPath();
    switch (table.statusKind()) {
    case rt::ErrorKind::ReadOnly:
        return " Lassen Sie die Berechtigungen der Datei im Ordner " + folder +
               " so setzen, dass Velm sie lesen darf (an jedem Arbeitsplatz); sichern Sie die Veranstaltung "
               "danach.";
    case rt::ErrorKind::InUse:
    case rt::ErrorKind::Locked:
        return " Sichern Sie die Veranstaltung, wenn die Tabelle dort nicht mehr benutzt wird.";
    default: return {};
    }
}

// What the backup says of a table whose records are whole but whose index is out of step
// with them: the archive holds the records and no index, so the restored copy gets its index
// anew from the check that its activation runs; here the index waits for its repair where it
// is offered.
std::string indexOutOfStepNote(std::string_view name, const data::TableDamage& damage, const RepairOffer& repair)
{
    return "Der Index der Tabelle " + std::string(name) + " passt nicht zu ihren Datens\xE4tzen:\r\n" +
           damage.reason +
           "\r\nDie Datens\xE4tze sind vollst\xE4ndig gesichert; ein Archiv enth\xE4lt keinen Index, nach dem "
           "Einlagern baut Velm ihn neu auf, wenn die Veranstaltung aktiviert wird. Den Index hier repariert "
           "Velm nur mit Ihrer Zustimmung: " +
           repair.where;
}

// A table the backup reads, as it opened (for reading: one that can only be read serves),
// given the one look for damage every check takes. Damage in its records (the count, the
// layout, records that cannot be read) refuses the backup, naming what is wrong and where
// its repair is offered (one too damaged to open as beyond repair), since an archive of it
// could not be restored or would keep its damage; one that does not open for another reason
// is named with the reason and what to do about it. An index out of step with whole records
// does not: the archive holds no index, and the result is the note the backup gives at its
// end. Empty when the table is sound.
rt::Result<std::string> refuseUnusable(dbs::DbServer& table, std::string_view name, const RepairOffer& repair)
{
    const auto damage = data::findDamage(table, name);
    if (!damage)
        return rt::fail(damage.failure().kind, data::tableErrorText(name, damage.failure()));
    if (const std::optional<data::TableDamage>& found = *damage) {
        if (found->finding == dbs::TableFinding::IndexOutOfStep && found->opens)
            return indexOutOfStepNote(name, *found, repair);
        const bool repairable = found->opens || (found->emptyFile && repair.renewsEmpty);
        return rt::fail(
            rt::ErrorKind::Damaged,
            data::damagedTableText(name, *found,
                                   "Die Veranstaltung wird nicht gesichert, denn ein Archiv mit dieser Tabelle "
                                   "lie\xDF" "e sich nicht wieder einlagern. " +
                                       (repairable ? repair.where + " Sichern Sie die Veranstaltung danach."
                                                   : beyondRepair(table.filePath()))));
    }
    if (table.isOpen())
        return std::string();
    return rt::fail(table.statusKind(), data::tableErrorText(name, table) +
                                            "\r\nDie Veranstaltung wird nicht gesichert." +
                                            unopenedAdvice(table));
}

// The notes of the tables a backup read, one paragraph each.
void addNote(std::string& notes, const std::string& note)
{
    if (note.empty())
        return;
    notes += (notes.empty() ? "" : "\r\n\r\n") + note;
}

rt::Result<std::string> copyEventRecords(dbs::DbServer& source, const fs::path& target, std::string_view number,
                                         std::string_view table)
{
    auto note = refuseUnusable(source, table, repairAtNextStart());
    if (!note)
        return note.failure();
    source.SETORDER(0);
    const std::string condition = "VANUM == \"" + std::string(number) + "\"";
    bool copied = false;
    {
        AnsiOff ansiOff;
        copied = source.COPYDB(target, condition);
    }
    if (!copied)
        return rt::fail(source.statusKind(), data::tableErrorText(table, source));
    return *note;
}

// The event's results table, open for reading (the backup only reads it, so one that can
// only be read serves) and looked at as every table the backup reads. The start-up check
// offers the repair of the active event's table (and makes one of no bytes anew); the
// activation of another event offers it for a table that opens, and refuses the event when
// its table does not open.
struct OpenedResults {
    std::unique_ptr<dbs::DbServer> table;
    std::string note;
};

// Where the repair of the results table `results` of event `number` is offered: the start-up
// check and "Auswahl" (data::repairOffer) know the event this station works on and the one the
// data folder names as active; any other event's table waits for its activation.
RepairOffer resultsRepair(const EventHost& host, const fs::path& results, std::string_view number)
{
    if (number == host.dataHost().CVANUMMER() ||
        number == data::dataFolderActiveEvent(host.dataHost().CDATAPATH()))
        return data::repairOffer(results);
    return repairOnActivation();
}

rt::Result<OpenedResults> openResultsTable(const fs::path& results, std::string_view name,
                                           const RepairOffer& repair)
{
    OpenedResults opened{std::make_unique<dbs::DbServer>(dbs::OpenSpec{.file = results, .readOnly = true}), {}};
    auto note = refuseUnusable(*opened.table, name, repair);
    if (!note)
        return note.failure();
    opened.note = std::move(*note);
    return opened;
}

// What the user can do when the packer failed, or the archive did not reach its target.
constexpr std::string_view kPackerAdvice =
    "\r\nWiederholen Sie die Datensicherung; scheitert sie wieder, pr\xFC"
    "fen Sie, ob VelmZip im Programmordner liegt und Platz im Ordner BCKData ist.";
constexpr std::string_view kTargetAdvice =
    "\r\nPr\xFC" "fen Sie, ob das Ziel erreichbar und beschreibbar ist und genug Platz bietet, und wiederholen "
    "Sie die Datensicherung.";

// How long the backup waits for another station to let go of its lock in the results table.
constexpr auto kResultsLockWait = std::chrono::seconds(3);

// What the user can do while another station holds a lock in the results table: such a lock
// stands while a participant is open in the "Teilnehmerdaten" there, or for the moment of a
// save.
constexpr std::string_view kResultsLockedAdvice =
    "\r\nAn einem anderen Arbeitsplatz ist ein Teilnehmer dieser Veranstaltung in den "
    "\x84Teilnehmerdaten\x93 ge\xF6"
    "ffnet, oder es werden gerade Noten gespeichert. Schlie\xDF"
    "en Sie dort "
    "die \x84Teilnehmerdaten\x93 und wiederholen Sie die Datensicherung.";

// Copies the results table as it lies, under a reader's lock that keeps every writer out
// (dbs::DbServer::lockOutWriters: every write and append takes a record lock, which it
// refuses), so the copy is never torn by a write that overlaps it; the lock needs no write
// access, so a table that can only be read is backed up too. While another station holds a
// lock in the table, the backup waits a short while (showing so through `wait`), and is
// then refused with a message.
rt::Result<std::string> copyResultsTable(const fs::path& results, const fs::path& target,
                                         const RepairOffer& repair, const data::LockWait& wait)
{
    const std::string name = target.filename().string();
    auto opened = openResultsTable(results, name, repair);
    if (!opened)
        return opened.failure();
    dbs::DbServer& table = *opened->table;
    if (!data::retryLock([&table] { return table.lockOutWriters(); }, kResultsLockWait, name, wait))
        return rt::fail(rt::ErrorKind::Locked, data::tableErrorText(name, rt::ErrorKind::Locked) +
                                                   std::string(kResultsLockedAdvice));
    (void)rt::removeFile(target);  // a copy left by a backup that was cut off
    const rt::Status copied = rt::copyFileChecked(results, target);
    (void)table.UNLOCK();  // nothing was written under the lock
    if (!copied)
        return rt::failAs(copied.failure(), name + ": " + rt::reasonOrMessage(copied.failure()));
    return std::move(opened->note);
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
    if (auto moved = rt::replaceWith(temporary, target); !moved)
        return refused(rt::reasonOrMessage(moved.failure()));
    return {};
}

// The results table keeps in the backup set, and so in the archive, the name it has in the
// data folder ("S000000001APR.DBF"); a restore takes either spelling, as archives of
// earlier versions name it "S000000001APR.dbf".
std::string resultsTableName(std::string_view number)
{
    return std::string(number) + "APR.DBF";
}

// The backup's working files in the backup folder: the tables of a backup set (its own, or
// those a restore unpacked there) and the temporary name of this event's archive. Any other
// file there (an archive an office put there by hand) is none of them.
bool isBackupWorkFile(const fs::path& file, const fs::path& archive)
{
    return packer::isAllowedEntryName(file.filename().string()) ||
           rt::Upper(file.filename().string()) == rt::Upper(archive.filename().string()) + ".PART";
}

// The backup's working files in the backup folder go before the backup starts (what a
// backup or restore cut off left there) and when it ends, whatever its outcome, with the
// archive this backup packed there; nothing else in the folder is touched.
class BackupStaging {
public:
    BackupStaging(fs::path folder, fs::path archive) : folder_(std::move(folder)), archive_(std::move(archive))
    {
        clear();
    }
    ~BackupStaging()
    {
        clear();
        std::error_code ignored;
        fs::remove(archive_, ignored);
    }
    BackupStaging(const BackupStaging&) = delete;
    BackupStaging& operator=(const BackupStaging&) = delete;

private:
    void clear() const
    {
        std::error_code error;
        std::vector<fs::path> doomed;
        for (const auto& entry : fs::directory_iterator(folder_, error))
            if (entry.is_regular_file() && isBackupWorkFile(entry.path(), archive_))
                doomed.push_back(entry.path());
        for (const fs::path& file : doomed)
            fs::remove(file, error);
    }

    fs::path folder_;
    fs::path archive_;
};

// Whether `path` lies in `folder` or in a folder below it.
bool liesIn(const fs::path& path, const fs::path& folder)
{
    std::error_code error;
    const fs::path inside = fs::weakly_canonical(path, error);
    const fs::path base = fs::weakly_canonical(folder, error);
    const auto [mismatch, unused] = std::mismatch(base.begin(), base.end(), inside.begin(), inside.end());
    return mismatch == base.end();
}

}  // namespace

rt::Status archiveTargetWritable(const fs::path& target)
{
    if (auto writable = rt::mayReplace(target); !writable)
        return rt::failAs(writable.failure(), "Das Archiv " + rt::FileSpec(target).shownPath() +
                                                  " kann nicht \xFC"
                                                  "berschrieben werden: " +
                                                  rt::reasonOrMessage(writable.failure()) +
                                                  ". W\xE4hlen Sie einen anderen Namen oder Ort.");
    return {};
}

void refuseBackup(std::string_view reason, const rt::HeldTexts& held)
{
    toolkit::STOPBOX(reason, kBackupCancelledText, held);
}

rt::Status archiveTargetAllowed(const fs::path& target, const fs::path& backupFolder)
{
    if (!liesIn(target.parent_path(), backupFolder))
        return {};
    return rt::fail(rt::ErrorKind::Invalid,
                    "Das Archiv kann nicht im Ordner " + rt::FileSpec(backupFolder).shownPath() +
                        " gespeichert werden: Er ist der Arbeitsordner der Datensicherung und der "
                        "Wiederherstellung. W\xE4hlen Sie einen anderen Ordner, zum Beispiel einen USB-Stick.");
}

rt::Status backupFolderWritable(const fs::path& folder)
{
    // A folder not there yet is made by the backup, as the start makes it.
    if (!rt::findExisting(folder))
        return {};
    auto writable = rt::probeWritable(folder);
    if (writable)
        return {};
    return rt::failAs(writable.failure(),
                      "In den Ordner " + rt::FileSpec(folder).shownPath() + " kann nicht geschrieben werden: " +
                          rt::reasonText(writable.failure()) +
                          ". Die Datensicherung und das Zur\xFC"
                          "ckspielen einer Datensicherung brauchen ihn als Arbeitsordner. Lassen Sie sich von "
                          "Ihrem Systembetreuer Schreibrechte f\xFCr den Ordner geben und w\xE4hlen Sie den "
                          "Befehl dann noch einmal.");
}

rt::Status backupFolderFree(const fs::path& archive)
{
    if (auto writable = backupFolderWritable(archive.parent_path()); !writable)
        return writable;
    const auto existing = rt::findExisting(archive);
    if (!existing)
        return {};
    return rt::fail(rt::ErrorKind::InUse,
                    "Im Ordner " + rt::FileSpec(existing->parent_path()).shownPath() + " liegt das Archiv " +
                        existing->filename().string() +
                        ". Die Datensicherung packt ihr Archiv unter diesem Namen dort und w\xFC"
                        "rde es ersetzen. Verschieben Sie es in einen anderen Ordner und wiederholen Sie die "
                        "Datensicherung.");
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

rt::Status backupTablesServe(const EventHost& host, std::string_view number)
{
    auto checked = data::checkedEventNumber(number);
    if (!checked)
        return checked.failure();
    const std::string resultsName = resultsTableName(*checked);
    if (auto results = rt::findExisting(host.dataHost().CDATAPATH() / resultsName))
        if (auto opened = openResultsTable(*results, resultsName, resultsRepair(host, *results, *checked));
            !opened)
            return opened.failure();
    data::PRSTAMM exams(host.dataHost(), data::OpenArgs::forReading());
    if (auto usable = refuseUnusable(exams, "APRSTAMM.DBF", repairAtNextStart()); !usable)
        return usable.failure();
    data::VASTAMM events(host.dataHost(), data::OpenArgs::forReading());
    if (auto usable = refuseUnusable(events, "QMSTAMM.DBF", repairAtNextStart()); !usable)
        return usable.failure();
    return {};
}

rt::Result<std::string> _VACOPYBACKUPFILES(const EventHost& host, std::string_view number,
                                           const data::LockWait& wait)
{
    auto checked = data::checkedEventNumber(number);
    if (!checked)
        return checked.failure();
    const fs::path backup = host.backupFolder();
    const std::string resultsName = resultsTableName(*checked);
    std::string notes;
    if (auto results = rt::findExisting(host.dataHost().CDATAPATH() / resultsName)) {
        auto copied =
            copyResultsTable(*results, backup / resultsName, resultsRepair(host, *results, *checked), wait);
        if (!copied)
            return copied.failure();
        addNote(notes, *copied);
    }
    // The exams and the event are only read: tables that can only be read serve.
    data::PRSTAMM exams(host.dataHost(), data::OpenArgs::forReading());
    auto examsCopied = copyEventRecords(exams, backup / "APRSTAMM.DBF", *checked, "APRSTAMM.DBF");
    if (!examsCopied)
        return examsCopied.failure();
    addNote(notes, *examsCopied);
    exams.CLOSE();
    data::VASTAMM events(host.dataHost(), data::OpenArgs::forReading());
    auto eventCopied = copyEventRecords(events, backup / "QMSTAMM.DBF", *checked, "QMSTAMM.DBF");
    if (!eventCopied)
        return eventCopied.failure();
    addNote(notes, *eventCopied);
    events.CLOSE();
    return notes;
}

bool DOEXPORT(EventHost& host, std::string_view number, const std::string& target)
{
    QWidget* window = host.ownerWindow();
    const fs::path targetPath = rt::toNativePath(target);
    const fs::path backup = host.backupFolder();
    for (const rt::Status& allowed : {archiveTargetAllowed(targetPath, backup), archiveTargetWritable(targetPath)})
        if (!allowed) {
            refuseBackup(allowed.error());
            return false;
        }
    host.setCommandsHeld(true);
    toolkit::INFODIALOG progress(window);
    progress.SETDATA("Aktion", "kopiere...", "", "");
    progress.showModeless();
    gui::processPendingEvents();
    toolkit::SETHOURGLASS(window);
    const std::string caption = host.caption();
    const std::string trimmedNumber = rt::AllTrim(number);
    const fs::path archive = backup / (trimmedNumber + ".zip");
    if (auto free = backupFolderFree(archive); !free) {
        progress.ENDDIALOG(0);
        toolkit::SETARROW(window);
        refuseBackup(free.error());
        host.setCommandsHeld(false);
        return false;
    }

    std::string failure;
    std::string notes;
    bool done = false;
    bool cancelled = false;  // "Abbruch" during the packing
    BackupStaging staging(backup, archive);
    if (auto copied = _VACOPYBACKUPFILES(host, number, progress.lockWait()); !copied) {
        failure = copied.error();
    } else {
        notes = std::move(*copied);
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
            cancelled = job.end == PackerJob::End::Cancelled;
            failure = cancelled ? std::string("Abbruch") : job.reason + std::string(kPackerAdvice);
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
            failure = copied.error() + std::string(kTargetAdvice);
        } else {
            done = true;
        }
    }
    toolkit::SETARROW(window);
    if (done) {
        const rt::FileSpec chosen(target);
        toolkit::INFOBOX("Export auf Laufwerk " + chosen.drive() + chosen.path() + " beendet." +
                         (notes.empty() ? std::string() : "\r\n\r\n" + notes));
    } else if (cancelled) {
        toolkit::INFOBOX(kBackupCancelledText);
    } else {
        refuseBackup(failure);
    }
    host.setCaption(caption);
    host.setCommandsHeld(false);
    return done;
}

}  // namespace velm::events
