/*
 * Checks the starters in two passes that collect at most one reason for each. The first looks at
 * every starter alone: his key against the one he was divided with, then whether result, division
 * and place fit together. The second ranks the members of each division by key and compares the
 * stored places with the places that ranking gives.
 */
#include "tournament/results/division_check.h"

#include <algorithm>
#include <map>

namespace velm::tournament::results {

std::vector<std::string> divisionOutOfStep(const std::vector<DividedStarter>& starters, int divisionCount)
{
    // The first reason found for a starter is the one named.
    std::map<std::size_t, std::string> reasons;
    for (std::size_t i = 0; i < starters.size(); ++i) {
        const DividedStarter& s = starters[i];
        // Without a divided key this comparison is skipped and the tests below decide.
        if (s.dividedResult && *s.dividedResult != s.result)
            reasons[i] = s.result.empty() ? "Ergebnis seit der Teilung gel\xF6scht"
                                          : "Ergebnis seit der Teilung ge\xE4ndert";
        else if (!s.result.empty() && (s.division <= 0 || s.place <= 0))
            reasons[i] = "Ergebnis ohne Abteilung";
        else if (!s.result.empty() && s.division > divisionCount)
            reasons[i] = "Ergebnis in Abteilung " + std::to_string(s.division) +
                         ", die Pr\xFC"
                         "fung hat " +
                         std::to_string(divisionCount) + (divisionCount == 1 ? " Abteilung" : " Abteilungen");
        else if (s.result.empty() && s.place > 0)
            reasons[i] = "Platz in Abteilung " + std::to_string(s.division) + " ohne Ergebnis";
    }
    // Within each division the places follow the results: 1, 2, 2, 4 for A, B, B, C.
    std::map<int, std::vector<std::size_t>> divisions;
    // Starters lacking a result, division or place stay out, so they do not shift the places
    // expected of the others.
    for (std::size_t i = 0; i < starters.size(); ++i)
        if (!starters[i].result.empty() && starters[i].division > 0 && starters[i].place > 0)
            divisions[starters[i].division].push_back(i);
    for (auto& [division, members] : divisions) {
        // Only indices are sorted; the caller's order remains for the report.
        std::stable_sort(members.begin(), members.end(),
                         [&](std::size_t a, std::size_t b) { return starters[a].result < starters[b].result; });
        int expected = 0;
        for (std::size_t row = 0; row < members.size(); ++row) {
            const DividedStarter& s = starters[members[row]];
            // Places 1, 2, 3 for the keys A, B, B expect 1, 2, 2, so the third starter is
            // reported.
            if (row == 0 || s.result != starters[members[row - 1]].result)
                expected = static_cast<int>(row) + 1;
            if (s.place != expected)
                reasons.try_emplace(members[row], "Platz " + std::to_string(s.place) + " in Abteilung " +
                                                      std::to_string(division) + ", nach dem Ergebnis Platz " +
                                                      std::to_string(expected));
        }
    }
    std::vector<std::string> lines;
    // The map is ordered by index, which brings the lines into the order the starters were given
    // in.
    for (const auto& [index, reason] : reasons)
        lines.push_back(starters[index].name + ": " + reason);
    return lines;
}

std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "; ") + line;
    return text;
}

}  // namespace velm::tournament::results
