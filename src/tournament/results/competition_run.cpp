#include "tournament/results/competition_run.h"

#include "data/taken_row.h"
#include "data/written_rows.h"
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

// A starter as the run listed him: his record and the competition he belonged to then.
struct Listed {
    data::TakenRow row;
    std::string name;
};

std::vector<Listed> listStarters(dbs::DbServer& starters)
{
    std::vector<Listed> listed;
    for (starters.GOTOP(); !starters.eof(); starters.SKIP())
        listed.push_back({{starters.RECNO(),
                           {{"PRNUM", dbs::asText(starters.FIELDGET("PRNUM"))},
                            {"ABTEILUNG", dbs::asText(starters.FIELDGET("ABTEILUNG"))}}},
                          starterName(starters)});
    return listed;
}

// What another station changed of a listed starter: "PRNUM h\xE4lt jetzt \x84" "07\x93", "gel\xF6scht".
std::string changedText(const data::RowFound& found)
{
    if (found.found == data::RowAgain::Deleted)
        return "gel\xF6scht";
    return found.field + " h\xE4lt jetzt \x84" + found.now + "\x93";
}

// Takes the lock of every listed starter with the computation's patience and identifies him
// again under it; notes those held in `written` and returns their records. A lock refused
// for another reason than another station's is the run's refusal.
std::vector<std::uint32_t> holdStarters(ResultComputation& result, dbs::DbServer& starters,
                                        const std::vector<Listed>& listed, data::WrittenRows& written,
                                        ComputationRun& run)
{
    std::vector<std::uint32_t> held;
    for (const Listed& starter : listed) {
        if (run.fileLocked) {
            // Under the file lock nobody else writes: the list read under it stands.
            starters.GOTO(starter.row.record);
            written.remember(starters, starter.name, false);
            held.push_back(starter.row.record);
            continue;
        }
        const bool heldBefore = starters.isLocked(starter.row.record);
        const data::RowFound found = data::lockAgain(starters, starter.row, result.lockPatience());
        switch (found.found) {
        case data::RowAgain::Same:
            written.remember(starters, starter.name, !heldBefore);
            held.push_back(starter.row.record);
            break;
        case data::RowAgain::Locked:
            ++run.skipped;  // another station enters this starter's result, or still holds the table
            run.skippedStarters.push_back(starter.name);
            break;
        case data::RowAgain::Changed:
        case data::RowAgain::Deleted:
            run.changedStarters.push_back(starter.name + " (" + changedText(found) + ")");
            break;
        case data::RowAgain::Failed:
            run.refusal = starters.failure();
            return held;
        }
    }
    return held;
}

// Lets go of the table's file lock, which brings what was written under it to the disk; a
// refusal there is the run's when nothing was refused before.
void releaseFileLock(dbs::DbServer& table, ComputationRun& run)
{
    if (table.UNLOCK() || !run.refusal.ok())
        return;
    run.refusal = table.failure();
    run.releaseRefused = true;
}

}  // namespace

