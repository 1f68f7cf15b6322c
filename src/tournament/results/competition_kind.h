#pragma once
// The kind of a competition, as the first two characters of its PRART (PR1.DBF) give it:
// "SP" show jumping, "DS" dressage, "VI" eventing, "FV" driving. The result computation
// has classes for the first two only; a competition of another kind, or of none, is not
// computed by them.

#include <string>
#include <string_view>

namespace velm::tournament::results {

enum class CompetitionKind { Jumping, Dressage, Eventing, Driving, Unknown, None };

struct KindName {
    CompetitionKind kind;
    const char* code;  // the first two characters of PRART
    const char* name;  // "Springprüfung" ...
};

// clang-format off
inline constexpr KindName kKindNames[] = {
    {CompetitionKind::Jumping,  "SP", "Springpr\xFC" "fung"},
    {CompetitionKind::Dressage, "DS", "Dressurpr\xFC" "fung"},
    {CompetitionKind::Eventing, "VI", "Vielseitigkeitspr\xFC" "fung"},
    {CompetitionKind::Driving,  "FV", "Fahrpr\xFC" "fung"},
};
// clang-format on

// The kind PRART names: None when it holds nothing but blanks, Unknown when its first two
// characters are none of the codes above.
CompetitionKind competitionKind(std::string_view prart);

// The name of a known kind ("Dressurprüfung"); empty for Unknown and None.
std::string kindName(CompetitionKind kind);

}  // namespace velm::tournament::results
