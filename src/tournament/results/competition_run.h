#pragma once
// One run of the result computation over the starters of a competition: the result of every
// starter the table shows (its order and scope as the caller set them), by the computation
// of the competition's kind (show jumping: time faults and sort key; marks: sort key).
//
// When no other station holds a lock in the starters table the run holds the table's file
// lock, so the starters reach the disk in one write at its end; otherwise it writes starter
// by starter under each one's record lock. A starter another station holds (or a table a
// backup keeps from writers) is waited for as a save waits, once for the whole run, and
// skipped when it is still held after that. A team
// competition's team table is held the same way for the run when nobody else locks in it; a
// team competition whose team table cannot be opened writes no starter.

#include "platform/dbserver/dbserver.h"
#include "tournament/results/result_computation.h"

#include <string>
#include <vector>

namespace velm::tournament::results {

// A starter the run left without a result, named as the messages name him ("Kopfnummer
// 0003"), and why.
struct StarterWithoutResult {
    std::string starter;
    NoResult why;
};

struct ComputationRun {
    int stored = 0;
    int skipped = 0;          // held by another station, left as it was
    std::vector<std::string> skippedStarters;  // those, named
    // The starters written without a result, in table order.
    std::vector<StarterWithoutResult> withoutResult;
    int timeFaultsChanged = 0;  // starters whose stored time faults the run replaced or blanked
    // The rides (by name, "Umlauf 2") in which a starter's stored time faults were kept for
    // want of a time allowed, in ride order.
    std::vector<std::string> timeFaultsKept;
    bool fileLocked = false;  // the run held the table's file lock
    bool written = true;      // false when the final write to disk failed (STATUS says why)
    // The team competition's team table could not be opened: the user was told once and the
    // run stopped, before any starter when the table failed at the start, else after the
    // starter whose team it could not update (`stored` counts the starters written).
    bool stopped = false;
};

ComputationRun computeStarters(ResultComputation& result, dbs::DbServer& starters);

// How the run's messages name the starter the table stands on: "Kopfnummer 0003".
std::string starterName(const dbs::DbServer& starters);

// The closing message of a run that was not refused: how many starters got a result; each
// starter left without one with the reason, and the way on; the rides whose time faults were
// kept; the starters another station held, named.
std::string closingText(const ComputationRun& run);

// The closing message's line for the rides whose stored time faults a run kept for want of
// a time allowed: which they are, and that entering it has them computed anew.
std::string timeFaultsKeptText(const std::vector<std::string>& rides);

}  // namespace velm::tournament::results
