#include "tournament/results/competition_run.h"

#include <vector>

namespace velm::tournament::results {

ComputationRun computeStarters(SPRINGERGEBNIS& result, dbs::DbServer& starters)
{
    ComputationRun run;
    std::vector<std::uint32_t> records;
    for (starters.GOTOP(); !starters.eof(); starters.SKIP())
        records.push_back(starters.RECNO());
    run.fileLocked = starters.FLOCK();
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
    if (run.fileLocked) {
        run.written = starters.COMMIT();
        run.written = starters.UNLOCK() && run.written;
    }
    return run;
}

}  // namespace velm::tournament::results
