// The driving lines of the result document: one participation per turnout of a combined
// competition with the driver, the horses and the phases each drove in, the prize money, the
// position and the results of the three phases (dressage, marathon, cones).

#include "exchange/result_export.h"
#include "data/tournament/competition_key.h"
#include "exchange/result_export_state.h"
#include "exchange/result_export_text.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <array>
#include <map>

namespace velm::exchange {
namespace {

// The three phases: the combination row's result and placing fields.
struct Phase {
    const char* result;
    const char* placing;
};
constexpr std::array<Phase, 3> kPhases{{{"DRE_B", "PLATZDRE"}, {"DRE_C", "PLATZGEL"}, {"DRE_E", "PLATZKEG"}}};

constexpr std::array kHeadFields{"KOPFNR1", "KOPFNR2", "KOPFNR3", "KOPFNR4", "KOPFNR5", "KOPFNR6"};

// The phase's placing as the turnout row stores it; a phase without a stored placing sends
// none (never "0").
std::string phasePosition(const std::string& stored)
{
    const rt::Decimal placing = figure(stored);
    return placing.sign() > 0 ? " Position=" + xmlValue(placing.toString()) : std::string();
}

}  // namespace

void GENXML::GETATHLETFA()
{
    dbs::DbServer& riders = tables_.riders;
    const bool found = riders.SEEK(dbs::FieldValue(field(tables_.starters, "RPNR")));
    auto value = [&](const char* name) { return found ? trimmed(riders, name) : std::string(); };
    const SplitName name = SPLITNAME(found ? field(riders, "NAME") : std::string());
    add("<Athlete FEIID=" + xmlValue(value("FEINR")) + " FirstName=" +
        xmlValue(name.first, riders.textPage()) + " FamilyName=" + xmlValue(name.family, riders.textPage()) +
        " CompetingFor=" + xmlValue(value("FEINAT")) + "/>");
}

void GENXML::GETHORSEFA(const std::string& head)
{
    dbs::DbServer& horses = tables_.horses;
    const bool found = seekHorse(head);
    auto value = [&](const char* name) { return found ? trimmed(horses, name) : std::string(); };
    add("<Horse FEIID=" + xmlValue(value("FEINR2")) + " Name=" + xmlValue(value("PFNAM"), horses.textPage()) +
        ">");
}

std::map<std::string, std::string> GENXML::turnoutFields() const
{
    std::map<std::string, std::string> row;
    for (const char* name : {"SBEREIT", "DRE_B", "DRE_C", "DRE_E", "PLATZDRE", "PLATZGEL", "PLATZKEG", "GEWINN",
                             "PLATZ", "KOPFNR1", "KOPFNR2", "KOPFNR3", "KOPFNR4", "KOPFNR5", "KOPFNR6", "TEILABT",
                             "TLPLATZ", "RUENUM", "RPNR"})
        row[name] = field(*tables_.turnouts, name);
    return row;
}

const char* GENXML::phaseResultField(int phase)
{
    return kPhases[static_cast<std::size_t>(phase - 1)].result;
}

bool GENXML::seekPhaseTurnout(int phase, const std::string& backNumber, const std::string& rider)
{
    dbs::DbServer& transfers = *tables_.transfers;
    const std::string target = "ZIEL" + std::to_string(phase);
    const std::string competition = field(transfers, target.c_str());
    // The phase competition's turnouts under its number as they store it ("5 " where the
    // combination names "05").
    return textNumber(competition) > 0 &&
           data::tournament::seekNumberForms(*tables_.turnouts, "", competition,
                                             field(transfers, (target + "ABT").c_str()) + backNumber + rider)
               .has_value();
}

std::vector<int> GENXML::phasesWithoutResult(const std::map<std::string, std::string>& row,
                                             const std::string& backNumber, const std::string& rider)
{
    std::vector<int> missing;
    for (int n = 1; n <= static_cast<int>(kPhases.size()); ++n) {
        const Phase& phase = kPhases[static_cast<std::size_t>(n - 1)];
        // A placing without the result is no result: the file would send its time as 0.
        if (!rt::EmptyText(row.at(phase.result)))
            continue;
        // A phase the combination has no competition for, or one the turnout is out of, asks
        // for no result.
        if (!(textNumber(field(*tables_.transfers, ("ZIEL" + std::to_string(n)).c_str())) > 0))
            continue;
        if (seekPhaseTurnout(n, backNumber, rider) &&
            rt::Left(field(*tables_.turnouts, "SBEREIT"), 1) == std::string(1, kOutMark))
            continue;
        missing.push_back(n);
    }
    return missing;
}

void GENXML::GETPHASELIST(const std::string& head, const std::string& backNumber, const std::string& rider)
{
    State& s = *s_;
    for (std::string& money : s.CGELD)
        money.clear();
    dbs::DbServer& turnouts = *tables_.turnouts;
    for (int n = 1; n <= 3; ++n) {
        std::string line;
        if (seekPhaseTurnout(n, backNumber, rider)) {
            const std::size_t phase = static_cast<std::size_t>(n - 1);
            if (rt::Left(field(turnouts, "SBEREIT"), 1) == std::string(1, kOutMark))
                s.phaseOut[phase] = true;
            else if (textNumber(field(turnouts, "GEWINN")) > 0)
                s.CGELD[phase] = field(turnouts, "GEWINN");
            const std::vector<std::string> heads = data::tournament::keyNumberForms(head, 4);
            for (const char* horse : kHeadFields)
                if (std::find(heads.begin(), heads.end(), field(turnouts, horse)) != heads.end()) {
                    line = "<Participation PhaseNo=\"" + std::to_string(n) + "\"/>";
                    break;
                }
        }
        add(line);
    }
}

void GENXML::RESULTDRV(bool secondPass)
{
    State& s = *s_;
    dbs::DbServer& starters = tables_.starters;
    dbs::DbServer* turnouts = tables_.turnouts;
    dbs::DbServer* transfers = tables_.transfers;
    const std::string key = field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    starters.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    starters.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    starters.GOTOP();
    // What the competition lacks should it stay without a participation (both passes find
    // the same; the caller names it once for the whole export).
    const std::string turnoutsFile = tableName(turnouts, "vafa.dbf");
    const std::string transfersFile = tableName(transfers, "XTP.DBF");
    if (starters.eof())
        s.missing = "keine Starter in " + tableName(&starters, "vapr.dbf");
    else if (!turnouts)
        s.missing = "keine Gespanne, " + turnoutsFile + " fehlt";
    else if (!transfers)
        s.missing = "keine Kombidaten, " + transfersFile + " fehlt";
    if (starters.eof() || !turnouts || !transfers) {
        starters.clearScope();
        return;
    }
    const std::string combination = field(starters, "PRNUM") + field(starters, "ABTEILUNG");
    if (!transfers->SEEK(dbs::FieldValue(combination))) {
        s.missing = "keine Kombidaten (keine Zeile in " + transfersFile + ")";
        starters.clearScope();
        starters.GOTOP();
        return;
    }
    s.missing = "kein Gespann ist startbereit oder ausgeschieden (SBEREIT in " + turnoutsFile + ")";
    s.missingReadiness = true;
    std::vector<std::uint32_t> records;
    for (; !starters.eof(); starters.SKIP())
        records.push_back(starters.RECNO());

    for (const std::uint32_t record : records) {
        starters.GOTO(record);
        const std::string backNumber = field(starters, "RUENUM");
        const std::string rider = field(starters, "RPNR");
        // The combination's own turnout row, read before the phase lookups move the table.
        std::map<std::string, std::string> row;
        if (turnouts->SEEK(dbs::FieldValue(combination + backNumber + rider)))
            row = turnoutFields();
        // The first pass writes the ready turnouts, the second those out; a turnout neither
        // ready nor out (a blank mark, "-", no row in the combination) did not start and is
        // written in neither, never twice.
        const char mark = row["SBEREIT"].empty() ? ' ' : row["SBEREIT"][0];
        const bool outOfCombination = mark == kOutMark;
        if (mark != (secondPass ? kOutMark : kReadyMark))
            continue;
        // A divided competition writes each turnout in its division; one without a division
        // the document writes (out without a placing, or left in a division of an earlier
        // division into more) in the first. A placed one in a division above them keeps the
        // document back (divisionProblem).
        if (s.NABTLEIST > 0) {
            const int division = static_cast<int>(textNumber(row["TEILABT"]));
            if (division > 0 && division <= divisionsWritten() ? division != s.NABTLEIST : s.NABTLEIST > 1)
                continue;
        }

        s.phaseOut = {};
        for (std::string& money : s.CGELD)
            money.clear();
        add("<ParticipationList>");
        add("<Participation>");
        GETATHLETFA();
        add("<HorseList>");
        for (const char* horse : kHeadFields) {
            if (!(textNumber(row[horse]) > 0))
                continue;
            GETHORSEFA(row[horse]);
            add("<ParticipationList>");
            GETPHASELIST(row[horse], backNumber, rider);
            add("</ParticipationList>");
            add("</Horse>");
        }
        add("</HorseList>");
        rt::Decimal money = figure(row["GEWINN"]);
        for (std::size_t phase = 0; phase < 3; ++phase)
            money += figure(s.CGELD[phase]);
        add("<PrizeMoney Value=" + xmlValue(money.toString()) + "/>");
        add("<Complement IsWNominated=\"false\"/>");
        const bool out = outOfCombination || s.phaseOut[0] || s.phaseOut[1] || s.phaseOut[2];
        std::string position = "<Position Status=" + xmlValue(out ? "EL" : "R");
        // In a division the turnout's place in it, as jumping and dressage send theirs: the
        // overall place would leave a division without its first.
        const rt::Decimal placing = figure(row[s.NABTLEIST > 0 ? "TLPLATZ" : "PLATZ"]);
        if (placing.sign() > 0)
            position += " Rank=" + xmlValue(placing.toString());
        add(position + "/>");
        add("<PhaseList>");
        rt::Decimal total;
        for (std::size_t phase = 0; phase < kPhases.size(); ++phase) {
            const rt::Decimal result = figure(row[kPhases[phase].result]);
            total += result;
            if (s.phaseOut[phase])
                add("<PhaseResult Status=\"EL\"/>");
            else if (rt::EmptyText(row[kPhases[phase].result]))
                add("<PhaseResult/>");  // out before this phase, or a phase without a result: nothing to write
            else
                add("<PhaseResult Time=" + xmlValue(result.toString()) + phasePosition(row[kPhases[phase].placing]) +
                    " Status=\"R\"/>");
        }
        add("<PhaseResult/>");
        add("<PhaseResult/>");
        add("</PhaseList>");
        add("<Total TotalTime=" + xmlValue(total.toString()) + "/>");
        add("</Participation>");
        add("</ParticipationList>");
    }
    starters.clearScope();
    starters.GOTOP();
}

}  // namespace velm::exchange
