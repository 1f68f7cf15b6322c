#pragma once
// How far the tournament side may use one of its tables, judged as Velm's windows judge
// theirs (data/table_access.h): for writing, for reading only (the system refuses writes, or
// the table is damaged), or not at all. Velm's start-up check does not take these tables, so
// the reason of a damaged one names its damage and the repair with "VelmTables repair" on its
// folder.

#include "data/table_access.h"
#include "data/tournament/tournament_server.h"

#include <initializer_list>
#include <string_view>

namespace velm::data::tournament {

using ReadableTournamentTable = ReadableTable<TournamentServer>;

// The event's table of the class, open for writing or, when the system refuses that or the
// table is damaged (its index out of step with its records among the damage), for reading
// only; a table that cannot be read leaves the server closed.
ReadableTournamentTable openReadable(const TournamentTable& table, const DataHost& host);
ReadableTournamentTable openReadable(std::string_view className, const DataHost& host);

// A table a window only reads, open for reading. The access is ReadOnly; its reason is empty
// unless the table is damaged (what is read may then lack records); Unreadable with the
// reason when it cannot be read.
ReadableTournamentTable openForReading(std::string_view className, const DataHost& host);

// The access to the table for a command that decides before it offers a write: the table is
// opened as a window opens it and closed again.
TableAccess tableAccess(std::string_view className, const DataHost& host);

// Whether the event's table of the class lies in the data folder (a table the event may still
// lack is not made by a look at it).
bool isInFolder(const TournamentTable& table, const DataHost& host);

// The tables of the classes a command reads, those in the folder each opened for reading and
// given the one look for damage every check takes (refuseDamagedTable, repair_advice.h), in
// the order given: the refusal of the first that is damaged. A command of VelmTurnier calls
// it before it asks anything.
rt::Status refuseDamagedTables(const DataHost& host, std::initializer_list<std::string_view> classNames);

// Whether a window that only reads the table has something to say of it: it cannot be read,
// or it is damaged.
inline bool worthSaying(const TableAccess& readAccess)
{
    return !readAccess.readable() || !readAccess.reason.empty();
}

}  // namespace velm::data::tournament
