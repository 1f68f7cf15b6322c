#include "shell/table_rebuild.h"

#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_system.h"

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

fs::path backupPathFor(const fs::path& table)
{
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    for (int attempt = 0;; ++attempt) {
        fs::path candidate = table.parent_path()
                             / (table.stem().string() + "~" + std::to_string(stamp) + "-"
                                + std::to_string(attempt) + ".BAK");
        std::error_code error;
        if (!fs::exists(candidate, error))
            return candidate;
    }
}

rt::Error failure(const fs::path& table, const std::string& reason)
{
    return rt::fail("Die Tabelle " + table.filename().string() + " konnte nicht umgebaut werden: "
                    + reason + "\nDie bisherige Tabelle ist unver\xE4ndert erhalten.");
}

void removeQuietly(const fs::path& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

}  // namespace

void copyFieldsByName(const dbs::DbServer& oldRecord, dbs::DbServer& newRecord)
{
    for (int position = 1; position <= newRecord.FCOUNT(); ++position) {
        const dbs::FieldInfo target = newRecord.fieldInfo(position);
        const int source = oldRecord.FIELDPOS(target.name);
        if (source == 0 || oldRecord.fieldInfo(source).type != target.type)
            continue;
        dbs::FieldValue value = oldRecord.FIELDGET(source);
        if (target.type == 'C')
            value = dbs::asText(value).substr(0, static_cast<std::size_t>(target.length));
        newRecord.FIELDPUT(position, value);
    }
}

rt::Result<RebuildOutcome> rebuildTable(const RebuildRequest& request)
{
    const auto found = dbs::findFile(request.table);
    if (!found)
        return failure(request.table, "die Datei ist nicht vorhanden.");
    const fs::path table = *found;
    // A memo file follows its table's name, which the swap below does not carry over.
    for (const auto& field : request.layout->fields)
        if (field.type == 'M')
            return failure(table, "Tabellen mit Memofeldern werden so nicht umgebaut.");
    const fs::path temporary = temporaryPathFor(table);
    const RecordFill fill = request.fill ? request.fill : RecordFill(copyFieldsByName);

    RebuildOutcome outcome;
    {
        dbs::OpenSpec exclusive{table};
        exclusive.shared = false;
        dbs::DbServer old(exclusive);
        if (!old.isOpen())
            return failure(table, "sie wird gerade verwendet (" + old.STATUS() + ").");
        if (auto status = dbs::recreateTable(temporary, *request.layout); !status)
            return failure(table, status.error());
        dbs::OpenSpec newSpec{temporary};
        newSpec.shared = false;
        dbs::DbServer rebuilt(newSpec);
        if (!rebuilt.isOpen()) {
            removeQuietly(temporary);
            return failure(table, rebuilt.STATUS());
        }
        old.SETORDER(0);
        for (old.GOTOP(); !old.eof(); old.SKIP(1)) {
            if (old.deleted())
                continue;
            if (!rebuilt.APPEND()) {
                const std::string reason = rebuilt.STATUS();
                rebuilt.CLOSE();
                removeQuietly(temporary);
                return failure(table, reason);
            }
            fill(old, rebuilt);
            rebuilt.COMMIT();
            rebuilt.UNLOCK();
            ++outcome.records;
            if (request.onRecord)
                request.onRecord();
        }
        const bool complete = rebuilt.LASTREC() == outcome.records;
        rebuilt.CLOSE();
        old.CLOSE();
        if (!complete) {
            removeQuietly(temporary);
            return failure(table, "nicht alle Datens\xE4tze wurden \xFC" "bertragen.");
        }
    }

    // The old index belongs to the old records; without it the owner builds a new one.
    if (auto status = dbs::deleteIndexFile(table); !status) {
        removeQuietly(temporary);
        return failure(table, status.error());
    }
    const fs::path backup = backupPathFor(table);
    if (auto moved = rt::renameFile(table, backup); !moved) {
        removeQuietly(temporary);
        return failure(table, moved.error());
    }
    if (auto swapped = rt::renameFile(temporary, table); !swapped) {
        (void)rt::renameFile(backup, table);
        removeQuietly(temporary);
        return failure(table, swapped.error());
    }
    removeQuietly(backup);
    return outcome;
}

}  // namespace velm::shell
