// What the result document would say that the tables do not: looked at for every
// competition of the document before a line of it is written. A competition whose FEI
// identifier gives no event, an event whose competitions carry different event codes, ready
// starters (turnouts) with a result field but no computed result, a division by performance
// out of step with the results, a team competition whose riders have results without
// their team's results, and starters stored under another form of their competition's
// number ("05" while PR.DBF holds "5 ") each keep the file from being written, named with
// the way on.

#include "exchange/result_export.h"
#include "data/tournament/competition_key.h"
#include "exchange/result_export_state.h"
#include "exchange/result_export_text.h"
#include "platform/runtime/strings.h"
#include "tournament/results/division_check.h"

#include <cmath>
#include <map>
#include <set>

namespace velm::exchange {
namespace {

const char* const kComputeFirst =
    "Bitte f\xFCr diese Pr\xFC"
    "fungen zuerst \"Ergebnisse > Ergebnisse berechnen\x85\" aufrufen und dann exportieren.";
const char* const kComputeInTheTournamentProgram =
    "Bitte die Ergebnisse dieser Vielseitigkeits- und Fahrpr\xFC"
    "fungen in der Ergebniserfassung des Turnierprogramms berechnen (\"Ergebnisse > Ergebnisse "
    "berechnen\x85\" von VelmTurnier berechnet nur Spring- und Dressurpr\xFC"
    "fungen) und dann exportieren.";
const char* const kComputeTeamsFirst =
    "Bitte f\xFCr diese Mannschaftspr\xFC"
    "fungen \"Ergebnisse > Ergebnisse berechnen\x85\" mit \"Mannschaft (M)\" aufrufen, damit die "
    "Mannschaftsergebnisse entstehen, und dann exportieren.";
const char* const kDivideAgain =
    "Bitte f\xFCr diese Pr\xFC"
    "fungen \"Ergebnisse > Teilung nach Leistung\x85\" erneut aufrufen, damit die Abteilungen den "
    "Ergebnissen folgen, und dann exportieren.";
const char* const kNumberFormsDiffer =
    "Bitte geben Sie diesen Startern im Turnierprogramm (oder mit einem dBase-Werkzeug, wenn kein Programm "
    "den Ordner benutzt) die Nummer, unter der ihre Pr\xFC"
    "fung in PR.DBF steht, und exportieren Sie dann.";
const char* const kCodesDiffer =
    "Bitte allen Pr\xFC"
    "fungen einer Veranstaltung denselben FEI_CODE in PR.DBF geben (die Pr\xFC"
    "fungsverwaltung des Turnierprogramms oder ein dBase-Werkzeug).";

// The result fields of a starter by kind, any of which shows that the starter has ridden,
// and how a message names them.
struct RiddenFields {
    const char* kind;
    std::vector<const char*> fields;
    const char* named;
};
const RiddenFields kRiddenFields[] = {
    {"JMP",
     {"ZEIT1", "ZEIT2", "ZEIT3", "ZEIT4", "ZEIT5", "FEHLER", "FEHLER2", "FEHLER3", "FEHLER4", "FEHLER5",
      "ZEITFEHL1", "ZEITFEHL2", "ZEITFEHL3", "ZEITFEHL4", "ZEITFEHL5", "PLATZ", "TLPLATZ"},
     "mit Zeit, Fehlern oder Platz"},
    // ZEITn and ZEITFEHLn hold a freestyle's technical and artistic percentages.
    {"DRE",
     {"DRE_H", "DRE_C", "DRE_M", "DRE_B", "DRE_E", "ZEIT1", "ZEIT2", "ZEIT3", "ZEIT4", "ZEIT5", "ZEITFEHL1",
      "ZEITFEHL2", "ZEITFEHL3", "ZEITFEHL4", "ZEITFEHL5", "PLATZ", "TLPLATZ"},
     "mit Richterpunkten, Noten oder Platz"},
    {"EV", {"ERGSPEZ", "ZEIT1", "FEHLER", "ZEITFEHL1", "ZEITQS", "ZEITFQS", "PLATZ", "TLPLATZ"},
     "mit Dressur-, Gel\xE4nde- oder Springergebnis oder Platz"},
};

// A driving turnout's phase results and placings in its combination row.
constexpr const char* kPhaseFields[] = {"DRE_B", "DRE_C", "DRE_E", "PLATZDRE", "PLATZGEL", "PLATZKEG"};

const RiddenFields* riddenFieldsOf(const std::string& kind)
{
    for (const RiddenFields& fields : kRiddenFields)
        if (kind == fields.kind)
            return &fields;
    return nullptr;
}

bool ready(const std::string& mark)
{
    return rt::Left(mark, 1) == std::string(1, kReadyMark);
}

}  // namespace

std::string GENXML::feiIdProblem() const
{
    dbs::DbServer& pr = tables_.pr;
    const std::string feiId = field(pr, "FEI_ID");
    const std::size_t underscore = feiId.rfind('_');
    if (underscore != std::string::npos && underscore != 0)
        return {};
    const std::string stored = rt::AllTrim(feiId);
    return competitionName() + ": FEI_ID in PR.DBF " +
           (stored.empty() ? std::string("ist leer.") : "lautet \"" + stored + "\".");
}

bool GENXML::hasMarks()
{
    dbs::DbServer* marks = tables_.marks;
    if (!marks)
        return false;
    dbs::DbServer& starters = tables_.starters;
    const std::string key = field(starters, "PRNUM") + field(starters, "ABTEILUNG") + field(starters, "KOPFNR");
    for (const JudgeSlot& slot : kFiveJudges) {
        if (!marks->SEEK(dbs::FieldValue(key + std::string(1, slot.letter))))
            continue;
        // NOTE1 to NOTE48 are the marks of a test; NOTE49 and NOTE50 the penalties.
        for (int mark = 1; mark <= 48; ++mark)
            if (const int position = marks->FIELDPOS("NOTE" + std::to_string(mark));
                position > 0 && rt::Val(dbs::asText(marks->FIELDGET(position))) > 0)
                return true;
    }
    return false;
}

std::string GENXML::uncomputedResults()
{
    const State& s = *s_;
    if (s.request.kind == "A")
        return unplacedTurnouts();
    const RiddenFields* ridden = riddenFieldsOf(s.request.kind);
    if (!ridden)
        return {};
    dbs::DbServer& starters = tables_.starters;
    const std::string key = field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    std::vector<std::uint32_t> records;
    starters.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    starters.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    for (starters.GOTOP(); !starters.eof(); starters.SKIP())
        records.push_back(starters.RECNO());
    starters.clearScope();
    int withoutResult = 0;
    for (const std::uint32_t record : records) {
        starters.GOTO(record);
        if (!ready(field(starters, "SBEREIT")) || !rt::EmptyText(field(starters, "ERGVISUMME")))
            continue;
        bool rode = s.request.kind == "DRE" && hasMarks();
        for (const char* name : ridden->fields)
            rode = rode || (starters.FIELDPOS(name) > 0 && rt::Val(field(starters, name)) > 0);
        if (rode)
            ++withoutResult;
    }
    if (withoutResult == 0)
        return {};
    return competitionName() + ": " + std::to_string(withoutResult) + " startbereite Starter " + ridden->named +
           " ohne berechnetes Ergebnis (ERGVISUMME in " + tableName(&starters, "vapr.dbf") + " ist leer).";
}

std::string GENXML::unplacedTurnouts()
{
    dbs::DbServer* turnouts = tables_.turnouts;
    if (!turnouts)
        return {};
    const std::string key = field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    turnouts->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    turnouts->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    int unplaced = 0;
    for (turnouts->GOTOP(); !turnouts->eof(); turnouts->SKIP()) {
        if (!ready(field(*turnouts, "SBEREIT")) || rt::Val(field(*turnouts, "PLATZ")) > 0)
            continue;
        bool drove = false;
        for (const char* name : kPhaseFields)
            drove = drove || rt::Val(field(*turnouts, name)) > 0;
        if (drove)
            ++unplaced;
    }
    turnouts->clearScope();
    if (unplaced == 0)
        return {};
    return competitionName() + ": " + std::to_string(unplaced) +
           " startbereite Gespanne mit Teilergebnissen ohne berechneten Gesamtplatz (PLATZ in " +
           tableName(turnouts, "vafa.dbf") + " ist leer).";
}

std::string GENXML::startersUnderOtherNumbers()
{
    dbs::DbServer* table = s_->request.kind == "A" ? tables_.turnouts : &tables_.starters;
    if (!table)
        return {};
    const std::string prnr = field(tables_.pr, "PRNR");
    const std::string division = rt::PadR(field(tables_.pr, "ABTLG"), 1);
    const std::vector<std::string> forms = data::tournament::otherNumberFormsHeld(*table, prnr, division[0]);
    if (forms.empty())
        return {};
    std::string named;
    for (const std::string& form : forms)
        named += (named.empty() ? "\"" : ", \"") + form + "\"";
    return competitionName() + ": Starter unter PRNUM " + named + " in " +
           tableName(table, s_->request.kind == "A" ? "vafa.dbf" : "vapr.dbf") +
           ", die Pr\xFC" "fung steht in PR.DBF unter PRNR \"" + prnr + "\"; sie w\xFCrden nicht geschrieben.";
}

std::string GENXML::divisionProblem()
{
    const bool driving = s_->request.kind == "A";
    dbs::DbServer* table = driving ? tables_.turnouts : &tables_.starters;
    if (!table)
        return {};
    const std::string key = field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    std::vector<tournament::results::DividedStarter> divided;
    table->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    table->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    for (table->GOTOP(); !table->eof(); table->SKIP()) {
        tournament::results::DividedStarter starter;
        // As the division ranks them: by the result key, a turnout by its placing.
        if (driving) {
            starter.name = "Gespann " + trimmed(*table, "RUENUM");
            const double place = rt::Val(field(*table, "PLATZ"));
            starter.result = place > 0 ? rt::StrZero(place, 4) : std::string();
        } else {
            starter.name = "Kopfnummer " + trimmed(*table, "KOPFNR");
            starter.result = rt::RTrim(field(*table, "ERGVISUMME"));
        }
        starter.division = static_cast<int>(rt::Val(field(*table, "TEILABT")));
        starter.place = static_cast<int>(rt::Val(field(*table, "TLPLATZ")));
        divided.push_back(std::move(starter));
    }
    table->clearScope();
    const std::vector<std::string> lines = tournament::results::divisionOutOfStep(divided);
    if (lines.empty())
        return {};
    return competitionName() + ": die Teilung nach Leistung passt nicht zu den Ergebnissen (" +
           tournament::results::joinedLines(lines) + ").";
}

std::string GENXML::missingTeamResults()
{
    const State& s = *s_;
    if ((s.request.kind != "JMP" && s.request.kind != "DRE") || trimmed(tables_.pr, "MAEI") != "M")
        return {};
    dbs::DbServer& starters = tables_.starters;
    const std::string key = field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    // The teams that have their row in the team table.
    std::set<double> teamsWithRow;
    if (auto rows = openTeamRows(key))
        for (; !rows->eof(); rows->SKIP())
            teamsWithRow.insert(std::trunc(rt::Val(field(*rows, "MANUM"))));
    starters.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    starters.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    int withResult = 0;
    std::set<std::string> teamsWithout;
    for (starters.GOTOP(); !starters.eof(); starters.SKIP()) {
        if (!ready(field(starters, "SBEREIT")) || rt::EmptyText(field(starters, "ERGVISUMME")))
            continue;
        // A rider in no team (team number 0) is written as an individual once there are team
        // results; a rider whose team has none would be written without it.
        const double team = std::trunc(rt::Val(field(starters, "MANUM")));
        if (teamsWithRow.empty() || (team > 0 && teamsWithRow.count(team) == 0)) {
            ++withResult;
            if (team > 0)
                teamsWithout.insert(wholeText(team));
        }
    }
    starters.clearScope();
    if (withResult == 0)
        return {};
    const std::string table = tableName(nullptr, "MS.DBF");
    if (teamsWithRow.empty())
        return competitionName() + ": " + std::to_string(withResult) +
               " Reiter mit Ergebnis, aber keine Mannschaftsergebnisse in " + table + ".";
    std::string teams;
    for (const std::string& team : teamsWithout)
        teams += (teams.empty() ? "" : ", ") + team;
    return competitionName() + ": " + std::to_string(withResult) + " Reiter mit Ergebnis, deren Mannschaft (" +
           teams + ") kein Mannschaftsergebnis in " + table + " hat.";
}

std::vector<std::string> GENXML::documentProblems()
{
    State& s = *s_;
    dbs::DbServer& pr = tables_.pr;
    dbs::DbServer& pr1 = tables_.pr1;
    std::vector<std::string> lines;
    bool badId = false;
    bool uncomputed = false;
    bool teamsUncomputed = false;
    bool divisionsOld = false;
    bool formsDiffer = false;
    std::set<std::uint32_t> seen;
    // The event codes of each event (the FEI identifier before its last "_"), by competition.
    std::map<std::string, std::map<std::string, std::string>> codes;
    for (const State::Row& row : s.APREVENT) {
        pr.GOTO(row.pr);
        pr1.GOTO(row.pr1);
        s.NABTLEIST = 0;
        const bool first = seen.insert(row.pr).second;
        if (const std::string problem = feiIdProblem(); !problem.empty()) {
            if (first)
                lines.push_back(problem);
            badId = true;
            continue;
        }
        if (!first)
            continue;
        if (!row.code.empty())
            codes[row.eventId].emplace(row.code, competitionName());
        if (const std::string forms = startersUnderOtherNumbers(); !forms.empty()) {
            lines.push_back(forms);
            formsDiffer = true;
        } else if (const std::string problem = uncomputedResults(); !problem.empty()) {
            lines.push_back(problem);
            uncomputed = true;
        } else if (const std::string teams = missingTeamResults(); !teams.empty()) {
            lines.push_back(teams);
            teamsUncomputed = true;
        } else if (const std::string division = row.divisionId.empty() ? std::string() : divisionProblem();
                   !division.empty()) {
            lines.push_back(division);
            divisionsOld = true;
        }
    }
    bool codesDiffer = false;
    for (const auto& [event, byCode] : codes) {
        if (byCode.size() < 2)
            continue;
        std::string line = "Veranstaltung " + event + ": die Pr\xFC" "fungen haben verschiedene FEI_CODE (";
        bool next = false;
        for (const auto& [code, competition] : byCode) {
            line += (next ? ", " : "") + competition + " \"" + code + "\"";
            next = true;
        }
        lines.push_back(line + ").");
        codesDiffer = true;
    }
    if (badId)
        lines.push_back(kFeiIdForm);
    if (formsDiffer)
        lines.push_back(kNumberFormsDiffer);
    if (uncomputed)
        lines.push_back(s.request.kind == "EV" || s.request.kind == "A" ? kComputeInTheTournamentProgram
                                                                        : kComputeFirst);
    if (teamsUncomputed)
        lines.push_back(kComputeTeamsFirst);
    if (divisionsOld)
        lines.push_back(kDivideAgain);
    if (codesDiffer)
        lines.push_back(kCodesDiffer);
    return lines;
}

}  // namespace velm::exchange
