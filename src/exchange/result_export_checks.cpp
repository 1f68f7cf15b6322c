// What the result document would say that the tables do not: looked at for every
// competition of the document before a line of it is written. A competition whose FEI
// identifier gives no event, an event whose competitions carry different event codes, ready
// starters with a time or a placing whose result was never computed, and a team competition
// without team results whose riders have results each keep the file from being written,
// named with the way on.

#include "exchange/result_export.h"
#include "exchange/result_export_state.h"
#include "exchange/result_export_text.h"
#include "platform/runtime/strings.h"

#include <map>
#include <set>

namespace velm::exchange {
namespace {

const char* const kComputeFirst =
    "Bitte f\xFCr diese Pr\xFC"
    "fungen zuerst \"Ergebnisse > Ergebnisse berechnen\x85\" aufrufen und dann exportieren.";
const char* const kComputeTeamsFirst =
    "Bitte f\xFCr diese Mannschaftspr\xFC"
    "fungen \"Ergebnisse > Ergebnisse berechnen\x85\" mit \"Mannschaft (M)\" aufrufen, damit die "
    "Mannschaftsergebnisse entstehen, und dann exportieren.";
const char* const kCodesDiffer =
    "Bitte allen Pr\xFC"
    "fungen einer Veranstaltung denselben FEI_CODE in PR.DBF geben (die Pr\xFC"
    "fungsverwaltung des Turnierprogramms oder ein dBase-Werkzeug).";

// The round times of a starter, any of which shows that the starter has ridden.
constexpr const char* kRoundTimes[] = {"ZEIT1", "ZEIT2", "ZEIT3", "ZEIT4", "ZEIT5"};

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

std::string GENXML::uncomputedResults()
{
    const State& s = *s_;
    // Only jumping and dressage results are computed here; the eventing and driving lines
    // read what the tournament program computed.
    if (s.request.kind != "JMP" && s.request.kind != "DRE")
        return {};
    dbs::DbServer& starters = tables_.starters;
    const std::string key = field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    starters.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    starters.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    int ridden = 0;
    for (starters.GOTOP(); !starters.eof(); starters.SKIP()) {
        if (rt::Left(field(starters, "SBEREIT"), 1) != std::string(1, kReadyMark) ||
            !rt::EmptyText(field(starters, "ERGVISUMME")))
            continue;
        bool rode = rt::Val(field(starters, "PLATZ")) > 0 || rt::Val(field(starters, "TLPLATZ")) > 0;
        if (s.request.kind == "JMP")
            for (const char* time : kRoundTimes)
                rode = rode || rt::Val(field(starters, time)) > 0;
        if (rode)
            ++ridden;
    }
    starters.clearScope();
    if (ridden == 0)
        return {};
    return competitionName() + ": " + std::to_string(ridden) +
           " startbereite Starter mit Zeit oder Platz ohne berechnetes Ergebnis (ERGVISUMME in " +
           tableName(&starters, "vapr.dbf") + " ist leer).";
}

std::string GENXML::missingTeamResults()
{
    const State& s = *s_;
    if ((s.request.kind != "JMP" && s.request.kind != "DRE") || trimmed(tables_.pr, "MAEI") != "M")
        return {};
    dbs::DbServer& starters = tables_.starters;
    const std::string key = field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    starters.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    starters.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    int withResult = 0;
    for (starters.GOTOP(); !starters.eof(); starters.SKIP())
        if (rt::Left(field(starters, "SBEREIT"), 1) == std::string(1, kReadyMark) &&
            !rt::EmptyText(field(starters, "ERGVISUMME")))
            ++withResult;
    starters.clearScope();
    if (withResult == 0)
        return {};
    auto rows = openTeamRows(key);
    if (rows && !rows->eof())
        return {};
    return competitionName() + ": " + std::to_string(withResult) +
           " Reiter mit Ergebnis, aber keine Mannschaftsergebnisse in " + tableName(nullptr, "MS.DBF") + ".";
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
        if (const std::string problem = uncomputedResults(); !problem.empty()) {
            lines.push_back(problem);
            uncomputed = true;
        } else if (const std::string teams = missingTeamResults(); !teams.empty()) {
            lines.push_back(teams);
            teamsUncomputed = true;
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
    if (uncomputed)
        lines.push_back(kComputeFirst);
    if (teamsUncomputed)
        lines.push_back(kComputeTeamsFirst);
    if (codesDiffer)
        lines.push_back(kCodesDiffer);
    return lines;
}

}  // namespace velm::exchange