ComputationRun computeStarters(ResultComputation& result, dbs::DbServer& starters, const LastWrite& last)
{
    ComputationRun run;
    // A team competition needs its team table: without it no starter is computed, and the
    // user is told once rather than for every member. The run keeps it open throughout, so
    // that the team rows it writes stay locked until it ends.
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
    const bool teamsFileLocked = teams && teams->FLOCK();
    result.holdTeamTable(teams.get());
    {
        data::WrittenRows written;
        result.keepWritesIn(&written);
        const std::vector<std::uint32_t> held = holdStarters(result, starters, listStarters(starters), written, run);
        const std::vector<RideWithoutTimeAllowed> keptRides = result.timeFaultsKept();
        std::vector<bool> kept(keptRides.size(), false);
        for (const std::uint32_t record : held) {
            if (!run.refusal.ok())
                break;  // a starter's lock was refused: nothing is computed
            starters.GOTO(record);
            for (std::size_t ride = 0; ride < keptRides.size(); ++ride)
                if (const int position = starters.FIELDPOS(keptRides[ride].faults);
                    position > 0 && !rt::AllTrim(starters.storedField(position)).empty())
                    kept[ride] = true;
            const std::vector<std::string> before = timeFaultsOf(starters);
            result.computeStarter();
            // Whatever the computation left pending is written now, and its answer read.
            if (!result.commitStarter() || !result.refusal().ok()) {
                run.refusal = result.refusal();
                break;
            }
            starters.GOTO(record);
            if (replacesStoredFaults(before, timeFaultsOf(starters)))
                ++run.timeFaultsChanged;
            if (rt::EmptyText(dbs::asText(starters.FIELDGET("ERGVISUMME"))))
                run.withoutResult.push_back({starterName(starters), result.noResultReason()});
            ++run.stored;
        }
        for (std::size_t ride = 0; ride < keptRides.size(); ++ride)
            if (kept[ride])
                run.timeFaultsKept.emplace_back(keptRides[ride].name);
        if (run.refusal.ok() && last)
            if (rt::Status stored = last(run); !stored) {
                run.refusal = std::move(stored);
                run.settingsRefused = true;
            }
        if (!run.refusal.ok())
            run.notPutBack = written.putBack();
        result.keepWritesIn(nullptr);
        result.holdTeamTable(nullptr);
    }  // the record locks the run took go with its journal
    if (teamsFileLocked)
        releaseFileLock(*teams, run);
    if (run.fileLocked)
        releaseFileLock(starters, run);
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
    if (run.changedStarters.size() == 1)
        text += "\r\n1 Starter wurde nicht berechnet, weil eine andere Station ihn inzwischen ge\xE4ndert hat: " +
                run.changedStarters.front() + "; er geh\xF6rt nicht mehr zu dieser Pr\xFC" "fung.";
    else if (!run.changedStarters.empty())
        text += "\r\n" + std::to_string(run.changedStarters.size()) +
                " Starter wurden nicht berechnet, weil eine andere Station sie inzwischen ge\xE4ndert hat: " +
                rt::Joined(run.changedStarters) + "; sie geh\xF6ren nicht mehr zu dieser Pr\xFC" "fung.";
    if (run.skipped > 0) {
        const std::string names = rt::Joined(run.skippedStarters);
        text += "\r\n" + std::to_string(run.skipped) +
                (run.skipped == 1 ? " Starter wird gerade an einer anderen Station bearbeitet und wurde"
                                  : " Starter werden gerade an einer anderen Station bearbeitet und wurden") +
                " nicht berechnet (" + names + "); berechnen Sie erneut, wenn die andere Station sie freigegeben hat.";
    }
    return text;
}

std::string refusedText(const ComputationRun& run)
{
    std::string text;
    if (run.releaseRefused)
        return "Die Ergebnisse und die Einstellungen dieser Berechnung sind geschrieben, aber die Tabelle meldet "
               "beim Freigeben einen Fehler:\r\n" +
               run.refusal.error() +
               "\r\nPr\xFC" "fen Sie den Datenordner und berechnen Sie die Pr\xFC" "fung erneut.";
    if (run.settingsRefused)
        text = "Die Einstellungen, mit denen berechnet wurde, konnten nicht bei der Pr\xFC" "fung gespeichert "
               "werden:\r\n" +
               run.refusal.error();
    else
        text = "Die Ergebnisse konnten nicht gespeichert werden:\r\n" + run.refusal.error();
    if (run.notPutBack.empty())
        text += "\r\nWas die Berechnung schon geschrieben hatte, wurde zur\xFC" "ckgesetzt: die Starter und die "
                "Mannschaftsergebnisse stehen, wie sie vor der Berechnung standen";
    else
        text += "\r\nNicht zur\xFC" "ckgesetzt werden konnten und halten Werte dieser Berechnung: " +
                rt::Joined(run.notPutBack) + "; alle \xFC" "brigen Starter und Mannschaftsergebnisse stehen, wie sie vor "
                "der Berechnung standen";
    text += run.settingsRefused ? "." : ", die Einstellungen der Pr\xFC" "fung blieben unver\xE4ndert.";
    return text + "\r\nBitte beheben Sie die Ursache und berechnen Sie die Pr\xFC" "fung erneut.";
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
