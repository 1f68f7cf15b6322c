#pragma once
// The frame the three result classes share: the competition's settings, the starters work
// area positioned on the starter, the sort key being built and the team computation that
// follows every stored result in a team competition (team total, dropped results, team
// row in the team table, team placings).
//
// One object per competition. The starters work area belongs to the caller, who locks and
// commits the starter's own fields as its table discipline requires; the team writes lock
// their records themselves, identify each row again under its lock, wait for what another
// station holds as a save does, and skip it once the computation's patience is spent.
//
// A run over the competition (competition_run.h) gives the object its journal of written
// rows: every row the object writes is then noted there under its lock before the write, the
// locks stay held for the run, and the first write the tables refuse stops the writes and is
// kept for the run to put back what was written, instead of being shown.

#include "data/lock_retry.h"
#include "data/taken_row.h"
#include "data/written_rows.h"
#include "platform/runtime/result.h"
#include "platform/dbserver/dbserver.h"
#include "tournament/results/competition_settings.h"
#include "tournament/results/result_sink.h"
#include "tournament/results/sort_key.h"
#include "tournament/results/starter_fields.h"
#include "tournament/results/time_faults.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velm::tournament::results {

// Why the computation left a starter without a result: what his record lacks or holds that
// it cannot read (`entryMissing`: entering it gives him one), or what gives him none by the
// rules (hors concours, eliminated, not ready to start).
struct NoResult {
    std::string reason;
    bool entryMissing = true;
};

// Opens the team results table (event number + "MS.DBF") shared, order 1 selected; an
// unopened server (or none) means the table is not there.
using TeamTableOpener = std::function<std::unique_ptr<dbs::DbServer>()>;

class ResultComputation {
public:
    ResultComputation(const CompetitionSettings& settings, dbs::DbServer& starters, ResultSink& sink,
                      TeamTableOpener openTeamTable);
    virtual ~ResultComputation() = default;
    ResultComputation(const ResultComputation&) = delete;
    ResultComputation& operator=(const ResultComputation&) = delete;

    // The key pieces of the last computation (individual or team).
    const SortKey& sortKey() const { return key_; }

    // Computes and writes the result of the starter the table stands on, as the class does
    // for a starter whose faults, times or marks were entered (with the team after it).
    virtual void computeStarter() = 0;
    // The rides whose stored time faults the computation keeps for want of a time allowed
    // (only show jumping computes time faults).
    virtual std::vector<RideWithoutTimeAllowed> timeFaultsKept() const { return {}; }
    // Why the starter the table stands on has no result after computeStarter: what of his
    // record the computation could not read as a ride or a mark, or that he rides hors
    // concours; the closing message names him with it.
    NoResult noResultReason() const;

    // Team results of the starter's team (members: equal PRNUM + ABTEILUNG + MANUM).
    // The round entry of the current starter: faults figure, time figure, record number.
    virtual std::string GETMANNSCHAFTUMLAUF(int round) const = 0;
    // The team result text ("4.00/71.53"), empty without a result; sets NUMLAUF, the pieces
    // of the deciding round and the members' dropped-result markers.
    std::string GETMANNSCHAFTERGEBNIS(const std::string& teamKey);
    // Marks the results beyond the counting ones in `entries` with the round code.
    void SETZESTREICH(const std::vector<std::string>& entries, const std::string& roundCode, int slot);
    // Starters of the team in the deciding round; sets NMATEILNEHMER.
    std::uint32_t GETMANNSCHAFTSTARTS(const std::string& teamKey);
    // Recomputes the starter's team, writes its row of the team table and ranks the teams.
    void RECHNEMANNSCHAFT();
    // Gives every team of the starter's competition and division with a result its placing.
    void MAMFPLATZ();

    // A team table the caller keeps open for a whole run (under its file lock): the team
    // updates use it in place of a table opened for each update. Null: open one each time.
    void holdTeamTable(dbs::DbServer* teams) { heldTeams_ = teams; }
    const TeamTableOpener& teamTableOpener() const { return openTeamTable_; }
    // The team table could not be opened (missing, damaged, held exclusively elsewhere):
    // the first time this object meets it, the user is told in one stop box; true from
    // then on, so that a run over the competition stops instead of telling every member.
    void teamTableNotOpened(const dbs::DbServer* teams);
    bool teamTableFailed() const { return teamTableFailed_; }
    // The patience of the computation's locks (the starters', the team rows', the markers'):
    // the run waits for rows another station holds once, not for each of them.
    data::SavePatience& lockPatience() { return lockPatience_; }

