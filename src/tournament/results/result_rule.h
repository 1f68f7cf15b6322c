#pragma once
// Who gets a result: one rule for the computation that gives it, the run's closing message,
// the division by performance and the result file. A starter hors concours (AK), out of the
// competition (SBEREIT holds the out mark, Chr(18)) or not ready to start (SBEREIT "-") gets
// none, whatever his rides or marks hold; every other starter gets the one they give. A key
// stored for a starter the rule gives none (by a run before he was marked so, or by another
// program) counts as none.

#include "platform/dbserver/dbserver.h"

#include <string>

namespace velm::tournament::results {

enum class ResultBar {
    None,          // his rides or marks decide
    HorsConcours,  // AK is not empty
    Out,           // SBEREIT holds the out mark
    NotReady,      // SBEREIT holds "-"
};

// What keeps the starter on whom `starters` stands from a result; a table without AK or
// SBEREIT keeps nobody from one by that field.
ResultBar resultBar(const dbs::DbServer& starters);

// The starter's result key as stored (ERGVISUMME without the blanks that pad it), empty when
// he has none or the rule gives him none.
std::string resultKey(const dbs::DbServer& starters);

}  // namespace velm::tournament::results
