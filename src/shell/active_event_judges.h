#pragma once
// The judges of the active event as the main window serves them: the list of every judge
// that an exam of the event names (for the exam dialog's choice boxes), the two default
// judges proposed for a new exam (standard judge of slot 1, LK judge of slot 2), and the
// judge names of one exam for report printing. Each reading opens the exam table of the
// data folder on its own, in record order, and closes it again. The two default judges are
// read from the event's exams where they are used (readEventJudges), so that a judge replaced
// in an exam, at this station or another, is never proposed or printed from an older reading,
// and no judge of an event the station worked on before survives into the next.

#include "data/data_host.h"
#include "shell/shell_state.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::shell {

// Rebuilds _ARICHTERVA from the exams of the active event in record order (slots 1, 2, 3
// within an exam) and sets _RILK/_RILKPRNUM from the slot-2 judge of the last exam that has
// one, or empties them. A slot without a name is ignored. A judge is listed once: judges with
// a number are told apart by their number, judges without one by their name. A judge in
// withdrawnJudges is listed but not taken as the LK judge.
void GETRICHTERLK(ShellState& state, const data::DataHost& host);

// Sets _RISTD/_RISTDPRNUM from slot 1 of the first exam of the active event that names a
// first judge (not withdrawn), or empties them.
void GETRICHTERSTANDARD(ShellState& state, const data::DataHost& host);

// Reads the two default judges of the active event from its exams as they are stored now:
// _RILK/_RILKPRNUM and _RISTD/_RISTDPRNUM as GETRICHTERLK and GETRICHTERSTANDARD set them,
// the judge list left as it is.
void readEventJudges(ShellState& state, const data::DataHost& host);

// The judge names of the first exam of the active event whose badge type (as a number)
// is `badgeType`: one element {judge 1, judge 2 or the LK judge as read now, judge 3}, and
// NDRUCKPRRECNO set to the exam's record number. Without such an exam: {{"XX", "XX"}}.
std::vector<std::vector<std::string>> GETRICHTER(ShellState& state, const data::DataHost& host,
                                                 double badgeType);

// Adds {name, number} to the list unless that number is listed already (exact text
// comparison), with the table and record the name was read from. True when it was listed,
// false when it has just been added.
bool CHECKRICHTERARRAY(ShellState& state, std::string_view name, std::string_view number,
                       const std::optional<dbs::TextSource>& from = {});

}  // namespace velm::shell
