#pragma once
// What a competition's computation ran with, kept in its details record (PR1): the number of
// rounds, the jump-off setting and the number of jump-offs. The next run's form shows them
// again, and the result file writes the jump-offs the ranking was computed with.

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/result.h"
#include "tournament/results/competition_settings.h"

namespace velm::tournament::results {

// Writes ANZUM, STECHYN ("J" or "N") and ANZSTECH of `settings` into the record on which
// `pr1` stands, where the table has the field and its stored text differs; nothing is written
// (and no lock taken) when all agree. A record another station holds past a save's patience,
// or a refused write, leaves the record as it was and answers the table's reason.
[[nodiscard]] rt::Status keepJumpingSettings(dbs::DbServer& pr1, const CompetitionSettings& settings);

}  // namespace velm::tournament::results
