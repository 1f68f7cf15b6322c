#pragma once
// One run of the result computation over the starters of a competition: the result of every
// starter the table shows (its order and scope as the caller set them), by the computation
// of the competition's kind (show jumping: time faults and sort key; marks: sort key).
//
// The run takes its locks before it writes anything: the starters table's file lock when no
// other station holds a lock in it (the starters then reach the disk in one write at its
// end), else each starter's record lock, and likewise the team table of a team competition.
// A starter another station holds (or a table a backup keeps from writers) is waited for as
// a save waits, once for the whole run, and left out when it is still held after that. Each
// starter is identified again under his lock: one another station moved to another
// competition or deleted since the run listed him gets nothing and is named. Then the run
// computes and writes starter by starter, every row it writes (starters, team rows, members'
// markers) noted as it stood and kept locked until the run ends; its last write, under all
// its locks, is the caller's (the settings the run computed with). The first write refused
// stops the run, which puts back every row it had written; what cannot be put back is named.
// A team competition whose team table cannot be opened writes no starter.

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/result.h"
#include "tournament/results/result_computation.h"

#include <functional>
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
    // Starters another station moved to another competition or deleted since the run listed
    // them: not computed, each named with what changed ("Kopfnummer 0004 (PRNUM h\xE4lt jetzt
    // \x84" "07\x93)").
    std::vector<std::string> changedStarters;
    // The starters written without a result, in table order.
    std::vector<StarterWithoutResult> withoutResult;
    int timeFaultsChanged = 0;  // starters whose stored time faults the run replaced or blanked
    // The rides (by name, "Umlauf 2") in which a starter's stored time faults were kept for
    // want of a time allowed, in ride order.
    std::vector<std::string> timeFaultsKept;
    bool fileLocked = false;  // the run held the table's file lock
    // The first write the tables refused, as the refusing call answered it (a success when
    // none was): the run stopped there and put back what it had written.
    rt::Status refusal;
    bool settingsRefused = false;  // the refused write was the caller's last one
    // After a refusal: the rows that could not be put back and hold this run's values,
    // each named with its table.
    std::vector<std::string> notPutBack;
    // Every write was taken, but letting the tables go (which brings what was written under
    // the file lock to the disk) was refused: `refusal` says why, and nothing was put back.
    bool releaseRefused = false;
    // The team competition's team table could not be opened: the user was told once and
    // nothing was written.
    bool stopped = false;

    bool written() const { return refusal.ok(); }
};

// The caller's last write of the run, made under all the run's locks once every starter is
// written (the settings the run computed with): its refusal puts back what the run wrote.
using LastWrite = std::function<rt::Status(const ComputationRun&)>;

ComputationRun computeStarters(ResultComputation& result, dbs::DbServer& starters, const LastWrite& last = {});

// How the run's messages name the starter the table stands on: "Kopfnummer 0003".
std::string starterName(const dbs::DbServer& starters);

// The closing message of a run that was not refused: how many starters got a result; each
// starter left without one with the reason, and the way on; the rides whose time faults were
// kept; the starters another station held or changed, named.
std::string closingText(const ComputationRun& run);

// The message of a refused run: the refusing call's reason, and either that everything the
// run wrote was put back or which rows still hold its values; and the way on.
std::string refusedText(const ComputationRun& run);

// The closing message's line for the rides whose stored time faults a run kept for want of
// a time allowed: which they are, and that entering it has them computed anew.
std::string timeFaultsKeptText(const std::vector<std::string>& rides);

}  // namespace velm::tournament::results
