#include "tournament/results/competition_run.h"

#include <memory>
#include <vector>

namespace velm::tournament::results {

ComputationRun computeStarters(SPRINGERGEBNIS& result, dbs::DbServer& starters)
{
    ComputationRun run;
    std::vector<std::uint32_t> records;
    for (starters.GOTOP(); !starters.eof(); starters.SKIP())
        records.push_back(starters.RECNO());
    run.fileLocked = starters.FLOCK();
    // A team competition's team rows likewise, when nobody else holds a lock in them.
    std::unique_ptr<dbs::DbServer> teams;
    if (result.LMANNSCHAFT && result.teamTableOpener()) {
        teams = result.teamTableOpener()();
        if (teams && teams->isOpen() && teams->FLOCK())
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
        result.SETZEZEITFEHLER();
        result.SPEICHERN();
        starters.GOTO(record);
        if (!run.fileLocked) {
            run.written = starters.COMMIT() && run.written;
            starters.UNLOCK(record);
        }
        ++run.stored;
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