    // The journal of a run (null: none): see above. Giving one forgets an earlier refusal.
    void keepWritesIn(data::WrittenRows* rows)
    {
        written_ = rows;
        refusal_ = {};
    }
    // The first write the tables refused while a journal was given, as the refusing call
    // answered it; a success when none was.
    const rt::Status& refusal() const { return refusal_; }
    // Writes the fields the computation put into the current starter: false, with the write
    // thrown away and the refusal noted (refused()), when a field or the commit was refused.
    bool commitStarter();

    std::uint32_t NMASTARTER = 0;
    std::uint32_t NMATEILNEHMER = 0;
    bool LMANNSCHAFT = false;
    std::uint32_t NMARECNO = 0;
    std::uint32_t NUMLAUF = 0;

protected:
    // What the starter lacks for a result, once hors concours, eliminated and not ready to
    // start are ruled out.
    virtual std::string missingForResult() const { return "kein Ritt und keine Note eingetragen"; }
    // The team's entries per round (all lists the same length, in table order).
    using RoundLists = std::vector<std::vector<std::string>>;
    // Sorts the lists, sums the counting entries, marks the dropped ones and sets the
    // deciding round and its pieces; returns the result text.
    virtual std::string teamTotal(RoundLists& lists) = 0;
    virtual int teamRoundCount() const = 0;
    // The member counts as a starter of the deciding round.
    virtual bool startedInDecidingRound() const = 0;
    // Puts the starts digit into the faults piece of the deciding round.
    virtual void applyStartsDigit(std::uint32_t starters) = 0;

    // The round entry from two figures and the current record number.
    std::string entry(double faults, double time) const;
    std::string noResultEntry() const;
    static bool hasResult(const std::string& entry);
    static double faultsFigure(const std::string& entry);
    static double timeFigure(const std::string& entry);
    static std::uint32_t recordOf(const std::string& entry);
    std::string teamKeyOfCurrent() const;
    void emptyResult() const;  // ERGVISUMME, PLATZ, GEWINN := empty
    // The team table for one update: the held one in order 1 without scope, or one opened
    // for it (owned by the result).
    struct TeamTableUse {
        std::unique_ptr<dbs::DbServer> owned;
        dbs::DbServer* table = nullptr;
    };
    TeamTableUse teamTable() const;
    // The team's row found or made in `teams`, locked and identified again, then written.
    void writeTeamRow(dbs::DbServer& teams, const std::string& teamKey);
    // Writes `value` into `field` of the row (a member's marker, a team's placing) under its
    // lock, taken with the computation's patience: a row another station holds past it, or
    // changed or deleted meanwhile, keeps its value; a refused write is noted (refused()).
    void writeRow(dbs::DbServer& table, const data::TakenRow& row, const char* field, const std::string& value);
    // A write the tables refused: kept as the run's refusal (the first one) while a journal
    // is given, else shown in a stop box with the table's message.
    void refused(const rt::Error& failure, const std::string& caption = {}, int number = 0);
    // Whether a refused write stopped the run's writes.
    bool writesStopped() const { return written_ && !refusal_.ok(); }
    // The fields the computation put into the current starter were all taken; otherwise
    // they are thrown away and the refusal is noted.
    bool starterFieldsTaken();

    const CompetitionSettings& settings_;
    StarterFields starter_;
    ResultSink& sink_;
    TeamTableOpener openTeamTable_;
    dbs::DbServer* heldTeams_ = nullptr;
    bool teamTableFailed_ = false;
    data::WrittenRows* written_ = nullptr;
    rt::Status refusal_;
    data::SavePatience lockPatience_;
    SortKey key_;
    // The members' dropped-result markers while a team total runs: as stored and as wanted.
    struct Marker {
        data::TakenRow row;  // the member as the team total read him
        std::string stored;
        std::string wanted;
    };
    std::map<std::uint32_t, Marker> markers_;
};

}  // namespace velm::tournament::results
