#include "data/tournament/table_creation.h"

#include "data/lock_retry.h"
#include "data/table_messages.h"
#include "data/tournament/fee_tables.h"
#include "data/tournament/repair_advice.h"
#include "data/unasked_open.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/os_file.h"
#include "platform/runtime/strings.h"

#include <chrono>
#include <string>
#include <thread>

namespace velm::data::tournament {
namespace {

constexpr const char* kFeeTemplateName = "gebdat.dbf";
// Another station holds the table only for a few writes: so many tries, this far apart.
constexpr int kBusyTries = 20;
constexpr auto kBusyPause = std::chrono::milliseconds(250);

// Runs `step` again while another station keeps the table busy (InUse or Locked).
template <typename Step>
auto retryWhileBusy(Step step)
{
    auto result = step();
    for (int tries = 1;
         tries < kBusyTries && (result.is(rt::ErrorKind::InUse) || result.is(rt::ErrorKind::Locked));
         ++tries) {
        std::this_thread::sleep_for(kBusyPause);
        result = step();
    }
    return result;
}

// Whether the table shows a record that is not marked deleted.
bool hasVisibleRecord(dbs::DbServer& table)
{
    for (table.GOTOP(); !table.eof(); table.SKIP())
        if (!table.deleted())
            return true;
    return false;
}

// Copies the template beside the target under a temporary name, then moves it into place
// under the folder lock only while the target's name is still free. True when this call
// made the target.
rt::Result<bool> copyTemplate(const std::filesystem::path& templatePath, const std::filesystem::path& target)
{
    auto source = rt::OsFile::open(templatePath, rt::OpenMode::ReadOnly);
    if (!source)
        return source.failure();
    auto size = source->size();
    if (!size)
        return size.failure();
    std::string content(static_cast<std::size_t>(*size), '\0');
    if (auto status = source->readExact(0, content.data(), content.size()); !status)
        return status.failure();

    // Removed again unless it was moved into place.
    struct Temporary {
        std::filesystem::path path;
        bool moved = false;
        ~Temporary()
        {
            if (!moved)
                (void)rt::removeFile(path);
        }
    } temporary{target.string() + ".new"};
    {
        auto file = rt::OsFile::createNew(temporary.path);
        if (!file)
            return rt::failAs(file.failure(), "Die Vorlage " + templatePath.string() +
                                                  " kann nicht kopiert werden: " + file.error());
        if (auto status = file->writeAt(0, content.data(), content.size()); !status)
            return status.failure();
        if (auto status = file->sync(); !status)
            return status.failure();
    }
    auto lock = rt::FolderLock::acquire(target.parent_path());
    if (!lock)
        return lock.failure();
    if (dbs::findFile(target))
        return false;
    // An index file left beside the missing table belongs to an old one: its keys name
    // records the copy does not hold. It goes before the copy takes the name, as it does
    // for a table built from its layout, and the tags are built for the copy.
    if (const auto leftover = dbs::findFile(dbs::indexPathFor(target)))
        if (auto status = rt::removeFile(*leftover); !status)
            return status.failure();
    if (auto status = rt::renameFile(temporary.path, target); !status)
        return status.failure();
    temporary.moved = true;
    return true;
}

// Appends the default rows when the catalogue shows no record. The file lock keeps a
// second station from appending the same rows between the check and the writes.
rt::Result<int> addDefaultFeeRows(const std::filesystem::path& path)
{
    // A catalogue that holds its rows is only looked at: it serves also when it takes no
    // writes (a read-only file, a damaged table), and the window that uses it says so. One
    // that cannot be read at all is left as it is for the same reason: the rows of the
    // other tables are listed all the same, and each command that needs it names it.
    {
        dbs::DbServer look(dbs::OpenSpec{.file = path, .readOnly = true});
        if (look.isOpen() && hasVisibleRecord(look))
            return 0;
        if (!look.isOpen() && look.statusKind() != rt::ErrorKind::InUse &&
            look.statusKind() != rt::ErrorKind::Locked)
            return 0;
    }
    dbs::DbServer table(dbs::OpenSpec{path});
    if (!table.isOpen())
        return rt::fail(table.statusKind(), table.STATUS());
    table.CONCURRENCYCONTROL(dbs::ccNone);
    if (!data::lockTableForSave(table))
        return rt::fail(rt::ErrorKind::Locked, "Die Geb\xFChrentabelle " + path.string() + " ist gesperrt.");
    int added = 0;
    if (!hasVisibleRecord(table)) {
        const auto& rows = feeCatalogueDefaultRows();
        if (auto status = appendRows(table, rows); !status) {
            (void)table.UNLOCK();  // the refused row was thrown away; committed rows stay
            return status.failure();
        }
        added = static_cast<int>(rows.size());
    }
    // The release writes the rows to disk; a failure there is reported like a failed append.
    if (!table.UNLOCK())
        return rt::fail(table.statusKind(), table.STATUS());
    return added;
}

// Appends the seed rows when the table holds no record, deleted ones included. The file
// lock keeps a second station from appending between the check and the writes.
rt::Result<int> seedIfNoRecord(const std::filesystem::path& path, const std::vector<SeedRow>& rows)
{
    dbs::DbServer table(dbs::OpenSpec{path});
    if (!table.isOpen())
        return rt::fail(table.statusKind(), table.STATUS());
    table.CONCURRENCYCONTROL(dbs::ccNone);
    if (!data::lockTableForSave(table))
        return rt::fail(rt::ErrorKind::Locked, "Die Tabelle " + path.string() + " ist gesperrt.");
    int added = 0;
    if (table.LASTREC() == 0) {
        if (auto status = appendRows(table, rows); !status) {
            (void)table.UNLOCK();  // the refused row was thrown away; committed rows stay
            return status.failure();
        }
        added = static_cast<int>(rows.size());
    }
    // The release writes the rows to disk; a failure there is reported like a failed append.
    if (!table.UNLOCK())
        return rt::fail(table.statusKind(), table.STATUS());
    return added;
}

// The table and its index file from the layout when they are missing. A tag build that
// another station's open refuses names the table; the next open builds the tags.
rt::Result<dbs::EnsureOutcome> ensureNamed(const std::filesystem::path& path, const dbs::TableLayout& layout,
                                           dbs::NewTable kind = dbs::NewTable::Kept)
{
    auto ensured = dbs::ensureTable(path, layout, kind);
    if (!ensured && (ensured.is(rt::ErrorKind::InUse) || ensured.is(rt::ErrorKind::Locked)))
        return rt::failAs(ensured.failure(), "Der Index der Tabelle " + path.string() +
                                                 " kann nicht aufgebaut werden, solange sie anderswo ge\xF6"
                                                 "ffnet ist: " +
                                                 ensured.error());
    return ensured;
}

// The table and its tags when they are missing (dbs::ensureTable makes both under the
// folder lock, so a table another station has just made is used as it is, never its index
// taken for a leftover), then the seed rows: into an empty table this call made, or, for
// the staff tables, into an empty one whose index this call built. The rows go in under the
// file lock after looking again, so that two stations never write them twice. What was
// made counts over the tries made while another station kept the table busy. An existing
// table nobody has asked for anything is left as found (data/unasked_open.h); one this call
// has just made (`madeHere`: the fee catalogue's copy of its template, whose header may name
// the template's index) is the program's own and gets its index.
rt::Result<CreationOutcome> ensureFromLayout(const TournamentTable& table, const std::filesystem::path& path,
                                             const DataHost* host, bool madeHere = false)
{
    CreationOutcome outcome;
    if (UnaskedOpen unasked = madeHere ? UnaskedOpen{} : unaskedOpen(path, table.layout(), host);
        !unasked.buildsIndex) {
        outcome.leftAsFound = true;
        outcome.writesRefused = leftAsFoundRefusal(table, path, host);
        return outcome;
    }
    auto ensured = retryWhileBusy([&] {
        auto step = ensureNamed(path, table.layout());
        if (step) {
            outcome.tableCreated = outcome.tableCreated || step->tableCreated;
            outcome.indexBuilt = outcome.indexBuilt || step->indexBuilt;
        }
        return step;
    });
    if (!ensured)
        return ensured.failure();
    if (!table.seedRows)
        return outcome;
    const bool seeds =
        table.seeding == SeedWhen::IndexBuiltOnEmpty ? outcome.indexBuilt : outcome.tableCreated;
    if (seeds) {
        auto added = retryWhileBusy([&] { return seedIfNoRecord(path, table.seedRows()); });
        if (!added)
            return added.failure();
        outcome.rowsAdded = *added;
    }
    return outcome;
}

// Deletes a scratch table and creates it empty. It is deleted only under exclusive use:
// while another handle holds it, nothing is deleted and the open is refused.
rt::Result<CreationOutcome> recreateScratch(const TournamentTable& table, const std::filesystem::path& path)
{
    if (const auto existing = dbs::findFile(path)) {
        auto held = dbs::ExclusiveTable::hold(*existing);
        if (!held && !held.is(rt::ErrorKind::NotFound))
            return rt::failAs(held.failure(),
                              "Die Tabelle " + existing->string() +
                                  " ist in Benutzung und kann nicht neu angelegt werden: " + held.error());
        if (held) {
            if (auto status = rt::removeFile(*existing); !status)
                return status.failure();
            held->release();
        }
        // The scratch table has no index; an index file beside it belongs to the old file.
        if (auto status = dbs::deleteIndexFile(*existing); !status)
            return status.failure();
    }
    // Only a table in the private scratch folder skips the wait for the disk.
    const auto kind = table.folder == TableFolder::Scratch ? dbs::NewTable::Scratch : dbs::NewTable::Kept;
    auto ensured = ensureNamed(path, table.layout(), kind);
    if (!ensured)
        return ensured.failure();
    CreationOutcome outcome;
    outcome.tableCreated = ensured->tableCreated;
    return outcome;
}

}  // namespace

rt::Result<CreationOutcome> prepareFeeCatalogue(const std::filesystem::path& folder,
                                                std::string_view eventNumber, const DataHost* host)
{
    const TournamentTable* table = findTable("GST");
    auto path = pathIn(*table, folder, eventNumber);
    if (!path)
        return path.failure();
    CreationOutcome outcome;
    if (!dbs::findFile(*path)) {
        if (const auto templatePath = dbs::findFile(folder / kFeeTemplateName)) {
            auto copied = copyTemplate(*templatePath, *path);
            if (!copied)
                return copied.failure();
            outcome.tableCreated = *copied;
        }
    }
    auto ensured = ensureFromLayout(*table, *path, host, outcome.tableCreated);
    if (!ensured)
        return ensured.failure();
    if (ensured->leftAsFound)
        return ensured;
    outcome.tableCreated = outcome.tableCreated || ensured->tableCreated;
    outcome.indexBuilt = ensured->indexBuilt;
    auto added = retryWhileBusy([&] { return addDefaultFeeRows(*path); });
    if (!added)
        return added.failure();
    outcome.rowsAdded = *added;
    return outcome;
}

std::optional<rt::Error> leftAsFoundRefusal(const TournamentTable& table, const std::filesystem::path& path,
                                            const DataHost* host)
{
    UnaskedOpen unasked = unaskedOpen(path, table.layout(), host);
    if (unasked.buildsIndex || !unasked.writesRefused)
        return std::nullopt;
    // One of an older layout waits for its adaptation, which the tables tool's repair makes
    // (no start of Velm takes the tournament tables): the refusal names that way.
    if (unasked.writesRefused->message == kOlderNotLookedAtReason)
        return olderLayoutRefusal(path);
    return unasked.writesRefused;
}

rt::Result<CreationOutcome> createIfMissing(const TournamentTable& table, const std::filesystem::path& folder,
                                            std::string_view eventNumber, const DataHost* host)
{
    if (table.creation == TableCreation::Never)
        return rt::fail(rt::ErrorKind::Invalid,
                        std::string("Die Tabelle ") + table.fileLiteral + " wird nicht angelegt.");
    if (std::string_view(table.className) == "GST")
        return prepareFeeCatalogue(folder, eventNumber, host);
    auto path = pathIn(table, folder, eventNumber);
    if (!path)
        return path.failure();
    if (table.creation == TableCreation::Anew)
        return recreateScratch(table, *path);
    return ensureFromLayout(table, *path, host);
}

rt::Result<CreationOutcome> createFromLayout(const TournamentTable& table,
                                             const std::filesystem::path& folder,
                                             std::string_view eventNumber)
{
    if (table.creation != TableCreation::Never)
        return createIfMissing(table, folder, eventNumber);
    auto path = pathIn(table, folder, eventNumber);
    if (!path)
        return path.failure();
    return ensureFromLayout(table, *path, nullptr);
}

}  // namespace velm::data::tournament
