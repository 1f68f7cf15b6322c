#pragma once
// The judges of the active event as the main window keeps them: the list of every judge
// that an exam of the event names (for the exam dialog's choice boxes), the two default
// judges proposed for a new exam (standard judge of slot 1, LK judge of slot 2), and the
// judge names of one exam for report printing. Each reading opens the exam table of the
// data folder on its own, in record order, and closes it again.

#include "data/data_host.h"
#include "shell/shell_state.h"

#include <string>
#include <string_view>
#include <vector>

namespace velm::shell {

// Rebuilds _ARICHTERVA from the exams of the active event in record order (slots 1, 2, 3
// within an exam) and sets _RILK/_RILKPRNUM from the slot-2 judge of the last exam that has
// one. A slot without a name is ignored. A judge is listed once: judges with a number are
// told apart by their number, judges without one by their name.
void GETRICHTERLK(ShellState& state, const data::DataHost& host);

// Sets _RISTD/_RISTDPRNUM from slot 1 of the first exam of the active event that names a
// first judge; without one both keep their values.
void GETRICHTERSTANDARD(ShellState& state, const data::DataHost& host);

// The judge names of the first exam of the active event whose badge type (as a number)
// is `badgeType`: one element {judge 1, judge 2 or the LK judge, judge 3}, and
// NDRUCKPRRECNO set to the exam's record number. Without such an exam: {{"XX", "XX"}}.
std::vector<std::vector<std::string>> GETRICHTER(ShellState& state, const data::DataHost& host,
                                                 double badgeType);

// Adds {name, number} to the list unless that number is listed already (exact text
// comparison). True when it was listed, false when it has just been added.
bool CHECKRICHTERARRAY(ShellState& state, std::string_view name, std::string_view number);

}  // namespace velm::shell
