#include "events/event_command.h"

#include "data/event_summary.h"
#include "data/table_messages.h"
#include "data/vastamm.h"
#include "events/activation.h"
#include "events/event_backup.h"
#include "events/event_list.h"
#include "events/event_restore.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"

namespace velm::events {
namespace {

// The archives the backup writes; the restore asks for this type.
const gui::FileFilter kArchiveType{"Backupdateien", "*.zip"};

}  // namespace

void backUpEvent(EventHost& host, const dbs::ListedRecord& event)
{
    std::string number;
    {
        // The backup only reads the event table: one that can only be read serves.
        data::VASTAMM events(host.dataHost(), data::OpenArgs::forReading());
        if (dbs::findListed(events, event, data::VASTAMM::entryKey()) > 0) {
            number = events.VANUM();
            // A number another program kept in a form Velm does not use names no tables.
            if (!data::isValidEventNumber(rt::AllTrim(number))) {
                refuseBackup(data::storedEventNumberText(number, events.VABEZ(), "gesichert"),
                             data::heldTexts(data::summaryOf(events)));
                return;
            }
        } else if (!events.isOpen()) {
            refuseBackup(data::tableErrorText("QMSTAMM.DBF", events));
            return;
        } else if (!event.key.empty()) {
            toolkit::STOPBOX(data::kEventGoneText);
            return;
        }
    }
    if (!data::isValidEventNumber(rt::AllTrim(number))) {
        toolkit::STOPBOX(data::kInvalidEventNumberMessage);
        return;
    }
    // A table the backup could not be made from, or an archive in the backup folder it would
    // replace, is named before the archive is asked for.
    auto serve = backupTablesServe(host, number);
    if (serve)
        serve = backupFolderFree(host.backupFolder() / (rt::AllTrim(number) + ".zip"));
    if (!serve) {
        refuseBackup(serve.error());
        return;
    }
    gui::FileDialogRequest request;
    request.owner = host.ownerWindow();
    request.fileName = number + ".zip";
    request.filters = {kArchiveType};  // a name typed without it gets ".zip"
    request.confirmOverwrite = false;  // the question below is the one asked
    const gui::FileDialogAnswer answer = gui::saveAsDialog(request);
    if (!answer.accepted || answer.path.empty())
        return;
    host.setBackupFileName(answer.path);
    if (auto allowed = archiveTargetAllowed(rt::toNativePath(answer.path), host.backupFolder()); !allowed) {
        refuseBackup(allowed.error());
        return;
    }
    if (rt::FileSpec(answer.path).exists()) {
        // An archive the system does not let be written is refused before the question.
        if (auto writable = archiveTargetWritable(rt::toNativePath(answer.path)); !writable) {
            refuseBackup(writable.error());
            return;
        }
        if (!toolkit::QUESTBOXNR(kOverwriteQuestion, "", 996)) {
            toolkit::INFOBOX(kBackupCancelledText, std::string_view());
            return;
        }
    }
    DOEXPORT(host, number, answer.path);
}

void restoreEvent(EventHost& host)
{
    // The backup is unpacked into the backup folder: one Velm cannot write is named first.
    if (auto writable = backupFolderWritable(host.backupFolder()); !writable) {
        toolkit::STOPBOX(writable.error(), kImportAbortedText);
        return;
    }
    gui::FileDialogRequest request;
    request.owner = host.ownerWindow();
    request.filters = {{"Backupdateien", "*.ZIP"}};
    const gui::FileDialogAnswer answer = gui::openFileDialog(request);
    if (!answer.accepted || answer.path.empty())
        return;
    if (rt::Upper(rt::FileSpec(answer.path).extension()) != ".ZIP") {
        toolkit::STOPBOX(kNotZipText);
        return;
    }
    const std::uint32_t record = DOIMPORT(host, answer.path);
    if (record > 0 && toolkit::FRAGEBOX(kActivateRestoredText))
        (void)SETVA(host, record);
}

void runEventCommand(EventHost& host)
{
    EventListResult outcome;
    {
        VERANSTALTUNG list(host, host.ownerWindow());
        list.showModal();
        outcome = list.outcome();
    }
    switch (outcome.command) {
    case EventListResult::Command::None: return;
    case EventListResult::Command::Backup: backUpEvent(host, outcome.event); return;
    case EventListResult::Command::Restore: restoreEvent(host); return;
    case EventListResult::Command::Activate: (void)SETVA(host, outcome.event); return;
    }
}

}  // namespace velm::events
