#pragma once
// GENXML: the international federation's result document of one discipline of the current
// event. It reads the event, its competitions, starters, riders, horses and teams, collects
// the document as finished lines and writes them as one UTF-8 file with CR LF line ends.
//
// Display-free: boxes go through ResultExportSink; the tables come in opened by the caller
// (ResultExportTables), so the writer does not depend on how they were opened.

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/result.h"
#include "tournament/results/competition_settings.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velm::exchange {

class ResultExportSink {
public:
    virtual ~ResultExportSink() = default;
    virtual void stopBox(const std::string& text, const std::string& caption) = 0;
    virtual void infoBox(const std::string& text) = 0;
    // Writing the file: two lines of text and the number of steps, then one step per line
    // written, then the end (WARTE1 in the program; nothing without a display).
    virtual void beginProgress(const std::string& first, const std::string& second, std::size_t steps)
    {
        (void)first, (void)second, (void)steps;
    }
    virtual void progress() {}
    virtual void endProgress() {}
};

// The tables the writer reads, positioned and ordered as it relies on.
struct ResultExportTables {
    dbs::DbServer& va;        // VA.DBF, the events
    dbs::DbServer& pr;        // PR.DBF, order 1: VNR+PRNR+ABTLG
    dbs::DbServer& pr1;       // PR1.DBF, order 1: VNR+PRNR+ABTLG
    dbs::DbServer& starters;  // event + "vapr.dbf" in result order: PRNUM+ABTEILUNG+ERGVISUMME
    dbs::DbServer& riders;    // event + "rt.dbf", ordered by RPNR
    dbs::DbServer& horses;    // event + "pf.dbf", ordered by KOPFNR
    dbs::DbServer& teams;     // event + "VAMS.DBF", order 1: MANUM
    // Opens event + "MS.DBF" (team results) shared with order 1 selected.
    std::function<std::unique_ptr<dbs::DbServer>()> openTeamResults;
    // The tables of the dressage, eventing, driving and officials lines; a writer without
    // one writes the lines that need it as for a table without records.
    dbs::DbServer* testSheets = nullptr;      // AUFGABEN.DBF, order 1: UPPER(AUFGABE)
    dbs::DbServer* marks = nullptr;           // event + "FO.DBF", order 1: PRNUM+ABTEILUNG+KOPFNR+slot
    dbs::DbServer* officials = nullptr;       // event + "VAFEI.DBF", order 1: ID_CODE+FAMNAM
    dbs::DbServer* obstacleFaults = nullptr;  // the obstacle faults (VIHI), order VNUMMER
    dbs::DbServer* starterKeys = nullptr;  // event + "vapr.dbf" again, order 1: PRNUM+ABTEILUNG+KOPFNR+RPNR
    dbs::DbServer* turnouts = nullptr;     // event + "vafa.dbf", order 1: PRNUM+ABTEILUNG+RUENUM+RPNR
    dbs::DbServer* transfers = nullptr;    // event + "XTP.DBF", order PRN: PRNR+ABTEILUNG
};

// A row of AVISTATUSCOMPLEMENT: the status text ("EL: ", "RET:" or "WDR:" and more), the
// complement written with the status and the reason number it stands for (AUSNUM).
struct StatusComplement {
    std::string status;
    std::string complement;
    int reason = 0;
};

// The status complements as the host keeps them: entries "reason=status text|complement"
// (reason: the AUSNUM number), in entry order. An entry whose key is no whole number or
// whose value has no "|" is left out.
std::vector<StatusComplement> statusComplementsFrom(
    const std::vector<std::pair<std::string, std::string>>& entries);

// When the document is generated: local date and time and the offset from UTC in minutes.
struct GeneratedAt {
    rt::Date date;
    int hour = 0, minute = 0, second = 0;
    int utcOffsetMinutes = 0;
    static GeneratedAt now();
};

struct ResultExportRequest {
    std::string kind;                                 // CEVTYP: "DRE", "JMP", "EV" or "A"
    std::string eventNumber;                          // _CVANUMMER
    std::string version;                              // NVERSION as text
    std::filesystem::path folder;                     // where the file goes (OFSERG)
    std::vector<int> specialKinds;                    // ASPEZIAL: the numeric kind of special kind 1, 2, ...
    std::string drivingEventCode;                     // CEVENTCODE
    std::vector<StatusComplement> statusComplements;  // AVISTATUSCOMPLEMENT: empty by default
    // Dressage starters in the scheme with four collective marks (RESULTDRE4COLLMARKS)
    // in place of the standard dressage lines.
    bool fourCollectiveMarks = false;
    // The officials block (OFFICIAL) after the venue line.
    bool withOfficials = false;
    GeneratedAt generated = GeneratedAt::now();
};

