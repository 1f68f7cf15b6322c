// Team results: the counting members, dropped results, the team row, starts digits, team
// placings and a team row held by another station.

#include "starters_fixture.h"
#include "tournament/results/competition_run.h"
#include "tournament/results/jumping_result.h"
#include "tournament/results/mark_results.h"

namespace velm::tournament::results::test {
namespace {

class TeamResults : public StartersFixture {
protected:
    void SetUp() override
    {
        StartersFixture::SetUp();
        settings_.CMAEI = "M";
        settings_.CSTREICH = "4";
    }

    // Adds a member and stores its result, as the result entry does after each starter.
    std::uint32_t ride(const std::string& team, const Fields& fields)
    {
        Fields all = fields;
        all["MANUM"] = team;
        const auto record = add(all);
        SPRINGERGEBNIS result(settings_, *starters_, sink_, teamOpener());
        result.SPEICHERN();
        EXPECT_TRUE(starters_->COMMIT());
        EXPECT_EQ(starters_->RECNO(), record) << "the starter stays current";
        return record;
    }
};

TEST(TeamSize, CountingResultsFollowTheTeamSize)
{
    const struct {
        const char* size;
        std::uint32_t counting;
    } cases[] = {{"0", 3}, {"", 3}, {"4", 3}, {"5", 4}};
    for (const auto& c : cases) {
        CompetitionSettings settings;
        settings.CSTREICH = c.size;
        dbs::DbServer closed;
        RecordingSink sink;
        SPRINGERGEBNIS result(settings, closed, sink, {});
        EXPECT_EQ(result.NMASTARTER, c.counting) << "size '" << c.size << "'";
    }
}

TEST_F(TeamResults, TheBestThreeOfFourCountAndTheFourthIsMarkedDropped)
{
    ride("01", {{"FEHLER", "0"}, {"ZEIT1", "70"}});
    const auto worst = ride("01", {{"FEHLER", "8"}, {"ZEIT1", "60"}});
    ride("01", {{"FEHLER", "4"}, {"ZEIT1", "71.534"}});
    const auto last = ride("01", {{"FEHLER", "4"}, {"ZEIT1", "72"}});
    // A member not ready to start gets no result, whatever his time: he neither counts nor
    // takes a counting place, and is no participant.
    const auto notReady = ride("01", {{"FEHLER", "0"}, {"ZEIT1", "50"}, {"SBEREIT", "-"}});

    EXPECT_EQ(field(worst, "MASTREICH"), "1U");
    EXPECT_EQ(field(last, "MASTREICH"), "");
    EXPECT_EQ(field(notReady, "MASTREICH"), "");
    EXPECT_EQ(field(notReady, "ERGVISUMME"), "");
    const Fields row = teamRow("01");
    EXPECT_EQ(row.at("ERGEBNIS"), "8.00/213.53");
    EXPECT_EQ(row.at("UMLAUF"), "1U");
    EXPECT_EQ(row.at("NUMSTART"), "04");
    EXPECT_EQ(row.at("ANZSTART"), "03");
    EXPECT_EQ(row.at("ANZTEIL"), "04");  // the member marked "-" is no participant
    EXPECT_EQ(row.at("PLATZ"), "0001");
    SortKey expected;
    expected.set(Round1Faults, "00008000");
    expected.set(Round1Time, "00213534");
    EXPECT_EQ(row.at("ERGVISUMME"), expected.text());
}

TEST_F(TeamResults, AnIncompleteTeamCarriesItsStartsDigitAndRanksBehindCompleteTeams)
{
    settings_.CSTREICH = "";  // three counting results
    ride("01", {{"FEHLER", "8"}, {"ZEIT1", "70"}});
    ride("01", {{"FEHLER", "8"}, {"ZEIT1", "70"}});
    ride("01", {{"FEHLER", "8"}, {"ZEIT1", "70"}});
    ride("02", {{"FEHLER", "0"}, {"ZEIT1", "60"}});
    ride("02", {{"FEHLER", "4"}, {"ZEIT1", "65"}});

    const Fields complete = teamRow("01");
    const Fields incomplete = teamRow("02");
    EXPECT_EQ(incomplete.at("ERGEBNIS"), "4.00/125.00");
    EXPECT_EQ(incomplete.at("ERGVISUMME").substr(65, 8), "70004000");
    EXPECT_EQ(complete.at("ERGVISUMME").substr(65, 8), "00024000");
    EXPECT_EQ(complete.at("PLATZ"), "0001");
    EXPECT_EQ(incomplete.at("PLATZ"), "0002");
}

// Another program stores team 1 as "1 " where the entry stored "01": its riders are one team
// with one row in the team table, whichever form the row was first stored under.
TEST_F(TeamResults, ATeamNumberInTwoFormsIsOneTeamWithOneRow)
{
    ride("1 ", {{"FEHLER", "0"}, {"ZEIT1", "70"}});
    ride("01", {{"FEHLER", "4"}, {"ZEIT1", "71"}});
    ride("1 ", {{"FEHLER", "8"}, {"ZEIT1", "72"}});
    ride("02", {{"FEHLER", "0"}, {"ZEIT1", "60"}});
    ride("2 ", {{"FEHLER", "0"}, {"ZEIT1", "61"}});
    ride("02", {{"FEHLER", "0"}, {"ZEIT1", "62"}});
    EXPECT_EQ(teamOpener()()->LASTREC(), 2u);
    const Fields one = teamRow("1 ");
    EXPECT_EQ(one.at("ERGEBNIS"), "12.00/213.00");
    EXPECT_EQ(one.at("NUMSTART"), "03");
    EXPECT_EQ(one.at("PLATZ"), "0002");
    const Fields two = teamRow("02");
    EXPECT_EQ(two.at("ERGEBNIS"), "0.00/183.00");
    EXPECT_EQ(two.at("PLATZ"), "0001");
}

// The team results hold team 1 under another form of the competition's number ("1 " where the
// starters say "01", from another program): its row is found there, no second row is added,
// and the teams of both forms are ranked together, one place each.
TEST_F(TeamResults, ATeamRowUnderAnotherFormOfTheCompetitionNumberIsFoundAndRankedOnce)
{
    {
        auto teams = teamOpener()();
        ASSERT_TRUE(teams->APPEND());
        for (const auto& [name, value] : Fields{{"PRNR", "1 "}, {"ABTEILUNG", " "}, {"MANUM", "01"}})
            ASSERT_TRUE(teams->FIELDPUT(name, dbs::FieldValue(value)));
        ASSERT_TRUE(teams->COMMIT() && teams->UNLOCK());
    }
    ride("01", {{"FEHLER", "4"}, {"ZEIT1", "70"}});
    ride("01", {{"FEHLER", "4"}, {"ZEIT1", "71"}});
    ride("02", {{"FEHLER", "0"}, {"ZEIT1", "60"}});
    ride("02", {{"FEHLER", "0"}, {"ZEIT1", "61"}});
    auto teams = teamOpener()();
    EXPECT_EQ(teams->LASTREC(), 2u) << "team 1 keeps its one row";
    ASSERT_TRUE(teams->GOTO(1));
    EXPECT_FALSE(rt::RTrim(dbs::asText(teams->FIELDGET("ERGEBNIS"))).empty());
    EXPECT_EQ(rt::RTrim(dbs::asText(teams->FIELDGET("PLATZ"))), "0002");
    EXPECT_EQ(teamRow("02").at("PLATZ"), "0001");
}

TEST_F(TeamResults, KindFiveDecidedInRoundOneKeepsIncompleteTeamsBehind)
{
    settings_.CSTREICH = "";
    settings_.NSPEZIAL = 5;
    for (int i = 0; i < 3; ++i)
        ride("01", {{"FEHLER", "8"}, {"ZEIT1", "80"}});
    ride("02", {{"FEHLER", "0"}, {"ZEIT1", "60"}});

    EXPECT_EQ(teamRow("01").at("ERGVISUMME").substr(65, 16),
              "00000000"
              "00264000");
    EXPECT_EQ(teamRow("02").at("ERGVISUMME").substr(65, 16),
              "80000000"
              "00060000");
    EXPECT_EQ(teamRow("01").at("PLATZ"), "0001");
    EXPECT_EQ(teamRow("02").at("PLATZ"), "0002");
}

TEST_F(TeamResults, EqualTeamKeysShareThePlacing)
{
    settings_.CSTREICH = "2";  // one counting result
    ride("01", {{"FEHLER", "0"}, {"ZEIT1", "60"}});
    ride("02", {{"FEHLER", "0"}, {"ZEIT1", "60"}});
    ride("03", {{"FEHLER", "4"}, {"ZEIT1", "50"}});
    EXPECT_EQ(teamRow("01").at("PLATZ"), "0001");
    EXPECT_EQ(teamRow("02").at("PLATZ"), "0001");
    EXPECT_EQ(teamRow("03").at("PLATZ"), "0003");
}

TEST_F(TeamResults, TheDecidingRoundIsTheLastOneTheCountingMembersRode)
{
    settings_.CSTREICH = "2";
    settings_.CANZUM = "2";
    settings_.CSTECHYN = "J";
    settings_.CANZSTECH = "1";
    const auto member = ride("01", {{"FEHLER", "4"}, {"ZEIT1", "70"}, {"ZEIT2", "65"}, {"ZEIT3", "40.25"}});
    const Fields row = teamRow("01");
    EXPECT_EQ(row.at("UMLAUF"), "1S");
    EXPECT_EQ(row.at("ERGEBNIS"), "0.00/40.25");
    SortKey expected;
    expected.set(Jump1Faults, "00000000");
    expected.set(Jump1Time, "00040250");
    EXPECT_EQ(row.at("ERGVISUMME"), expected.text());
    EXPECT_EQ(field(member, "MASTREICH"), "");
}

// A team is ranked by the rounds the run ranks its riders by: with "Stechen" N the jump-off
// times the table still holds count for no team, nor does a round 2 with one round, and the
// team's round, result and starters are those of the rounds ridden.
TEST_F(TeamResults, ATeamIsRankedByTheRoundsTheRunUses)
{
    settings_.CSTREICH = "";  // three counting results
    settings_.CANZSTECH = "1";
    add({{"MANUM", "01"}, {"FEHLER", "0"}, {"ZEIT1", "70"}, {"ZEIT2", "60"}, {"FEHLER3", "0"}, {"ZEIT3", "40"}});
    add({{"MANUM", "01"}, {"FEHLER", "4"}, {"ZEIT1", "72"}, {"ZEIT2", "61"}, {"FEHLER3", "4"}, {"ZEIT3", "41"}});
    add({{"MANUM", "01"}, {"FEHLER", "4"}, {"ZEIT1", "75"}, {"ZEIT2", "62"}, {"FEHLER2", "4"}});
    const struct {
        const char* jumpOffs;
        const char* rounds;
        const char* round;
        const char* result;
        const char* starters;
    } cases[] = {
        {"J", "1", "1S", "4.00/81.00", "02"},
        {"N", "1", "1U", "8.00/217.00", "03"},
        {"N", "2", "2U", "12.00/400.00", "03"},
        {"J", "2", "1S", "4.00/81.00", "02"},
        {"N", "1", "1U", "8.00/217.00", "03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.jumpOffs) + " with " + c.rounds + " rounds");
        settings_.CSTECHYN = c.jumpOffs;
        settings_.CANZUM = c.rounds;
        SPRINGERGEBNIS result(settings_, *starters_, sink_, teamOpener());
        ASSERT_TRUE(computeStarters(result, *starters_).written());
        const Fields row = teamRow("01");
        EXPECT_EQ(row.at("UMLAUF"), c.round);
        EXPECT_EQ(row.at("ERGEBNIS"), c.result);
        EXPECT_EQ(row.at("NUMSTART"), c.starters);
    }
}

TEST_F(TeamResults, ATeamWithoutResultIsStoredEmptyAndNotRanked)
{
    const auto member = ride("01", {{"FEHLER", "4"}});  // no time: no individual result
    EXPECT_EQ(field(member, "ERGVISUMME"), "");
    const Fields row = teamRow("01");
    EXPECT_EQ(row.at("ERGVISUMME"), "");
    EXPECT_EQ(row.at("ERGEBNIS"), "");
    EXPECT_EQ(row.at("PLATZ"), "");
    EXPECT_EQ(row.at("NUMSTART"), "00");
}

TEST_F(TeamResults, AStarterWithoutTeamLeavesTheTeamTableAlone)
{
    ride("", {{"ZEIT1", "60"}});
    ride("00", {{"ZEIT1", "60"}});
    auto teams = teamOpener()();
    EXPECT_EQ(teams->LASTREC(), 0u);
}

TEST_F(TeamResults, ARowHeldByAnotherStationIsReportedOnceKeepsItsValuesAndPlacingsAreRecomputed)
{
    settings_.CSTREICH = "2";
    ride("01", {{"FEHLER", "4"}, {"ZEIT1", "60"}});
    ride("02", {{"FEHLER", "0"}, {"ZEIT1", "60"}});
    ASSERT_EQ(teamRow("02").at("PLATZ"), "0001");

    // Another station holds team 01's row; team 02's new member pushes it behind team 01,
    // whose stored key the placing reads.
    auto other = teamOpener()();
    ASSERT_TRUE(other->SEEK(dbs::FieldValue(std::string("01 01"))));
    ASSERT_TRUE(other->RLOCK());
    const std::string before = teamRow("01").at("ERGEBNIS");
    const auto member = ride("01", {{"FEHLER", "0"}, {"ZEIT1", "50"}});
    EXPECT_EQ(sink_.boxes, std::vector<int>{1016});
    EXPECT_EQ(teamRow("01").at("ERGEBNIS"), before);
    EXPECT_FALSE(field(member, "ERGVISUMME").empty()) << "the individual result stays stored";
    EXPECT_TRUE(other->UNLOCK());

    settings_.CSTREICH = "2";
    ride("02", {{"FEHLER", "8"}, {"ZEIT1", "60"}});   // team 02 unchanged at 0 faults
    ride("01", {{"FEHLER", "12"}, {"ZEIT1", "90"}});  // now written: 0 faults in 50 s beats 02
    EXPECT_EQ(teamRow("01").at("PLATZ"), "0001");
    EXPECT_EQ(teamRow("02").at("PLATZ"), "0002");
}

TEST_F(TeamResults, MarkTeamsRankByStartersFirst)
{
    settings_.CSTREICH = "";
    settings_.CFEHLERZEITYN = "";
    auto judge = [&](const std::string& team, const char* mark) {
        const auto record = add({{"MANUM", team}, {"DRE_H", mark}});
        WNERGEBNIS result(settings_, *starters_, sink_, teamOpener());
        result.SPEICHERN();
        EXPECT_TRUE(starters_->COMMIT());
        return record;
    };
    for (const char* mark : {"7", "8", "6", "5"})
        judge("01", mark);
    judge("02", "9.5");
    judge("02", "9.5");
    const Fields four = teamRow("01");
    const Fields two = teamRow("02");
    EXPECT_EQ(four.at("ERGEBNIS"), "21.00");  // 8 + 7 + 6, best first in descending order
    EXPECT_EQ(four.at("ERGVISUMME").substr(65, 16),
              "69999999"
              "99978999");
    EXPECT_EQ(two.at("ERGVISUMME").substr(65, 16),
              "79999999"
              "99980999");
    EXPECT_EQ(four.at("PLATZ"), "0001");
    EXPECT_EQ(two.at("PLATZ"), "0002");
}

TEST_F(TeamResults, TheWorstResultGoesToMarkedMembersOnEveryOtherCall)
{
    settings_.CANZUM = "2";
    ride("01", {{"FEHLER", "4"}, {"ZEIT1", "90"}, {"FEHLER2", "12"}, {"ZEIT2", "70"}});
    ride("02",
         {{"FEHLER", "8"}, {"ZEIT1", "70"}, {"FEHLER2", "4"}, {"ZEITFEHL2", "   1.000"}, {"ZEIT2", "75"}});
    const auto marked = add({{"MANUM", "01"},
                             {"MUMLAUF", " X"},
                             {"ZEIT1", "65"},
                             {"ERGAUSPKT", std::string(8, ' ') + "     1.5"}});

    SPRINGERGEBNIS result(settings_, *starters_, sink_, teamOpener());
    starters_->GOTO(1);
    result.GETMANNSCHAFTMIESE();
    EXPECT_EQ(starters_->RECNO(), 1u) << "the table goes back where it stood";
    // Round 2's worst is the 12-fault ride: its time and time faults, faults 12 + 1.5 + 20.
    EXPECT_EQ(field(marked, "ZEIT2"), "70");
    EXPECT_EQ(field(marked, "ZEITFEHL2"), "");
    EXPECT_EQ(field(marked, "FEHLER2"), "33.5");
    EXPECT_FALSE(field(marked, "ERGVISUMME").empty());

    set(marked, {{"FEHLER2", ""}});
    result.GETMANNSCHAFTMIESE();  // the second call does nothing
    EXPECT_EQ(field(marked, "FEHLER2"), "");
    result.GETMANNSCHAFTMIESE();
    EXPECT_EQ(field(marked, "FEHLER2"), "33.5");
}

TEST_F(TeamResults, TheWorstRoundOneResultComparesFaultsFirstOrTheSumInKindFive)
{
    settings_.CANZUM = "1";
    ride("01", {{"FEHLER", "4"}, {"ZEIT1", "90"}});
    ride("02", {{"FEHLER", "8"}, {"ZEIT1", "70"}});
    const auto marked = add({{"MANUM", "01"}, {"MUMLAUF", "X"}});
    SPRINGERGEBNIS byFaults(settings_, *starters_, sink_, teamOpener());
    byFaults.GETMANNSCHAFTMIESE();
    EXPECT_EQ(field(marked, "ZEIT1"), "70");
    EXPECT_EQ(field(marked, "FEHLER"), "28");

    settings_.NSPEZIAL = 5;
    SPRINGERGEBNIS bySum(settings_, *starters_, sink_, teamOpener());
    bySum.GETMANNSCHAFTMIESE();
    EXPECT_EQ(field(marked, "ZEIT1"), "90");  // 94 against 78
    EXPECT_EQ(field(marked, "FEHLER"), "24");
}

// The worst faults another program stored with a decimal comma count as every stored figure
// does: "4,5" is 4.5, so the marked member gets 4.5 + 20, not 4 + 20.
TEST_F(TeamResults, TheWorstFaultsAreReadAsEveryStoredFigureIs)
{
    settings_.CANZUM = "1";
    ride("01", {{"FEHLER", "4,5"}, {"ZEIT1", "90"}});
    ride("02", {{"FEHLER", "0"}, {"ZEIT1", "70"}});
    const auto marked = add({{"MANUM", "01"}, {"MUMLAUF", "X"}, {"ERGAUSPKT", "     0,5"}});
    SPRINGERGEBNIS result(settings_, *starters_, sink_, teamOpener());
    result.GETMANNSCHAFTMIESE();
    EXPECT_EQ(field(marked, "ZEIT1"), "90");
    EXPECT_EQ(field(marked, "FEHLER"), "25.0");
}

}  // namespace
}  // namespace velm::tournament::results::test
