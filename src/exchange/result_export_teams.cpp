// The team elements of the result document: the members of a team competition in team
// order, one TeamParticipation per team of a dressage, jumping or eventing competition, and
// whether an eventing starter rides in the associated team competition.

#include "exchange/result_export.h"
#include "data/tournament/competition_key.h"
#include "exchange/result_export_state.h"
#include "exchange/result_export_text.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/time_conversions.h"

#include <algorithm>
#include <cmath>

namespace velm::exchange {

// Opens the team results narrowed to one competition. With the top and the bottom of the scope set
// to the same key, the callers' loops meet just the rows of that key under order 4. Null means
// that the table could not be had, and the callers then write or collect nothing. The caller owns
// the returned table.
std::unique_ptr<dbs::DbServer> GENXML::openTeamRows(const std::string& key)
{
    auto rows = tables_.openTeamResults ? tables_.openTeamResults() : nullptr;
    if (!rows || !rows->isOpen())
        return nullptr;
    rows->SETORDER(4);
    rows->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    rows->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    rows->GOTOP();
    return rows;
}

// The result rows decide the order of the teams, and the starters table is read through for each
// of them. It holds record numbers, placing and elimination, so a member can be found again with
// GOTO. The starters' cursor is moved here: a caller that stands on a starter must remember its
// record first.
std::vector<GENXML::MemberRow> GENXML::TEAMGETMANRECORD()
{
    std::vector<MemberRow> members;
    const std::string key = field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    auto results = openTeamRows(key);
    if (!results)
        return members;
    dbs::DbServer& starters = tables_.starters;
    for (; !results->eof(); results->SKIP()) {
        // Teams are compared as whole numbers, so differences in how the two tables write the same
        // number do not matter. Rows whose number comes to zero or less belong to no team and are
        // passed over.
        const double team = std::trunc(textNumber(field(*results, "MANUM")));
        if (!(team > 0))
            continue;
        const std::string placing = field(*results, "PLATZ");
        // Dressage is exempt from the rule on few starters, as in TEAMDRE; the two places must
        // agree.
        const bool eliminated = teamWrittenEliminated(*results, s_->request.kind != "DRE");
        // One pass per mark puts a team's ready members before its members marked out, whatever
        // their order in the table. Starters with another mark are left out.
        for (const char wanted : {kReadyMark, kOutMark}) {
            for (starters.GOTOP(); !starters.eof(); starters.SKIP()) {
                if (field(starters, "PRNUM") + field(starters, "ABTEILUNG") != key)
                    continue;
                if (rt::Left(field(starters, "SBEREIT"), 1) != std::string(1, wanted))
                    continue;
                if (textNumber(field(starters, "MANUM")) == team)
                    members.push_back({starters.RECNO(), placing, eliminated});
            }
        }
    }
    // The scans leave the cursor at the end of the table, so it goes back to the first record.
    starters.GOTOP();
    return members;
}

// A count of 0, as from a blank field, does not eliminate: with the rule on, 1 and 2 give true, 0
// and 3 give false.
bool GENXML::teamWrittenEliminated(dbs::DbServer& row, bool fewStartersEliminated) const
{
    const double starters = textNumber(field(row, "NUMSTART"));
    return fewStartersEliminated && starters > 0 && starters < 3;
}

// Penalties are read from the team's own result row, a score from the sums in AMARESULT.
enum class TeamTotal { None, Penalties, Score };

// How the members of the family differ: the scope of the team rows, whether one or two
// starters make an eliminated team, and the line after the prize money.
struct GENXML::TeamKind {
    bool fromTeamCompetition;  // scope CTEAMCOMPNO, else the competition's own PRNR + ABTLG
    bool fewStartersEliminated;
    TeamTotal total;
};

void GENXML::TEAMJMP()
{
    teamParticipations({false, true, TeamTotal::None});
}

void GENXML::TEAMDRE()
{
    teamParticipations({false, false, TeamTotal::Score});
}

void GENXML::TEAMEV()
{
    teamParticipations({true, true, TeamTotal::Penalties});
}

// AMAGEWINN must be filled before this runs, and for dressage AMARESULT too, since names, prize
// money and scores come from there. The result rows give the order of the elements.
void GENXML::teamParticipations(const TeamKind& kind)
{
    State& s = *s_;
    const std::string key =
        kind.fromTeamCompetition ? s.CTEAMCOMPNO : field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG");
    auto results = openTeamRows(key);
    if (!results)
        return;
    for (; !results->eof(); results->SKIP()) {
        // Both lists are searched by equal text, so the number must have the same zero-padded form
        // as their entries.
        const std::string team = rt::RUNDSTRZERO(textNumber(field(*results, "MANUM")), 2);
        auto row = std::find_if(s.AMAGEWINN.begin(), s.AMAGEWINN.end(),
                                [&](const State::TeamPrize& p) { return p.number == team; });
        // A team without an entry in AMAGEWINN is left out entirely, as its nation and name are
        // known only from there.
        if (row == s.AMAGEWINN.end())
            continue;
        add("<TeamParticipation>");
        add("<Team Name=" + xmlValue(row->natcode + row->manum) + " NF=" + xmlValue(row->natcode) + "/>");
        std::string total;
        if (teamWrittenEliminated(*results, kind.fewStartersEliminated)) {
            add("<Position Status=\"el\"/>");
        } else {
            // The sign of the placing is dropped: a stored -4 is written as rank 4.
            add("<Position Status=\"R\" Rank=" +
                xmlValue(wholeText(std::fabs(textNumber(field(*results, "PLATZ"))))) + "/>");
            if (kind.total == TeamTotal::Penalties)
                total = "<Total Penalties=" + xmlValue(trimmed(*results, "ERGEBNIS")) + "/>";
        }
        // The total is kept back in a string because it has to follow the prize money. A dressage
        // team without an entry in AMARESULT gets no total.
        if (kind.total == TeamTotal::Score) {
            auto score = std::find_if(s.AMARESULT.begin(), s.AMARESULT.end(),
                                      [&](const State::TeamScore& r) { return r.team == team; });
            if (score != s.AMARESULT.end())
                total = "<Total Score=" + xmlValue(score->sum.toString()) + "/>";
        }
        // The amount is written without its sign, and a whole amount loses its decimals. An amount
        // of zero gives no element.
        rt::Decimal money = row->sum.abs();
        if (isWhole(money))
            money = money.rescaled(0);
        if (money.sign() > 0)
            add("<PrizeMoney Value=" + xmlValue(money.toString()) + "/>");
        if (!total.empty())
            add(total);
        add("</TeamParticipation>");
    }
}

// Relies on CTEAMCOMPNO of the current competition being set, the same key that TEAMEV uses for
// its rows. Without the table of starter keys the answer is false.
bool GENXML::ISINMANNSCHAFT(const std::string& head)
{
    dbs::DbServer* teamStarters = tables_.starterKeys;
    return teamStarters &&
           data::tournament::seekKeyNumberForms(*teamStarters, s_->CTEAMCOMPNO, head, 4).has_value();
}

}  // namespace velm::exchange