// The "+hh:mm" / "-hh:mm" form of an offset from UTC.
std::string utcOffsetText(int minutes);

struct JudgeSlot;

class GENXML {
public:
    GENXML(ResultExportTables tables, ResultExportSink& sink);
    ~GENXML();
    GENXML(const GENXML&) = delete;
    GENXML& operator=(const GENXML&) = delete;

    // Numbers the teams of each nation (XTNAT): the first team of a nation without
    // suffix, further teams "2", "3", ... in team number order; only changed suffixes are
    // written, each under a record lock (a team another station holds keeps its suffix).
    // A refused write stops the numbering with the server's failure.
    rt::Status NUMBERNATIONTEAMS();

    // Collects and writes the document of the request's kind. Returns the file written;
    // NotFound when there was nothing to export (the user was told), Invalid for a kind
    // this writer does not write, IO when the file could not be created or written (the
    // user was told with the path).
    rt::Result<std::filesystem::path> MAKEXML(const ResultExportRequest& request);

    // The officials block of the request's discipline alone (the lines of OFFICIAL, UTF-8),
    // without a file; NotFound when the event has no federation id for the discipline.
    rt::Result<std::vector<std::string>> officialsBlock(const ResultExportRequest& request);

    // The collected lines of the last MAKEXML (UTF-8, as the file holds them, without line
    // ends); the values read from tables carry the characters their tables hold.
    const std::vector<std::string>& lines() const { return AXMLRECORD; }

