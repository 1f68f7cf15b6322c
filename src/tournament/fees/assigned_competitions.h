#pragma once
// The competitions a payment's assignment (PRUEFUNG) names, looked up in the event's
// competition table PR when the assignment is written: another station may have deleted a
// competition, or be editing it, while the form showed it. Each competition the assignment
// names is held under its row's lock while the assignment is written.

#include "data/lock_retry.h"
#include "data/referenced_row.h"
#include "platform/runtime/result.h"

#include <deque>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

// The competitions held; their locks go with the object.
using CompetitionHolds = std::deque<data::ReferenceHold>;

// Looks up every competition `assignment` names among the rows of `competitions` whose VNR is
// `eventKey` (in whichever form the PRNR is stored) and holds it in `holds`. A competition only
// deleted rows carry, or one another station holds locked, is refused, naming the competition
// and the way on, and `holds` is emptied: the assignment is then not written. A number no row
// carries was typed as such and is let through (the competitions may be entered later).
// `refused`, when given, gets the number of the competition refused, as the assignment holds it.
rt::Status holdAssignedCompetitions(dbs::DbServer& competitions, std::string_view eventKey,
                                    std::string_view assignment, CompetitionHolds& holds,
                                    const data::LockWait& wait = {}, std::string* refused = nullptr);

}  // namespace velm::tournament::fees
