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
            run.skippedStarters.push_back(starterName(starters));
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
        if (rt::EmptyText(dbs::asText(starters.FIELDGET("ERGVISUMME"))))
            run.withoutResult.push_back({starterName(starters), result.noResultReason()});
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

std::string starterName(const dbs::DbServer& starters)
{
    return "Kopfnummer " + rt::AllTrim(dbs::asText(starters.FIELDGET("KOPFNR")));
}

std::string closingText(const ComputationRun& run)
{
    const int withResult = run.stored - static_cast<int>(run.withoutResult.size());
    std::string text =
        "Ergebnisse von " + std::to_string(withResult) + (withResult == 1 ? " Starter" : " Startern") + " berechnet.";
    if (!run.withoutResult.empty()) {
        text += run.withoutResult.size() == 1 ? "\r\nOhne Ergebnis blieb 1 Starter:"
                                              : "\r\nOhne Ergebnis blieben " +
                                                    std::to_string(run.withoutResult.size()) + " Starter:";
        bool entryMissing = false;
        for (const StarterWithoutResult& starter : run.withoutResult) {
            text += "\r\n" + starter.starter + ": " + starter.why.reason;
            entryMissing = entryMissing || starter.why.entryMissing;
        }
        if (entryMissing)
            text += "\r\nGeben Sie ihre Zeiten, Fehler oder Noten ohne Zeichen davor ein und berechnen Sie erneut.";
    }
    if (run.timeFaultsChanged > 0)
        text += "\r\nDabei wurden die Zeitfehler von " + std::to_string(run.timeFaultsChanged) + " Startern ge\xE4ndert.";
    if (!run.timeFaultsKept.empty())
        text += "\r\n" + timeFaultsKeptText(run.timeFaultsKept);
    if (run.skipped > 0) {
        std::string names;
        for (const std::string& name : run.skippedStarters)
            names += (names.empty() ? "" : ", ") + name;
        text += "\r\n" + std::to_string(run.skipped) +
                (run.skipped == 1 ? " Starter wird gerade an einer anderen Station bearbeitet und wurde"
                                  : " Starter werden gerade an einer anderen Station bearbeitet und wurden") +
                " nicht berechnet (" + names + "); berechnen Sie erneut, wenn die andere Station sie freigegeben hat.";
    }
    return text;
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
