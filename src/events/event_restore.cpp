#include "events/event_restore.h"

#include "data/copy_fields.h"
#include "data/lock_retry.h"
#include "data/prstamm.h"
#include "data/table_access.h"
#include "data/table_messages.h"
#include "data/vastamm.h"
#include "events/event_backup.h"
#include "events/event_numbers.h"
#include "events/packer_job.h"
#include "events/unchecked_command.h"
#include "platform/dbserver/record_write.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/event_pump.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_naming.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/os_error.h"
#include "platform/runtime/strings.h"
#include "toolkit/busy_pointer.h"
#include "toolkit/info_dialogs.h"
#include "toolkit/message_boxes.h"
#include "toolkit/table_access_boxes.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

namespace velm::events {
namespace {

namespace fs = std::filesystem;

bool hasFields(const dbs::DbServer& table, std::initializer_list<std::string_view> fields)
{
    for (std::string_view field : fields) {
        if (table.FIELDPOS(field) == 0)
            return false;
    }
    return true;
}

// Reads every record once, so that a table whose records cannot be read is found before
// anything is written.
bool readsThrough(dbs::DbServer& table)
{
    for (table.GOTOP(); !table.eof(); table.SKIP()) {
        for (int field = 1; field <= table.FCOUNT(); ++field)
            (void)table.FIELDGET(field);
    }
    return table.STATUS().empty();
}

// The table file holds every record its header counts. The exclusive open would mend a
// short file by itself; an archive's table that is cut short is refused instead.
rt::Status tableIsWhole(const fs::path& path)
{
    const std::string name = path.filename().string();
    std::error_code error;
    const std::uint64_t size = fs::file_size(path, error);
    if (error)
        return rt::fail(rt::ErrorKind::IO, name + ": " + rt::systemErrorText(error));
    // dBase header: record count (bytes 4-7), header length (8-9), record length (10-11).
    unsigned char head[12] = {};
    std::ifstream in(path, std::ios::binary);
    if (size < sizeof head || !in.read(reinterpret_cast<char*>(head), sizeof head))
        return rt::fail(rt::ErrorKind::Damaged, name + " ist keine Tabelle.");
    const std::uint64_t records = head[4] | head[5] << 8 | head[6] << 16 | std::uint64_t(head[7]) << 24;
    const std::uint64_t headerLength = head[8] | head[9] << 8;
    const std::uint64_t recordLength = head[10] | head[11] << 8;
    if (headerLength < 33 || recordLength == 0 || size < headerLength + records * recordLength)
        return rt::fail(rt::ErrorKind::Damaged, name + " ist unvollst\xE4ndig.");
    return {};
}

// Why a table of the unpacked set is not restored: the server's reason when the table did not
// open, found damage or could not be read through; else it lacks fields Velm's tables have.
std::string unsoundTableText(const std::string& name, const dbs::DbServer& table)
{
    if (!table.isOpen() || !table.STATUS().empty())
        return data::tableErrorText(name, table);
    return data::tableErrorText(name, rt::Error{"ihr fehlen Felder, die Velm braucht", rt::ErrorKind::Damaged});
}

rt::Status refuse(std::string message)
{
    return rt::fail(rt::ErrorKind::Invalid, std::move(message));
}

// The name of a results table ("<number>APR.DBF") in the backup folder, if there is one.
std::optional<std::string> foreignResultsTable(const fs::path& backup)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(backup, error)) {
        const std::string name = rt::Upper(entry.path().filename().string());
        if (name.size() > 7 && name.ends_with("APR.DBF"))
            return entry.path().filename().string();
    }
    return std::nullopt;
}

}  // namespace

std::string importDoneText(const std::optional<std::string>& resultsTable)
{
    if (!resultsTable)
        return std::string(kImportDoneText);
    return std::string(kImportDoneText) + "\nDie Ergebnistabelle " + *resultsTable +
           " kommt ohne Index aus der Datensicherung: Velm hat in ihrem Kopf die Angabe einer Indexdatei "
           "gel\xF6scht (eine Tabelle, die eine fehlende Indexdatei nennt, gilt als besch\xE4" "digt) und baut den "
           "Index auf, wenn die Veranstaltung aktiviert wird. Ihre Datens\xE4tze sind unver\xE4ndert.";
}

