#include "tournament/results/competition_run.h"

#include "platform/runtime/strings.h"

#include <memory>
#include <string>
#include <vector>

namespace velm::tournament::results {
namespace {

// The stored time faults of the current starter, one text per ride (none where the table
// has no such field).
std::vector<std::string> timeFaultsOf(const dbs::DbServer& starters)
{
    std::vector<std::string> faults;
    for (const char* name : {"ZEITFEHL1", "ZEITFEHL2", "ZEITFEHL3", "ZEITFEHL4", "ZEITFEHL5"})
        if (const int position = starters.FIELDPOS(name); position > 0)
            faults.push_back(rt::AllTrim(starters.storedField(position)));
    return faults;
}

// Whether a stored time fault was replaced or blanked (time faults computed where none
// were stored are no change the user must be told of).
bool replacesStoredFaults(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (!before[i].empty() && before[i] != after[i])
            return true;
    return false;
}

}  // namespace

ComputationRun computeStarters(ResultComputation& result, dbs::DbServer& starters)
{
    ComputationRun run;
    std::vector<std::uint32_t> records;
    for (starters.GOTOP(); !starters.eof(); starters.SKIP())
        records.push_back(starters.RECNO());
    // A team competition needs its team table: without it no starter is computed, and the
    // user is told once rather than for every member.
    std::unique_ptr<dbs::DbServer> teams;
    if (result.LMANNSCHAFT) {
        if (result.teamTableOpener())
            teams = result.teamTableOpener()();
        if (!teams || !teams->isOpen()) {
            result.teamTableNotOpened(teams.get());
            run.stopped = true;
            return run;
        }
    }
    run.fileLocked = starters.FLOCK();
    // The team rows likewise under the file lock, when nobody else holds a lock in them.
    if (teams) {
        if (teams->FLOCK())
            result.holdTeamTable(teams.get());
        else
            teams.reset();
    }
    const std::vector<RideWithoutTimeAllowed> keptRides = result.timeFaultsKept();
    std::vector<bool> kept(keptRides.size(), false);
    for (const std::uint32_t record : records) {
        starters.GOTO(record);
        if (!run.fileLocked && !result.lockPatience().lockRecord(starters, record)) {
            ++run.skipped;  // another station enters this starter's result, or still holds the table
            continue;
        }
        for (std::size_t ride = 0; ride < keptRides.size(); ++ride)
            if (const int position = starters.FIELDPOS(keptRides[ride].faults);
                position > 0 && !rt::AllTrim(starters.storedField(position)).empty())
                kept[ride] = true;
        const std::vector<std::string> before = timeFaultsOf(starters);
        result.computeStarter();
        starters.GOTO(record);
        if (replacesStoredFaults(before, timeFaultsOf(starters)))
            ++run.timeFaultsChanged;
        if (!run.fileLocked) {
            run.written = starters.COMMIT() && run.written;
            // A lock left over ends with the table.
            (void)starters.UNLOCK(record);  // writes nothing: the commit wrote or dropped the change
        }
        ++run.stored;
        if (result.teamTableFailed()) {
            run.stopped = true;  // the team table went away during the run
            break;
        }
    }
    for (std::size_t ride = 0; ride < keptRides.size(); ++ride)
        if (kept[ride])
            run.timeFaultsKept.emplace_back(keptRides[ride].name);
    if (teams) {
        result.holdTeamTable(nullptr);
        run.written = teams->COMMIT() && run.written;
        run.written = teams->UNLOCK() && run.written;
    }
    if (run.fileLocked) {
        run.written = starters.COMMIT() && run.written;
        run.written = starters.UNLOCK() && run.written;
    }
    return run;
}

std::string timeFaultsKeptText(const std::vector<std::string>& rides)
{
    std::string names;
    for (std::size_t i = 0; i < rides.size(); ++i)
        names += (i == 0 ? "" : i + 1 == rides.size() ? " und " : ", ") + rides[i];
    return "Die gespeicherten Zeitfehler von " + names +
           " wurden nicht neu berechnet: daf\xFCr ist keine erlaubte Zeit eingetragen. Tragen Sie die "
           "erlaubte Zeit ein und berechnen Sie erneut, dann werden sie aus den Zeiten neu berechnet.";
}

}  // namespace velm::tournament::results
