#include "shell/table_rebuild.h"

#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/os_error.h"

#include <chrono>
#include <string>
#include <system_error>

namespace velm::shell {

namespace fs = std::filesystem;

namespace {

fs::path temporaryPathFor(const fs::path& table)
{
    return table.parent_path() / (table.stem().string() + "~NEU.DBF");
}

// Where the old table waits during the swap, so that a failed swap can put it back.
fs::path asidePathFor(const fs::path& table)
{
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    for (int attempt = 0;; ++attempt) {
        fs::path candidate = table.parent_path() / (table.stem().string() + "~" + std::to_string(stamp) +
                                                    "-" + std::to_string(attempt) + ".BAK");
        std::error_code error;
        if (!fs::exists(candidate, error))
            return candidate;
    }
}

rt::Error failure(const fs::path& table, const std::string& reason, rt::ErrorKind kind = rt::ErrorKind::Other)
{
    return rt::fail(kind, "Die Tabelle " + table.filename().string() + " konnte nicht umgebaut werden: " +
                              reason + "\nDie bisherige Tabelle ist unver\xE4ndert erhalten.");
}

// Why the table could not be had for exclusive use, told by the kind of the refusal.
std::string unusableReason(const dbs::DbServer& old)
{
    if (old.statusKind() == rt::ErrorKind::Damaged)
        return "sie ist besch\xE4"
               "digt (" +
               old.STATUS() + ").";
    if (old.statusKind() == rt::ErrorKind::NotFound)
        return "die Datei ist nicht vorhanden.";
    if (old.statusKind() == rt::ErrorKind::InUse || old.statusKind() == rt::ErrorKind::Locked)
        return "sie wird gerade verwendet (" + old.STATUS() + ").";
    return "sie kann nicht ge\xF6"
           "ffnet werden (" +
           old.STATUS() + ").";
}

void removeQuietly(const fs::path& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

// Copies every visible record of `old` into the new table at `temporary`, which is made here
// and removed again on any failure.
rt::Status copyRecords(dbs::DbServer& old, const fs::path& temporary, const RebuildRequest& request,
                       RebuildOutcome& outcome)
{
    if (auto status = dbs::recreateTable(temporary, *request.layout); !status)
        return status;
    dbs::OpenSpec newSpec{temporary};
    newSpec.shared = false;
    dbs::DbServer rebuilt(newSpec);
    if (!rebuilt.isOpen()) {
        removeQuietly(temporary);
        return rt::fail(rebuilt.STATUS());
    }
    const RecordFill fill = request.fill ? request.fill : RecordFill(copyFieldsByName);
    old.SETORDER(0);
    for (old.GOTOP(); !old.eof(); old.SKIP(1)) {
        if (old.deleted())
            continue;
        if (!rebuilt.APPEND() || !fill(old, rebuilt) || !rebuilt.COMMIT() || !rebuilt.UNLOCK()) {
            const std::string reason = rebuilt.STATUS();
            rebuilt.CLOSE();
            removeQuietly(temporary);
            return rt::fail(reason);
        }
        ++outcome.records;
        if (request.onRecord)
            request.onRecord();
    }
    const bool complete = rebuilt.LASTREC() == outcome.records;
    rebuilt.CLOSE();
    if (!complete) {
        removeQuietly(temporary);
        return rt::fail(
            "nicht alle Datens\xE4tze wurden \xFC"
            "bertragen.");
    }
    return {};
}

// Moves the old table aside to `aside` and the new one into its place; on a failure the
// old table is put back and the new one removed. When the old table cannot be put back
// either, the failure says where it lies.
rt::Status swapIn(const fs::path& table, const fs::path& temporary, const fs::path& aside)
{
    // The old index belongs to the old records; without it the owner builds a new one.
    if (auto status = dbs::deleteIndexFile(table); !status) {
        removeQuietly(temporary);
        return status;
    }
    if (auto moved = rt::renameFile(table, aside); !moved) {
        removeQuietly(temporary);
        return moved;
    }
    if (auto swapped = rt::renameFile(temporary, table); !swapped) {
        removeQuietly(temporary);
        if (auto back = rt::renameFile(aside, table); !back)
            return rt::failAs(swapped.failure(),
                              swapped.error() + " Die bisherige Tabelle liegt unter \"" + aside.string() +
                                  "\" und kann nicht zur\xFC" "ckbenannt werden: " +
                                  rt::reasonOrMessage(back.failure()));
        return swapped;
    }
    return {};
}

}  // namespace

bool copyFieldsByName(const dbs::DbServer& oldRecord, dbs::DbServer& newRecord)
{
    for (int position = 1; position <= newRecord.FCOUNT(); ++position) {
        const dbs::FieldInfo target = newRecord.fieldInfo(position);
        const int source = oldRecord.FIELDPOS(target.name);
        if (source == 0 || oldRecord.fieldInfo(source).type != target.type)
            continue;
        dbs::FieldValue value = oldRecord.FIELDGET(source);
        if (target.type == 'C')
            value = dbs::asText(value).substr(0, static_cast<std::size_t>(target.length));
        if (!newRecord.FIELDPUT(position, value))
            return false;
    }
    return true;
}

rt::Result<RebuildOutcome> rebuildTable(const RebuildRequest& request)
{
    const auto found = dbs::findFile(request.table);
    if (!found)
        return failure(request.table, "die Datei ist nicht vorhanden.", rt::ErrorKind::NotFound);
    const fs::path table = *found;
    // A memo file follows its table's name, which the swap below does not carry over.
    for (const auto& field : request.layout->fields)
        if (field.type == 'M')
            return failure(table, "Tabellen mit Memofeldern werden so nicht umgebaut.");
    const fs::path temporary = temporaryPathFor(table);

    RebuildOutcome outcome;
    const fs::path aside = asidePathFor(table);
    {
        // The old table stays in exclusive use until the new one has taken its name: a
        // station that opens the table before that is refused instead of writing into the
        // file that is then moved aside.
        dbs::OpenSpec exclusive{table};
        exclusive.shared = false;
        dbs::DbServer old(exclusive);
        if (!old.isOpen())
            return failure(table, unusableReason(old), old.statusKind());
        if (auto status = copyRecords(old, temporary, request, outcome); !status)
            return failure(table, status.error(), status.kind());
        // The old files are kept before anything of them changes; the copy is on disk and
        // read back from there.
        auto backups = dbs::backUpTable(table);
        if (!backups) {
            removeQuietly(temporary);
            return failure(table, backups.error(), backups.kind());
        }
        if (auto status = swapIn(table, temporary, aside); !status) {
            // The backups go only when the old table is back under its name.
            if (rt::findExisting(table))
                for (const auto& backup : *backups)
                    removeQuietly(backup);
            return failure(table, status.error(), status.kind());
        }
        outcome.backups = std::move(*backups);
        old.CLOSE();
    }
    // The backups hold the old table; the file moved aside for the swap is not needed.
    removeQuietly(aside);
    return outcome;
}

}  // namespace velm::shell
