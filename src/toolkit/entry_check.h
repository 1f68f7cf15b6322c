#pragma once
// Before a command of a grid window acts on the record its grid shows as current, it checks that
// the record is still there: another station may have deleted it since the grid read it. The
// grid keeps its table open, so no pack can renumber the records meanwhile; the record's number
// names it, and its deletion mark says whether it is gone.

#include "platform/dbserver/dbserver.h"

#include <functional>
#include <string_view>

namespace velm::toolkit {

// True while the server's current record is there. When it is gone: the box says so (with
// `goneText`) and that the list is shown anew, the server goes to its first record and
// `showAnew` reads the grid's rows again; false then. False without a box at the end of the table.
bool currentStillThere(dbs::DbServer& server, std::string_view goneText, const std::function<void()>& showAnew);

// Below the refusal of such a command for a record another station holds: the way on.
inline constexpr std::string_view kEntryAgainText =
    "Es wurde nichts ge\xE4ndert; versuchen Sie es erneut, sobald die andere Station fertig ist.";

// Locks the server's current record for such a command. False with a box when the lock is
// refused: while another station holds the record, the record as the server names it
// (RECORDHELD) with kEntryAgainText; currentStillThere's (the list shown anew) when the
// record was deleted since; the server's reason otherwise.
bool lockCurrentEntry(dbs::DbServer& server, std::string_view goneText, const std::function<void()>& showAnew);

}  // namespace velm::toolkit
