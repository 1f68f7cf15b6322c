#pragma once
// Whether a competition's division by performance is in step with its results: every
// starter with a result stands in one of its divisions with a place, no starter without a
// result holds one, and within each division the places follow the results (equal results
// share a place), as the division stores them. The division dialog asks it of the division it
// is about to store, the result export of the division the tables hold: a result entered,
// corrected or taken away after the division shows here.

#include <optional>
#include <string>
#include <vector>

namespace velm::tournament::results {

struct DividedStarter {
    std::string name;    // "Kopfnummer 12", as messages name the starter
    std::string result;  // the ranking key as the table holds it now; empty: no result
    int division = 0;    // 0: in none
    int place = 0;       // the place within the division; 0: none
    // The key the starter was divided with, when the division is being stored.
    std::optional<std::string> dividedResult;
};

// The starters out of step, each named with why ("Kopfnummer 12: Ergebnis ohne Abteilung"),
// in the order given; empty when the division and the results agree. `divisionCount`: how many
// divisions the competition has; a starter with a result in a division above it stands in
// none of them.
std::vector<std::string> divisionOutOfStep(const std::vector<DividedStarter>& starters, int divisionCount);

// The lines joined for a message: "Kopfnummer 12: …; Kopfnummer 14: …".
std::string joinedLines(const std::vector<std::string>& lines);

}  // namespace velm::tournament::results