namespace {

// The unpacked set, opened exclusively and checked before anything is written.
struct UnpackedSet {
    std::optional<data::VASTAMM> event;
    std::optional<data::PRSTAMM> exams;
    std::string number;
    fs::path results;
};

rt::Status openUnpackedSet(const EventHost& host, UnpackedSet& set)
{
    const fs::path backup = host.backupFolder();
    const auto eventFile = rt::findExisting(backup / "QMSTAMM.DBF");
    const auto examFile = rt::findExisting(backup / "APRSTAMM.DBF");
    if (!eventFile || !examFile)
        return refuse("Die Datensicherung ist unvollst\xE4ndig.");
    for (const fs::path& table : {*eventFile, *examFile}) {
        if (auto whole = tableIsWhole(table); !whole)
            return whole;
    }
    set.event.emplace(host.dataHost(),
                      data::OpenArgs{.file = *eventFile, .shared = false, .readOnly = false});
    if (!set.event->isOpen() || !set.event->STATUS().empty() || !hasFields(*set.event, {"VANUM", "VABEZ"}))
        return refuse(unsoundTableText("QMSTAMM.DBF", *set.event));
    set.event->GOTOP();
    if (set.event->eof())
        return refuse("Die Datensicherung enth\xE4lt keine Veranstaltung.");
    const std::string number = set.event->VANUM();
    if (!data::isValidEventNumber(rt::AllTrim(number)))
        return refuse(std::string(data::kInvalidEventNumberMessage));
    set.number = rt::AllTrim(number);

    set.exams.emplace(host.dataHost(), data::OpenArgs{.file = *examFile, .shared = false, .readOnly = false});
    if (!set.exams->isOpen() || !hasFields(*set.exams, {"VANUM", "PRNUM"}) || !readsThrough(*set.exams))
        return refuse(unsoundTableText("APRSTAMM.DBF", *set.exams));

    // An event that was never activated has no results table: its set is restored with the
    // event and its exams alone. A results table of another event makes the set unsound.
    const auto results = rt::findExisting(backup / (set.number + "APR.DBF"));
    if (!results) {
        if (const auto foreign = foreignResultsTable(backup))
            return refuse("Die Datensicherung enth\xE4lt die Ergebnistabelle " + *foreign +
                          " einer anderen Veranstaltung.");
        return {};
    }
    if (auto whole = tableIsWhole(*results); !whole)
        return whole;
    // A backup holds the results table without its index (the header may still name it):
    // it is read in record order.
    dbs::OpenSpec spec{*results};
    spec.shared = false;
    spec.readOnly = true;
    spec.driver = "DBFNTX";
    dbs::DbServer resultsTable(spec);
    if (!resultsTable.isOpen() || !resultsTable.STATUS().empty() || !hasFields(resultsTable, {"PRNUM"}) ||
        !readsThrough(resultsTable))
        return refuse(unsoundTableText(set.number + "APR.DBF", resultsTable));
    set.results = *results;
    return {};
}

constexpr std::string_view kRestored = "wiederhergestellt";

// The name in the data folder of this restore's copy of the results table until it takes its
// own: "<number>APR.DBF.part<moment>", one no file holds yet.
fs::path restoredCopyName(const fs::path& dataFolder, const std::string& number)
{
    const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    for (int attempt = 0;; ++attempt) {
        const fs::path candidate =
            dataFolder / (number + "APR.DBF.part" + std::to_string(stamp) +
                          (attempt ? "_" + std::to_string(attempt) : std::string()));
        std::error_code error;
        if (!fs::exists(candidate, error))
            return candidate;
    }
}

// What the user can do about an unpacked set that is not sound.
constexpr std::string_view kUnsoundSetAdvice =
    "\r\nDer Datenordner bleibt unver\xE4ndert. W\xE4hlen Sie eine andere Datensicherung, oder sichern Sie "
    "die Veranstaltung dort neu, wo sie gespeichert ist.";

// What the user can do while another station holds a lock in the event table: such a lock
// stands while an event's master data are open there, or for the moment of a save.
constexpr std::string_view kEventsLockedAdvice =
    "\r\nAn einem anderen Arbeitsplatz sind die Stammdaten einer Veranstaltung ge\xF6"
    "ffnet, oder es wird gerade eine Veranstaltung gespeichert. Schlie\xDF"
    "en Sie dort die Stammdaten und lesen Sie die Datensicherung erneut ein.";

// What the user can do when the packer could not unpack the archive.
constexpr std::string_view kUnpackAdvice =
    "\r\nDer Datenordner bleibt unver\xE4ndert. Pr\xFC"
    "fen Sie, ob das Archiv vollst\xE4ndig ist (kopieren Sie es etwa erneut vom Datentr\xE4ger), oder w\xE4hlen "
    "Sie eine andere Datensicherung.";

// Copies the current unpacked record into the locked target record (an event or an exam
// table) under the restored event's number and commits it.
template <typename Table>
bool writeRecord(const dbs::DbServer& source, Table& target, const std::string& number)
{
    return data::COPYFIELDS(source, target) && target.VANUM(number) && target.COMMIT();
}

// Writes the unpacked set into the data folder. Exam records to be overwritten are all
// locked first; the results table (when the set has one) is copied under a name of its own
// and takes its name with the event's append. Returns the new event's record number, 0 when
// nothing was added; `complete` tells whether everything was written (otherwise a message
// has said what was).
std::uint32_t addToDataFolder(EventHost& host, UnpackedSet& set, toolkit::INFODIALOG& progress,
                              bool& complete)
{
    complete = false;
    // A refusal stands alone: the progress dialog goes before its box.
    const auto refuse = [&progress](std::string_view text, toolkit::Caption caption = std::nullopt) {
        progress.ENDDIALOG(0);
        toolkit::STOPBOX(text, caption);
    };
    const data::DataHost& dataHost = host.dataHost();
    // The guard every write asks, before anything is written or renamed: a table that takes
    // no writes (left in an older layout by the start, write-protected, damaged) stops the
    // restore here, naming it.
    for (const data::TableAccess& access :
         {data::tableAccess<data::PRSTAMM>(dataHost), data::tableAccess<data::VASTAMM>(dataHost)})
        if (toolkit::refuseTableWrite(access))
            return 0;
    data::PRSTAMM exams(dataHost);
    if (!exams.isOpen()) {
        refuse(data::tableErrorText("APRSTAMM.DBF", exams));
        return 0;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> plan;  // unpacked record -> data record (0: append)
    data::SavePatience patience;  // exams another station holds are waited for once, not each
    for (set.exams->GOTOP(); !set.exams->eof(); set.exams->SKIP()) {
        std::uint32_t existing = GETPRRECNO(dataHost, set.event->VANUM(), set.exams->PRNUM());
        if (existing > 0 && !patience.lockRecord(exams, existing)) {
            if (exams.recordDeleted()) {
                existing = 0;  // deleted at another station since the look-up: the restore adds it anew
            } else {
                (void)exams.UNLOCK();  // nothing written yet: only the locks taken so far go
                progress.ENDDIALOG(0);
                toolkit::DATENSATZBELEGT();
                return 0;
            }
        }
        plan.emplace_back(set.exams->RECNO(), existing);
    }

    // The results table (when the set has one) is copied into the data folder under a name
    // of this restore's own, which no other station's restore uses, and read back from there.
    // It takes its name only under the event table's lock, together with the event's append
    // (see appendEventRecord): a table of that name a deleted event left is put aside there,
    // also when the set has none, and nothing is renamed when another station has made or
    // restored the event meanwhile.
    const fs::path dataFolder = dataHost.CDATAPATH();
    fs::path copied;
    const auto dropCopy = [&copied] {
        if (!copied.empty())
            (void)rt::removeFile(copied);  // a copy left behind is no table of Velm's and harms nothing
    };
    if (!set.results.empty()) {
        copied = restoredCopyName(dataFolder, set.number);
        if (auto made = rt::copyFileChecked(set.results, copied); !made) {
            copied.clear();  // the failed copy is gone
            (void)exams.UNLOCK();  // nothing written yet
            refuse(set.number + "APR.DBF: " + rt::reasonOrMessage(made.failure()));
            return 0;
        }
        // The copy comes without an index: its header stops naming one, so that the next open
        // builds it rather than taking the table for one whose index was lost.
        if (auto dropped = dbs::dropIndex(copied); !dropped) {
            dropCopy();
            (void)exams.UNLOCK();  // nothing written yet
            refuse(rt::namingFile(set.number + "APR.DBF", dropped.failure()).message);
            return 0;
        }
    }

    data::VASTAMM events(dataHost);
    auto appended = appendEventRecord(events, set.number, copied);
    if (!appended) {
        dropCopy();  // back under its own name: the data folder is as before
        (void)exams.UNLOCK();  // nothing written to the exams yet
        const std::string caption = set.number + " - Import nicht m\xF6glich";
        if (appended.is(rt::ErrorKind::InUse))
            refuse(kEventPresentText, std::string_view(caption));
        else if (appended.is(rt::ErrorKind::Locked))
            refuse(appended.error() + std::string(kEventsLockedAdvice), std::string_view(caption));
        else
            refuse(appended.error());
        return 0;
    }
    const std::uint32_t record = *appended;
    set.event->GOTOP();
    const bool eventWritten = writeRecord(*set.event, events, set.number);
    // A refused write leaves the event's record with its number alone: what was copied into
    // it is thrown away, so that the release writes nothing of it.
    const std::string eventFailure =
        eventWritten
            ? std::string()
            : dbs::discardAfterFailure(events, {data::tableErrorText("QMSTAMM.DBF", events)}).message;
    (void)events.UNLOCK();  // committed above, or thrown away: only the lock goes
    events.CLOSE();
    if (!eventWritten) {
        (void)exams.UNLOCK();  // nothing written to the exams
        refuse(partlyWrittenEventText(eventFailure, set.number, false, 0, plan.size(), kRestored));
        return record;
    }

    std::size_t written = 0;
    for (const auto& [unpacked, existing] : plan) {
        set.exams->GOTO(unpacked);
        const bool placed = existing > 0 ? exams.GOTO(existing) : exams.APPEND(false);
        if (!placed || !writeRecord(*set.exams, exams, set.number)) {
            // The exam that could not be written stays as stored, a new one marked deleted;
            // the locks go.
            const std::string reason =
                dbs::abandonRecord(exams, {data::tableErrorText("APRSTAMM.DBF", exams)}, 0,
                                   placed && existing == 0)
                    .message;
            refuse(partlyWrittenEventText(reason, set.number, true, written, plan.size(), kRestored));
            return record;
        }
        progress.UPDATEDATA(
            "Pr\xFC"
            "fungen",
            std::to_string(++written));
    }
    (void)exams.UNLOCK();  // every record is committed above: the release writes nothing
    exams.CLOSE();
    complete = true;
    return record;
}

}  // namespace

std::uint32_t GETPRRECNO(const data::DataHost& host, std::string_view eventNumber,
                         std::string_view examNumber)
{
    data::PRSTAMM exams(host);
    // Through the tag VANS (VANUM+PRNUM) only the event's own exams are read, not every
    // exam of every event; without the tag the exams are walked in record order.
    const bool ordered = exams.SETORDER("VANS");
    if (ordered)
        exams.SEEK(dbs::FieldValue(std::string(eventNumber)));
    else
        exams.GOTOP();
    for (; !exams.eof(); exams.SKIP()) {
        if (exams.VANUM() == eventNumber && exams.PRNUM() == examNumber)
            return exams.RECNO();
        if (ordered && exams.VANUM() != eventNumber)
            break;
    }
    return 0;
}

std::uint32_t IMPORTREADIN(EventHost& host)
{
    host.setImportOk(false);
    UnpackedSet set;
    if (auto opened = openUnpackedSet(host, set); !opened) {
        toolkit::STOPBOX(opened.error() + std::string(kUnsoundSetAdvice), kImportAbortedCaption);
        return 0;
    }
    auto present = eventNumberExists(host.dataHost(), set.number);
    if (!present || *present) {
        toolkit::STOPBOX(present ? std::string(kEventPresentText) : present.error(),
                         std::string_view(set.number + " - Import nicht m\xF6glich"));
        return 0;
    }
    toolkit::INFODIALOG progress(host.ownerWindow());
    progress.SETDATA("Aktion", "", "Datensatz", "");
    progress.setCaption("Veranstaltung einlesen");
    progress.showModeless();
    bool complete = false;
    const std::uint32_t record = addToDataFolder(host, set, progress, complete);
    progress.ENDDIALOG(0);
    if (!complete)
        return 0;  // stopped part-way (the message said what was written): no activation offered
    host.setImportOk(true);
    return record;
}

std::uint32_t DOIMPORT(EventHost& host, const std::string& archive)
{
    QWidget* window = host.ownerWindow();
    host.setImportOk(false);
    host.setCommandsHeld(true);
    // The station's event as stored now (the caption shows an edit saved since): the caption
    // from before comes back after the check below while the station's event stays.
    const std::string eventBefore = host.activeEvent().number;
    const std::string caption = host.caption();
    toolkit::SETHOURGLASS(window);
    toolkit::INFODIALOG progress(window);
    progress.SETDATA("Aktion", "Einlesen...", "", "");
    progress.showModeless();
    const fs::path backup = host.backupFolder();
    deleteFilesWithExtension(backup, "dbf");
    deleteFilesWithExtension(backup, "cdx");
    const PackerJob job =
        runPackerJob(host.programFolder(), "lzh.in", rt::toNativePath(archive), progress, "Entpacke...");
    if (!progress.LCLOSE)
        progress.ENDDIALOG(0);
    if (job.end == PackerJob::End::CommandFileFailed) {
        toolkit::STOPBOX(job.reason);
        toolkit::SETARROW(window);
        host.setCommandsHeld(false);
        return 0;
    }
    // A refusal is said in one box with its reason and what to do (IMPORTREADIN's, or the
    // packer's here); "Abbruch" by the user gets the closing box alone.
    std::uint32_t record = 0;
    const bool cancelled = job.end == PackerJob::End::Cancelled;
    if (job.end == PackerJob::End::Finished)
        record = IMPORTREADIN(host);
    else if (!cancelled)
        toolkit::STOPBOX(job.reason + std::string(kUnpackAdvice), kImportAbortedCaption);
    gui::processPendingEvents();
    // The check reads the data folder's active event: when another station has activated one
    // since this station took its event, the station works on that event from now on, its
    // caption (set by the check) names it, and the box at the end says so.
    const TablesCheck checked = host.CHECKTABLES();
    if (host.dataHost().CVANUMMER() == eventBefore)
        host.setCaption(caption);
    toolkit::SETARROW(window);
    if (checked.end != TablesCheck::End::Ran) {
        // No word of success after a check that looked at nothing, and no activation of what
        // it has not looked at: the restore says what it did, that the tables were not
        // checked and why (the program that ends has said why in the check's box).
        if (checked.end == TablesCheck::End::Stopped)
            toolkit::STOPBOX(restoreUncheckedText(host.importOk(), checked.reason));
        host.setCommandsHeld(false);
        return 0;
    }
    if (host.importOk())
        toolkit::INFOBOX(importDoneText(foreignResultsTable(backup)), kImportDoneCaption);
    else if (cancelled)
        toolkit::INFOBOX(kImportAbortedText, kImportAbortedCaption);
    host.setCommandsHeld(false);
    host.tellEventLeft("dem Einlagern der Datensicherung");
    return record;
}

}  // namespace velm::events
