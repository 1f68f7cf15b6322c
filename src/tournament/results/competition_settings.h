#pragma once
// The settings of one competition that the result computation reads: the owner's members
// of the same names, filled by the caller from the competition tables (PR, PR1) or a form.
// Texts hold numbers as digits and are read with the run time's Val.

#include "platform/runtime/strings.h"

#include <array>
#include <string>
#include <string_view>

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

// A J/N setting as a competition stores it (PR1's STECHYN, the form's "Stechen (J/N)"): "J"
// yes, "N" or blank no, in either case and with blanks around it; any other text ("1") is no
// answer of the field, and whoever reads it names it rather than take it for either.
enum class YesNoAnswer { Yes, No, None };
inline YesNoAnswer yesNoAnswer(std::string_view stored)
{
    const std::string answer = rt::Upper(rt::AllTrim(stored));
    if (answer == "J")
        return YesNoAnswer::Yes;
    return answer.empty() || answer == "N" ? YesNoAnswer::No : YesNoAnswer::None;
}

// The special kinds as PR1's SPEZIAL numbers them, in the form the result export takes its
// special-kind table: SPEZIAL holds the kind's own number (the computation's NSPEZIAL is
// filled from it), so row n is kind n.
inline constexpr std::array<int, 10> kSpecialKinds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

}  // namespace velm::tournament::results
