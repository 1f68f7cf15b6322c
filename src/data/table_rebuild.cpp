#include "data/table_rebuild.h"

#include "data/carried_field.h"
#include "data/carried_records.h"
#include "data/table_read_back.h"
#include "data/text_helpers.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>

namespace velm::data {

namespace fs = std::filesystem;

namespace {

fs::path temporaryPathFor(const fs::path& table)
{
    return table.parent_path() / (table.stem().string() + "~NEU.DBF");
}

// Where the records of a table whose file holds records beyond its count are read from.
fs::path countedCopyPathFor(const fs::path& table)
{
    return table.parent_path() / (table.stem().string() + "~ALT.DBF");
}

// A companion file of a table set aside under `aside`: its name with the companion's extension.
fs::path asideCompanion(const fs::path& aside, const char* extension)
{
    return aside.parent_path() / (aside.stem().string() + extension);
}

// Where the old table waits during the swap, so that a failed swap can put it back (its memo
// and index files beside it under the same name).
fs::path asidePathFor(const fs::path& table)
{
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    for (int attempt = 0;; ++attempt) {
        fs::path candidate = table.parent_path() / (table.stem().string() + "~" + std::to_string(stamp) +
                                                    "-" + std::to_string(attempt) + ".BAK");
        std::error_code error;
        if (!fs::exists(candidate, error) && !fs::exists(asideCompanion(candidate, ".FPT"), error) &&
            !fs::exists(asideCompanion(candidate, ".CDX"), error))
            return candidate;
    }
}

rt::Error rebuildFailure(const fs::path& table, const std::string& reason, rt::ErrorKind kind = rt::ErrorKind::Other)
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

// Removes a table this rebuild made or set aside, with its memo and index files.
void removeTableQuietly(const fs::path& table)
{
    for (const fs::path& companion : {dbs::memoPathFor(table), dbs::indexPathFor(table)})
        if (const auto found = dbs::findFile(companion))
            removeQuietly(*found);
    removeQuietly(table);
}

// A table made for one rebuild (its file and memo file), removed when the rebuild ends.
class ScratchTable {
public:
    explicit ScratchTable(fs::path path) : path_(std::move(path)) {}
    ScratchTable(const ScratchTable&) = delete;
    ScratchTable& operator=(const ScratchTable&) = delete;
    ~ScratchTable() { removeTableQuietly(path_); }

private:
    fs::path path_;
};

// The places before the decimal point of a number field, its sign among them.
int wholePlaces(int length, int decimals)
{
    return length - (decimals > 0 ? decimals + 1 : 0);
}

}  // namespace

std::string fieldTypeName(char type)
{
    switch (type) {
    case 'C': return "Text";
    case 'N':
    case 'F': return "Zahl";
    case 'D': return "Datum";
    case 'L': return "logisch";
    case 'M': return "Memo";
    default: return std::string("Typ ") + type;
    }
}

namespace {

// A field the new table holds otherwise than the old one: of another type, or of another
// width or decimals.
struct Changed {
    int position;
    dbs::FieldInfo from;
    dbs::FieldInfo to;
};

// Whether the value of the old field at `position` arrives whole in the new one: a memo
// text in a memo field; any other value as carriedBytes carries it, or, between tables of
// different code pages, a text not cut by a narrower width (its letters are checked as it
// is written).
bool arrivesWhole(const dbs::DbServer& old, const Changed& field, bool samePage)
{
    if (isMemoField(field.from) || isMemoField(field.to))
        return field.from.type == field.to.type;
    const std::string stored = old.storedField(field.position);
    if (!samePage && field.from.type == 'C' && field.to.type == 'C')
        return static_cast<int>(rt::RTrim(stored).size()) <= field.to.length;
    return carriedBytes(stored, field.from, field.to).has_value();
}

// The first value of a field of another type or width that cannot be carried over whole,
// named for the user with its record, its field and the value as the file stores it; nothing
// when every value arrives whole. Records marked deleted are looked at when the rebuild
// carries them over.
std::optional<std::string> unkeptValue(dbs::DbServer& old, const RebuildRequest& request, bool samePage)
{
    std::vector<Changed> changed;
    for (const auto& field : request.layout->fields) {
        const int position = old.FIELDPOS(field.name);
        if (position == 0)
            continue;
        const dbs::FieldInfo from = old.fieldInfo(position);
        const dbs::FieldInfo to{field.name, field.type, field.length, field.decimals};
        // A field the caller's fill writes a value of its own into is the fill's to fill.
        if ((keepsBytes(from, to) && (samePage || isMemoField(from))) || ownsField(request, field.name))
            continue;
        changed.push_back({position, from, to});
    }
    if (changed.empty())
        return std::nullopt;
    std::optional<std::string> refused;
    forEachCarried(old, request, [&] {
        for (const Changed& field : changed) {
            if (arrivesWhole(old, field, samePage))
                continue;
            const std::string was =
                field.from.type == field.to.type ? placesText(field.from) : fieldTypeName(field.from.type);
            const std::string value = isMemoField(field.from) ? dbs::asText(old.FIELDGET(field.position))
                                                               : old.storedField(field.position);
            refused = "im Datensatz " + std::to_string(old.RECNO()) + " kann der Wert \"" + rt::AllTrim(value) +
                      "\" des Feldes " + field.to.name + " (bisher " + was + ") nicht in ein Feld des Typs " +
                      fieldTypeName(field.to.type) + " mit " + placesText(field.to) + " \xFC" "bernommen werden.";
            return false;
        }
        return true;
    });
    return refused;
}

// The layout of the new table in the code page of the old one, so that every letter of it
// keeps its byte (a "€" of a Windows-1252 table stays one).
dbs::TableLayout inPageOf(const dbs::DbServer& old, const dbs::TableLayout& layout)
{
    dbs::TableLayout kept = layout;
    kept.codePage = dbs::tableCodePageOf(old.codePage());
    return kept;
}

// Copies every visible record of `old` into the new table at `temporary`, which is made here
// and removed again on any failure.
rt::Status copyRecords(dbs::DbServer& old, const fs::path& temporary, const RebuildRequest& request,
                       RebuildOutcome& outcome)
{
    if (auto status = dbs::recreateTable(temporary, inPageOf(old, *request.layout)); !status)
        return status;
    dbs::OpenSpec newSpec{temporary};
    newSpec.shared = false;
    dbs::DbServer rebuilt(newSpec);
    // A mark of a page the program reads by its family's (852) is the new table's too.
    if (!rebuilt.isOpen() || !rebuilt.takeCodePageMark(old.codePageMark())) {
        const std::string why = rebuilt.STATUS();
        rebuilt.CLOSE();
        removeTableQuietly(temporary);
        return rt::fail(why);
    }
    // Every row keeps its values: a value that cannot be carried over stops the rebuild first.
    if (const auto refused = unkeptValue(old, request, sameTextPage(old, rebuilt))) {
        rebuilt.CLOSE();
        removeTableQuietly(temporary);
        return rt::fail(rt::ErrorKind::Invalid, *refused);
    }
    const RecordFill fill = request.fill ? request.fill : RecordFill(copyFieldsByName);
    std::optional<std::string> refused;
    forEachCarried(old, request, [&] {
        const bool deleted = old.deleted();
        if (!rebuilt.APPEND() || !fill(old, rebuilt) || (deleted && !rebuilt.DELETE()) || !rebuilt.COMMIT() ||
            !rebuilt.UNLOCK()) {
            refused = rebuilt.STATUS();
            return false;
        }
        ++outcome.records;
        outcome.deletedKept += deleted ? 1 : 0;
        if (request.onRecord)
            request.onRecord();
        return true;
    });
    if (refused) {
        // A write the new table refused (a character its code page lacks) carries its own way on.
        rebuilt.CLOSE();
        removeTableQuietly(temporary);
        return rt::fail(*refused);
    }
    const std::uint32_t expected = request.keepDeleted ? old.LASTREC() : outcome.records;
    const bool complete = rebuilt.LASTREC() == outcome.records && outcome.records == expected;
    rebuilt.CLOSE();
    if (!complete) {
        removeTableQuietly(temporary);
        return rt::fail(
            "nicht alle Datens\xE4tze wurden \xFC"
            "bertragen.");
    }
    return {};
}

// Moves the old table aside to `aside` with its memo and index files beside it, and puts the
// new table with its memo file in its place, as rt::swapFiles does for a table's files: a
// table is under the name only with its own memo file beside it, whenever the swap stops, and
// no station makes the missing table while its name is free. The old index belongs to the
// old records and stays aside (the owner builds the new one's). A failure that cannot put the
// old table back says where its files lie.
rt::Status swapIn(const fs::path& table, const fs::path& temporary, const fs::path& aside)
{
    std::vector<rt::FileSwap> files{{table, temporary, aside}};
    const auto oldMemo = dbs::findFile(dbs::memoPathFor(table));
    const auto newMemo = dbs::findFile(dbs::memoPathFor(temporary));
    if (oldMemo || newMemo)
        files.push_back({oldMemo ? *oldMemo : dbs::memoPathFor(table), newMemo ? *newMemo : fs::path(),
                         asideCompanion(aside, ".FPT")});
    if (const auto index = dbs::findFile(dbs::indexPathFor(table)))
        files.push_back({*index, {}, asideCompanion(aside, ".CDX")});
    return rt::swapFiles(files);
}

// The records of the table held as `old` as the rebuild reads them: from the table itself,
// or, when its file holds records beyond its count (a save a crash cut), from a copy of its
// files in which they are counted in, so that nothing of the old table is written before its
// replacement has proved itself.
class CarriedRecords {
public:
    CarriedRecords(dbs::DbServer& old, const fs::path& table) : source_(&old), table_(table) {}

