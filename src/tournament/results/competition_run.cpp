#include "tournament/results/competition_run.h"

#include <memory>
#include <vector>

namespace velm::tournament::results {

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
    for (const std::uint32_t record : records) {
        starters.GOTO(record);
        if (!run.fileLocked && !starters.RLOCK()) {
            ++run.skipped;  // another station enters this starter's result
            continue;
        }
        result.computeStarter();
        starters.GOTO(record);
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

}  // namespace velm::tournament::results