    // The competitions the last written file holds without a participant, each with what
    // its participations lack ("Pr\xFC" "fung 5: keine Starter in S000000001vapr.dbf"). A
    // document whose every competition would be without one is not written.
    const std::vector<std::string>& competitionsWithoutParticipants() const;
    // The competitions of the last written file whose FEI_CODE is empty, each written in its
    // event with the code the event's other competitions carry, with a line that says so.
    std::vector<std::string> competitionsWithEventCode() const;
    // The riders hors concours (AK in the starters) the last document left out, under a line
    // that says so, one line each ("Pr\xFC" "fung 5: Kopfnummer 0012"): they ride without a
    // placing and have no result. Empty when there were none.
    std::string horsConcoursNote() const;
    // What counts as ready or out in SBEREIT and where it is set, when a competition of the
    // last export lacked a starter that is ready or out; empty otherwise.
    std::string readinessNote() const;

private:
    struct State;
    // Resets the state for the request and reads the event (READVA); tells the user and
    // fails when the kind is unknown or the event has no federation id for it.
    rt::Status startDocument(const ResultExportRequest& request);
    void EVENT();
    // Finds the event in VA by its full number and fills the event's variables; returns
    // which look-up failed (the event, the driving event's code, the discipline's FEI id)
    // or nothing.
    std::string READVA();
    void GETPRFARRAY();
    // The number of divisions the starters of the competition on which PR stands were given
    // by the division by performance (the highest TEILABT of a starter with a TLPLATZ, 1 when
    // one division is left); 0 when they were not divided.
    int divisionsOfStarters() const;
    // The number of divisions the document writes of the competition on which PR stands (by
    // ABTLEIST, or the divisions of its starters); 0 when it is written undivided.
    int divisionsWritten() const;
    // What keeps the document from being written, a line each, with the way on after them;
    // empty when every competition can be written as the tables say.
    std::vector<std::string> documentProblems();
    // The competition on which PR stands: its FEI_ID that gives no event, or empty.
    std::string feiIdProblem() const;
    // The table the request's discipline reads that is not in the data folder (eventing the
    // obstacle faults, driving the turnouts), named with what the file would lack; empty when
    // the discipline has all it reads. A missing table is never read as an empty one.
    std::string missingTable() const;
    // The competition on which PR stands: ready starters that rode (any result field of its
    // kind: times, faults, judges' points, marks, placings) and have no computed result, or in
    // driving ready turnouts with phase results and no placing; empty otherwise.
    std::string uncomputedResults();
    // The record numbers of the starters of the competition on which PR stands, in order 1.
    std::vector<std::uint32_t> competitionStarters();
    std::string unplacedTurnouts();
    // The jumping competition on which PR stands: its ready starters with a figure in a ride
    // that the computation and the file read as no ride (a time that does not begin with a
    // digit, " 7"; faults or time faults of a ride without a time, a starter out of that ride
    // aside), each named with the field and what it holds; empty when there is none.
    std::string unreadRides();
    // The stored jump-off setting of the competition on which PR1 stands when it is no answer
    // of the field (neither "J" nor "N" nor blank), named; empty otherwise.
    std::string jumpOffSettingProblem();
    // Whether the competition on which PR1 stands has jump-offs as the computation keeps it
    // there ("J"): the file writes them then only.
    bool jumpOffs();
    // The settings the last "Ergebnisse berechnen" of the competition on which PR and PR1
    // stand ranked by, as it kept them there.
    tournament::results::CompetitionSettings storedJumpingSettings();
    // The fields of the current starter that unreadRides names ("ZEIT1 „ 7“ beginnt ...").
    std::vector<std::string> unreadRideFields(dbs::DbServer& starters);
    // The driving competition on which PR stands: its ready turnouts that lack the result of
    // a phase of the combination (they would be written without it); empty otherwise.
    std::string turnoutsWithoutPhases();
    // Whether the current starter has a mark above 0 in the marks table.
    bool hasMarks();
    // Whether the current starter rides hors concours (AK not empty): no result, no placing.
    bool horsConcours();
    // The divided competition on which PR stands: its starters whose division or place is out
    // of step with the results (a result entered, corrected or taken away after the division,
    // a result in a division above the number the document writes); empty otherwise.
    std::string divisionProblem();
    // The competition on which PR stands whose starters (driving: turnouts) stand under
    // another form of its number than PR.DBF holds ("05" beside "5 "): they would not be
    // written; empty otherwise.
    std::string startersUnderOtherNumbers();
    // The competition on which PR stands whose starters the file writes (ready or out; in
    // driving the turnouts) name a rider or a horse the riders or horses table lacks, or in a
    // team competition a team the teams table lacks: they would be written as empty athletes
    // or horses, or without their team; empty otherwise.
    std::string startersWithoutRiderOrHorse();
    // The jumping or dressage team competition on which PR stands whose riders have results
    // without team results; empty otherwise.
    std::string missingTeamResults();
    // The team competition on which PR stands whose team results hold a team in more than one
    // row ("1 " beside "01"); empty otherwise.
    std::string teamsInTwoRows();
    // The competitions marked for the export (FEI "1" in PR.DBF) that have no details record in
    // PR1.DBF, whose kind is therefore unknown: a line each.
    std::vector<std::string> competitionsWithoutDetails();
    // The dressage competition on which PR stands that writes its judges' marks (PRART "DSG")
    // but whose test (AUFGABE in PR1.DBF) is not in the test sheets; empty otherwise.
    std::string unknownTest();
    // Takes the stored result away from the starters of the competition on which PR stands
    // that are out (SBEREIT) but still carry one, telling the user of each; the starters it
    // cannot correct (another station holds them, or the write is refused), named; empty when
    // all were corrected.
    std::string correctOutWithResults();
    // correctOutWithResults for every competition of the document: the lines that keep the
    // file back, with the way on after them; empty when every such starter was corrected.
    std::vector<std::string> outWithResults();
    bool COMPETITION();
    // "Pr\xFC" "fung 5", "Pr\xFC" "fung 5/2" for a part, with " Abteilung 1" for a division
    // by performance: the competition on which PR stands as a message names it.
    std::string competitionName() const;
    // Where the current competition's participations come from, by its file's name.
    std::string tableName(const dbs::DbServer* table, const char* suffix) const;
    void RESULT();
    void RESULTFORKIND();
    void GETATHLET();
    void GETHORSE();
    void RESTRESULT();
    // The prize money and team lines of RESTRESULT, without its position.
    void prizeAndTeam();
    // Seeks the horse of a head number in the horses table, in whichever form either stores it.
    bool seekHorse(const std::string& head);
    // Seeks the current starter's marks of judge `slot` in the marks table, under whichever
    // form of the competition and head number they are stored; false without a marks table.
    bool seekMarks(char slot);
    void AUSNORM();
    std::string GETWC() const;
    // Whether the competition PRIMPORT names (CTEAMCOMPNO) is a team competition; CTEAMCOMPNO
    // then holds its number as PR.DBF stores it ("5 " where PRIMPORT says "05"), under which
    // its team rows and starters are sought.
    bool ISMANNSCHAFT();
    // Jumping.
    void RESULTJMP();
    void ROUNDJMP(bool jumpOff, const std::string& number, std::string faults, std::string time);
    void ROUNDJMPOUT(bool jumpOff, const std::string& number);
    std::string AUSSTATUS() const;
    std::string AUSSTECHEN() const;
    void AUSROUND();
    // Teams.
    struct MemberRow {
        std::uint32_t record;
        std::string placing;
        // The file writes his team eliminated (teamWrittenEliminated): he gets no team rank.
        bool teamEliminated = false;
    };
    // Whether the team row on which `row` stands is written eliminated ("el": fewer than three
    // starters in a jumping or eventing team); one rule for the team and its members.
    bool teamWrittenEliminated(dbs::DbServer& row, bool fewStartersEliminated) const;
    std::vector<MemberRow> TEAMGETMANRECORD();
    void TEAMJMP();
    void TEAMDRE();
    void TEAMEV();
    struct TeamKind;
    void teamParticipations(const TeamKind& kind);
    bool ISINMANNSCHAFT(const std::string& head);
    // The team result table in its fourth order scoped to a competition and division key,
    // at its top; null when it cannot be opened.
    std::unique_ptr<dbs::DbServer> openTeamRows(const std::string& key);
    // Officials.
    void JURY();
    void JUDGE();
    void OFFICIAL();
    void OFFICIAL2();
    std::string GETROLE(int position, const std::string& codes);
    // Dressage.
    std::string GETJUDGEPOSNEW(int judge, const std::string& position) const;
    void RESULTDRE();
    void RESULTDRE5();
    void RESULTDRE4COLLMARKS();
    void RESULTDRE5_4COLLMARKS();
    struct DressageTest;
    struct ProgramTotals {
        rt::Decimal score;       // the score of the total line
        rt::Decimal percentSum;  // the sum of the judges' percentages written
    };
    DressageTest dressageTest() const;
    void dressageEntry(bool five, bool fourCollectiveMarks);
    ProgramTotals dressageProgram(const DressageTest& test, bool five, bool fourCollectiveMarks);
    std::string judgeLine(const JudgeSlot& slot, int number, const DressageTest& test, bool five,
                          bool fourCollectiveMarks, double& percent);
    // The judges' marks of the current starter: the marks block with `writeLines`, else only
    // the sums (NPOINTS, the freestyle points) read from the marks table.
    void marksSheet(bool five, bool freestyle, bool fourCollectiveMarks, bool writeLines);
    void addTeamScore(const rt::Decimal& value, bool para);
    // Eventing.
    void RESULTEV();
    void AUSEV();
    struct ObstaclePenalties {
        bool LAUSQ = false;
        rt::Decimal NCROSSOBSTACLEPEN;
        std::string CAUSGRUND;
    };
    ObstaclePenalties GETOBSTACLEPEN(const std::string& key) const;
    // Driving.
    void RESULTDRV(bool secondPass);
    void GETATHLETFA();
    void GETHORSEFA(const std::string& head);
    void GETPHASELIST(const std::string& head, const std::string& backNumber, const std::string& rider);
    // The fields of the turnout row on which the turnouts table stands.
    std::map<std::string, std::string> turnoutFields() const;
    // The result field of phase 1 to 3 in a combination row (DRE_B, DRE_C, DRE_E).
    static const char* phaseResultField(int phase);
    // Seeks the turnout's row in the competition of phase 1 to 3 of the combination on which
    // the transfers table stands: true when found, the turnouts table then on it.
    bool seekPhaseTurnout(int phase, const std::string& backNumber, const std::string& rider);
    // The phases of the combination on which the transfers table stands for which the
    // turnout's combination row `row` holds neither a result nor a placing, though the
    // combination has a competition for the phase and the turnout is not out of it.
    std::vector<int> phasesWithoutResult(const std::map<std::string, std::string>& row,
                                         const std::string& backNumber, const std::string& rider);
    rt::Status WRITEXML(const std::filesystem::path& file);

    // The numeric kind of the competition's special kind (SPEZIAL of PR1), 0 for none.
    int specialKind() const;
    bool twoPhase() const;
    void add(std::string line) { AXMLRECORD.push_back(std::move(line)); }
    std::string field(dbs::DbServer& table, const char* name) const;
    std::string trimmed(dbs::DbServer& table, const char* name) const;
    // A field's numeric value, whether the table stores it as a number or as text (read as
    // `figure` reads it: "7,5" is 7.5).
    double number(dbs::DbServer& table, const char* name) const;

    ResultExportTables tables_;
    ResultExportSink& sink_;
    std::unique_ptr<State> s_;
    std::vector<std::string> AXMLRECORD;
};

}  // namespace velm::exchange
