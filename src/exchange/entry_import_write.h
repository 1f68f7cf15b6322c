#pragma once
// The second half of the entry-file import: writing what the first half prepared into the
// event's tables, every record under its lock. A refused lock skips that write and is
// counted in the outcome.

#include "exchange/entry_import.h"
#include "exchange/entry_import_event.h"
#include "exchange/entry_import_scratch.h"

#include <string>
#include <vector>

namespace velm::exchange {

struct CompetitionWrite {
    EntryRow event;        // the event's columns
    EntryRow competition;  // the competition row as confirmed
};

struct NationUpdate {
    std::uint32_t record = 0;  // of the event's riders table
    std::string number;        // the rider's RPNR in that record, as stored
    std::string nation;
};

struct EntryImportPlan {
    std::vector<CompetitionWrite> competitions;
    std::vector<NationUpdate> nations;
    // Athletes of the file competing for GER: national riders come from the national
    // federation's data and are passed over.
    int nationalAthletes = 0;
};

// Writes the competitions, the nations of known riders, the start places (FEIMODIFYENTRIES),
// the horses (FEIMODIFYHORSES), the head numbers (FEIGENERATEKOPFNUM) and the new riders
// (FEIMODIFYRIDER), in this order. Fails only when a scratch table cannot be opened.
class ImportedLetters;
// A letter of the file that a table of the event cannot hold is written as its plain letter
// and named in the outcome's changedLetters.
rt::Result<EntryImportOutcome> writeEntryImport(const EntryImportPlan& plan, const EventLists& lists,
                                                EntryEventTables& tables, const ScratchTables& scratch,
                                                const std::string& eventNumber, ExchangeHost& host,
                                                ImportedLetters& letters);

// GETNEXTKONR: the highest head number of the horse table (order 1) plus one, four digits;
// none past 9999.
rt::Result<std::string> GETNEXTKONR(dbs::DbServer& horses);

}  // namespace velm::exchange
