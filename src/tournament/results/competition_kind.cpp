/*
 * Looks up PRART codes and kind names in the one table kKindNames, so a row added there serves
 * both directions.
 */
#include "tournament/results/competition_kind.h"

#include <algorithm>

namespace velm::tournament::results {

CompetitionKind competitionKind(std::string_view prart)
{
    // An empty text gives npos too, so it counts as blank.
    if (prart.find_first_not_of(' ') == std::string_view::npos)
        return CompetitionKind::None;
    // Case and leading blanks matter: "SP1" is cut to "SP" and matches, while "sp", " SP" or a
    // lone "S" become Unknown.
    const std::string_view code = prart.substr(0, 2);
    const auto* found = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                                     [code](const KindName& entry) { return code == entry.code; });
    return found == std::end(kKindNames) ? CompetitionKind::Unknown : found->kind;
}

std::string kindName(CompetitionKind kind)
{
    const auto* found = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                                     [kind](const KindName& entry) { return kind == entry.kind; });
    // Unknown and None have no row, so their search runs to the end.
    return found == std::end(kKindNames) ? std::string() : found->name;
}

}  // namespace velm::tournament::results