    rt::Status countUncounted()
    {
        if (source_->recordsBeyondCount() == 0)
            return {};
        const fs::path copy = countedCopyPathFor(table_);
        removeTableQuietly(copy);
        scratch_.emplace(copy);
        if (auto copied = rt::copyFileChecked(table_, copy); !copied)
            return copied;
        if (const auto memo = dbs::findFile(dbs::memoPathFor(table_)))
            if (auto copied = rt::copyFileChecked(*memo, dbs::memoPathFor(copy)); !copied)
                return copied;
        dbs::OpenSpec spec{copy};
        spec.shared = false;
        spec.driver = "DBFNTX";  // the records alone: the copy has no index file
        counted_.emplace(spec);
        if (!counted_->isOpen())
            return rt::fail(counted_->STATUS());
        if (auto taken = counted_->takeInUncounted(); !taken)
            return taken.failure();
        source_ = &*counted_;
        return {};
    }

    dbs::DbServer& source() { return *source_; }

    ~CarriedRecords()
    {
        if (counted_)
            counted_->CLOSE();
    }
    CarriedRecords(const CarriedRecords&) = delete;
    CarriedRecords& operator=(const CarriedRecords&) = delete;

private:
    dbs::DbServer* source_;
    fs::path table_;
    std::optional<ScratchTable> scratch_;  // declared before counted_: removed after it closed
    std::optional<dbs::DbServer> counted_;
};

}  // namespace

bool copyFieldsByName(const dbs::DbServer& oldRecord, dbs::DbServer& newRecord)
{
    const bool samePage = sameTextPage(oldRecord, newRecord);
    for (int position = 1; position <= newRecord.FCOUNT(); ++position) {
        const dbs::FieldInfo target = newRecord.fieldInfo(position);
        const int source = oldRecord.FIELDPOS(target.name);
        if (source == 0)
            continue;
        const dbs::FieldInfo from = oldRecord.fieldInfo(source);
        const bool memo = isMemoField(from) || isMemoField(target);
        if (memo || (!samePage && from.type == 'C' && target.type == 'C')) {
            // A memo's text, or a text into a table of another code page, goes in by its
            // letters: another program's character keeps its bytes, and one the new table's
            // code page would store as another stops the rebuild before the old table is replaced.
            if (from.type != target.type)
                continue;
            dbs::FieldValue value = oldRecord.FIELDGET(source);
            if (target.type == 'C')
                value = dbs::asText(value).substr(0, static_cast<std::size_t>(target.length));
            if (!newRecord.putCopiedField(position, value, dbs::sourceOf(oldRecord)))
                return false;
            continue;
        }
        const auto bytes = carriedBytes(oldRecord.storedField(source), from, target);
        if (bytes && !newRecord.putFieldBytes(position, *bytes))
            return false;
    }
    return true;
}

std::vector<TypeChange> typeChanges(const fs::path& table, const dbs::TableLayout& layout)
{
    std::vector<TypeChange> changes;
    const auto fields = dbs::readFields(table);
    if (!fields)
        return changes;
    for (const auto& target : layout.fields)
        for (const auto& field : *fields)
            if (rt::Upper(field.name) == rt::Upper(target.name) && field.type != target.type)
                changes.push_back({target.name, field.type, target.type});
    return changes;
}

rt::Result<dbs::TableLayout> keepingLayout(const fs::path& table, const dbs::TableLayout& layout)
{
    auto held = dbs::readFields(table);
    if (!held)
        return held.failure();
    dbs::TableLayout kept = layout;
    for (dbs::FieldDef& field : kept.fields) {
        const auto found = std::find_if(held->begin(), held->end(), [&field](const dbs::FieldDef& old) {
            return rt::Upper(old.name) == rt::Upper(field.name);
        });
        if (found == held->end() || found->type != field.type)
            continue;
        if (isNumberField(field.type)) {
            // The places before the decimal point and the decimals are each kept: N(8,0)
            // against N(10,2) is N(11,2), not N(10,2), which holds a whole part of 7 places.
            const int decimals = std::max(field.decimals, found->decimals);
            const int whole = std::max(wholePlaces(field.length, field.decimals),
                                       wholePlaces(found->length, found->decimals));
            field.length = whole + (decimals > 0 ? decimals + 1 : 0);
            field.decimals = decimals;
            continue;
        }
        field.length = std::max(field.length, found->length);
        field.decimals = std::max(field.decimals, found->decimals);
    }
    for (const dbs::FieldDef& old : *held)
        if (!layout.field(old.name))
            kept.fields.push_back(old);
    return kept;
}

rt::Result<RebuildOutcome> rebuildTable(const RebuildRequest& request)
{
    const auto found = dbs::findFile(request.table);
    if (!found)
        return rebuildFailure(request.table, "die Datei ist nicht vorhanden.", rt::ErrorKind::NotFound);
    const fs::path table = *found;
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
            return rebuildFailure(table, unusableReason(old), old.statusKind());
        // The old files are kept before anything of them changes, byte for byte as they are;
        // the copy is on disk and read back from there.
        auto backups = request.backUp ? dbs::backUpTable(table)
                                       : rt::Result<std::vector<fs::path>>(std::vector<fs::path>());
        if (!backups)
            return rebuildFailure(table, backups.error(), backups.kind());
        // Nothing of the old table is written before its replacement is in place: on any
        // failure it is as it was, and its backups go.
        const auto failed = [&](const rt::Status& status) {
            if (rt::findExisting(table))
                for (const auto& backup : *backups)
                    removeQuietly(backup);
            return rebuildFailure(table, status.error(), status.kind());
        };
        // A save a crash cut left its record beyond the count: it is carried over too.
        CarriedRecords records(old, table);
        if (auto status = records.countUncounted(); !status)
            return failed(status);
        if (auto status = copyRecords(records.source(), temporary, request, outcome); !status)
            return failed(status);
        if (auto status = readBackCopy(records.source(), temporary, request); !status) {
            removeTableQuietly(temporary);
            return failed(status);
        }
        if (auto status = swapIn(table, temporary, aside); !status) {
            removeTableQuietly(temporary);
            return failed(status);
        }
        outcome.backups = std::move(*backups);
        old.CLOSE();
    }
    // The backups hold the old table; the files moved aside for the swap are not needed.
    removeTableQuietly(aside);
    return outcome;
}

}  // namespace velm::data
