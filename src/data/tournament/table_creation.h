#pragma once
// Creating the tournament tables that this program makes: the fee capture's steps for its
// catalogue (GEB), payments (SCH), booked fees (NGB) and the competition table (PR), and
// the PREINIT of the servers that create their own tables. A missing file is made under
// the same rule everywhere: it never replaces a file another station made meanwhile, and
// an existing table is neither checked nor altered (a missing index file is built; a table
// created beside an index file left from an old one gets fresh tags). Seed rows go in by
// the open that created the table, or, for the staff tables, by the open that built the
// index on a table holding no record. Scratch tables are deleted and created empty at
// every open, and only under exclusive use: while another handle holds one, the open is
// refused and the file stays as it is.

#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace velm::data::tournament {

struct CreationOutcome {
    bool tableCreated = false;  // this call made the table file
    bool indexBuilt = false;    // this call built the index file
    int rowsAdded = 0;          // seed or default rows written
};

// The create-when-missing steps of a table this program creates, in `folder` (GEB with
// its template and default rows), or the re-creation of a scratch table. A tag build
// refused because the table is open elsewhere builds nothing and fails with a message
// naming the table (kind InUse). Tables nobody here creates fail with Invalid.
rt::Result<CreationOutcome> createIfMissing(const TournamentTable& table, const std::filesystem::path& folder,
                                            std::string_view eventNumber);

// The fee catalogue's open routine: a missing catalogue becomes a copy of "gebdat.dbf"
// from the same folder (rows included) when that exists, else an empty table; a missing
// index file gets the tags "Such", "Schl", "ICode"; a catalogue that shows no record then
// receives the fifteen default rows, under the file lock after checking again, so two
// stations opening an empty catalogue at once leave fifteen rows, not thirty.
rt::Result<CreationOutcome> prepareFeeCatalogue(const std::filesystem::path& folder,
                                                std::string_view eventNumber);

// Any table from its layout, fixtures included, with its seed rows: for sample folders and
// tests only.
rt::Result<CreationOutcome> createFromLayout(const TournamentTable& table,
                                             const std::filesystem::path& folder,
                                             std::string_view eventNumber);

}  // namespace velm::data::tournament
