#pragma once
// The settings of one competition that the result computation reads: the owner's members
// of the same names, filled by the caller from the competition tables (PR, PR1) or a form.
// Texts hold numbers as digits and are read with the run time's Val.

#include <array>
#include <string>

namespace velm::tournament::results {

struct CompetitionSettings {
    // Teams.
    std::string CSTREICH;   // team size; counting results per team and round = size - 1 (3 for 0)
    std::string CMAEI;      // "M" = team competition
    std::string CMAEIMANN;  // one-mark class: not empty = the best member is the team's result
    // Rounds and jump-offs.
    std::string CFEHLERZEITYN;  // "J" = faults, then time decide (marks: ascending order)
    std::string CANZUM;         // number of rounds
    std::string CSTECHYN;       // "J" = jump-offs
    std::string CANZSTECH;      // number of jump-offs
    double NSPEZIAL = 0;        // special kind 0..10
    // Time allowed and time faults.
    std::string CZEIT1, CZEIT2;
    std::string CSTECHZEIT1, CSTECHZEIT2, CSTECHZEIT3;
    std::string CZEITPUNKTE;   // points per started unit in the rounds
    double NFEHLZEITN = 1;     // unit in seconds, rounds
    std::string CSTECHPUNKTE;  // points per started unit in the jump-offs
    double NFEHLZEITS = 1;     // unit in seconds, jump-offs
    // Special kinds.
    double NMINNOTE = 0;
    bool LSIEGERRUNDEZF = false;
    bool LFEICOMP = false;
    // Marks.
    std::string CANZAHLRICHTER;  // number of judges
    std::string CAUFGABE;        // the test; "DPF"/"RPF" select the plain marks key
    bool LFEIKUER = false;
    double NMAXPKT1 = 0;  // highest possible marks sum
    double NSTECHWN = 0;  // 1 = mark-based jump-off
};

// The special kinds as PR1's SPEZIAL numbers them, in the form the result export takes its
// special-kind table: SPEZIAL holds the kind's own number (the computation's NSPEZIAL is
// filled from it), so row n is kind n.
inline constexpr std::array<int, 10> kSpecialKinds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

}  // namespace velm::tournament::results
