/*
 * Makes the event's fee tables ready before they are opened, and opens the competition table
 * itself. Preparation runs in a fixed order, catalogue, competition table, then the remaining
 * tables, and stops at the first failure, so tables created before it stay in place. Opening the
 * competition table first runs the same preparation for it, then decides between exclusive, shared
 * and read-only access, and returns a server only once order 1 is set. Pauses and progress display
 * come in through optional callbacks, and failures come back as results that name the table
 * concerned.
 */
#include "tournament/fees/fee_table_preparation.h"

#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_naming.h"

namespace velm::tournament::fees {
namespace {

constexpr int kCompetitionTableWaits = 10;
constexpr double kCompetitionTableWaitSeconds = 0.5;

rt::Status createIfMissing(const char* className, const std::filesystem::path& dataFolder,
                           std::string_view eventNumber)
{
    const data::tournament::TournamentTable* table = data::tournament::findTable(className);
    if (!table)
        return rt::fail(rt::ErrorKind::NotFound, std::string(className) + ": keine Tabelle");
    if (auto created = data::tournament::createIfMissing(*table, dataFolder, eventNumber); !created)
        return rt::namingFile(table->fileLiteral, created.failure());
    return {};
}

}  // namespace

rt::Status prepareCompetitionTable(const std::filesystem::path& dataFolder, const CompetitionTableWait& how)
{
    const std::filesystem::path table = dataFolder / "PR.DBF";
    // The file is looked for before each pause, so an existing table costs no delay. Without a
    // wait callback the lookups follow one another at once.
    for (int waits = 0; !dbs::findFile(table) && waits < kCompetitionTableWaits; ++waits)
        if (how.wait)
            how.wait(kCompetitionTableWaitSeconds);
    if (!dbs::findFile(table) && how.tournamentProgramRunning)
        return rt::fail(rt::ErrorKind::NotFound, std::string(kCompetitionTableMissing));
    return createIfMissing("PR", dataFolder, {});
}

rt::Result<std::unique_ptr<dbs::DbServer>> OPENPRUEFDAT(const std::filesystem::path& dataFolder,
                                                        bool exclusive, const CompetitionTableWait& how,
                                                        const std::function<void()>& beep, bool readOnly)
{
    if (auto prepared = prepareCompetitionTable(dataFolder, how); !prepared)
        return prepared.failure();
    const auto file = dbs::findFile(dataFolder / "PR.DBF").value_or(dataFolder / "PR.DBF");
    // A table left as found (an older layout, an index file its header names but that is
    // gone) is only read, its orders taken from its records: nothing builds or writes in it.
    const data::tournament::TournamentTable& layoutOwner = *data::tournament::findTable("PR");
    const auto asFound = dbs::unaskedBuild(file, layoutOwner.layout());
    // Must be settled before the first open, because it also decides below whether exclusive use
    // may be asked for at all.
    readOnly = readOnly || (asFound && (asFound->olderLayout || asFound->indexMarked));
    const auto heldElsewhere = [](const dbs::DbServer& server) {
        return !server.isOpen() && server.statusKind() == rt::ErrorKind::InUse;
    };
    exclusive = exclusive && !readOnly;
    auto server = std::make_unique<dbs::DbServer>(dbs::OpenSpec{file, !exclusive, readOnly});
    if (exclusive && heldElsewhere(*server)) {
        if (beep)
            beep();
        // readOnly is necessarily false here, since exclusive was cleared above for a read-only
        // open.
        server = std::make_unique<dbs::DbServer>(dbs::OpenSpec{file, true});
    }
    // A station that holds the table for itself (the tournament program building its
    // index, another station's exclusive open) is awaited as the table's creation is.
    const bool waited = heldElsewhere(*server);
    if (waited && how.shown.begins)
        how.shown.begins("PR.DBF");
    // Only InUse keeps the loop going; another failure ends it at once and is reported below with
    // its own status.
    for (int waits = 0; heldElsewhere(*server) && waits < kCompetitionTableWaits; ++waits) {
        if (how.wait)
            how.wait(kCompetitionTableWaitSeconds);
        server = std::make_unique<dbs::DbServer>(dbs::OpenSpec{file, true, readOnly});
    }
    if (waited && how.shown.ends)
        how.shown.ends();
    if (heldElsewhere(*server))
        return rt::fail(rt::ErrorKind::InUse, std::string(kCompetitionTableHeld) + " " + server->STATUS() +
                                                  std::string(kCompetitionTableHeldAdvice));
    if (!server->isOpen())
        return rt::fail(server->statusKind(), "PR.DBF: " + server->STATUS());
    // Has to come before SETORDER(1), which needs an order to select.
    if (server->ORDERCOUNT() == 0 && asFound)
        (void)server->takeOrdersFromRecords(layoutOwner.layout());  // SETORDER below names a failure
    if (!server->SETORDER(1))
        return rt::fail(server->statusKind(), "PR.DBF: " + server->STATUS());
    return server;
}

rt::Status prepareFeeTables(const std::filesystem::path& dataFolder, std::string_view eventNumber,
                            const CompetitionTableWait& how)
{
    if (auto catalogue = data::tournament::prepareFeeCatalogue(dataFolder, eventNumber); !catalogue)
        return rt::failAs(catalogue.failure(), "GEB: " + catalogue.error());
    if (auto competitions = prepareCompetitionTable(dataFolder, how); !competitions)
        return competitions;
    for (const char* className : {"NENNGB", "SCHECK"})
        if (auto created = createIfMissing(className, dataFolder, eventNumber); !created)
            return created;
    return {};
}

}  // namespace velm::tournament::fees
