#pragma once
// The result of a starter in a show-jumping competition (SPRINGERGEBNIS): time faults of
// the five rides, the sort key from rounds, second round and up to three jump-offs under
// the competition's special kind, the team result of team competitions and the worst
// result given to marked team members.

#include "tournament/results/result_computation.h"

namespace velm::tournament::results {

// Whether the computation gives the starter on which `starter` stands a result of his rides
// under `settings` (hors concours and additional placings aside): round 1 has a time, or
// with faults-then-time a mark without a time (kinds 4 and 9), or a team member's round 2
// or jump-off has one. A ride has a time when its stored text begins with a digit, so " 7"
// and faults without a time give none. The result file's checks read the rides so too.
bool ridesGiveResult(const StarterFields& starter, const CompetitionSettings& settings);

// Whether ride `ride` (0 round 1, 1 round 2, 2 to 4 jump-offs 1 to 3, as kRides) counts under
// `settings`: round 2 with more than one round, the jump-offs with "Stechen" J as far as their
// number goes. A team is ranked by these rides only, as its riders are.
bool rideCounts(const CompetitionSettings& settings, int ride);

class SPRINGERGEBNIS : public ResultComputation {
public:
    using ResultComputation::ResultComputation;

    // Time faults of the current starter's five rides (ZEITFEHL1..5).
    void SETZEZEITFEHLER();
    // Computes and writes the current starter's ERGVISUMME (and empties place and prize
    // money when there is no result); then the team in a team competition.
    void SPEICHERN(std::uint32_t fieldGroup1 = 0, std::uint32_t fieldGroup2 = 0);

    // The rules: each turns one ride into the pieces of the sort key.
    void NORMPARCOURSFEHLERZEIT();
    void NORMPARCOURFEHLER();
    void UMLAUF2FEHLERZEIT();
    void UMLAUF2FEHLER();
    void UMLAUF2KEIN1();
    void STECHEN1FEHLERZEIT() { jumpOff(1, true); }
    void STECHEN2FEHLERZEIT() { jumpOff(2, true); }
    void STECHEN3FEHLERZEIT() { jumpOff(3, true); }
    void STECHEN1FEHLER() { jumpOff(1, false); }
    void STECHEN2FEHLER() { jumpOff(2, false); }
    void STECHEN3FEHLER() { jumpOff(3, false); }

    // SETZEZEITFEHLER, then SPEICHERN.
    void computeStarter() override
    {
        SETZEZEITFEHLER();
        SPEICHERN();
    }
    std::vector<RideWithoutTimeAllowed> timeFaultsKept() const override
    {
        return ridesWithoutTimeAllowed(settings_);
    }


    std::string GETMANNSCHAFTUMLAUF(int round) const override;
    std::string GETMANNSCHAFTSTECHEN(int jumpOff) const { return GETMANNSCHAFTUMLAUF(jumpOff + 2); }
    // Gives members marked in MUMLAUF the worst result of the round among the unmarked
    // starters plus their additional points and 20; every second call does nothing.
    void GETMANNSCHAFTMIESE();

    std::uint32_t NFELDGRUPPE1 = 0;
    std::uint32_t NFELDGRUPPE2 = 0;
    bool LGETMIESE = false;

protected:
    std::string missingForResult() const override;
    std::string teamTotal(RoundLists& lists) override;
    int teamRoundCount() const override { return 5; }
    bool startedInDecidingRound() const override;
    void applyStartsDigit(std::uint32_t starters) override;

private:
    int kind() const { return static_cast<int>(settings_.NSPEZIAL); }
    void jumpOff(int number, bool timeDecides);
    void jumpOffCode(int number, bool timeDecides);
    void runJumpOffs(bool timeDecides);
};

}  // namespace velm::tournament::results
