#pragma once
// Creating the tournament tables that this program makes: the fee capture's steps for its
// catalogue (GEB), payments (SCH), booked fees (NGB) and the competition table (PR), and
// the PREINIT of the servers that create their own tables. A missing file is made under
// the same rule everywhere: it never replaces a file another station made meanwhile, and
// an existing table is neither checked nor altered (a missing index file is built; a table
// created beside an index file left from an old one gets fresh tags). An existing table
// nobody has asked for anything (data/unasked_open.h: its header names the index file that
// is gone, its layout is older, or on a host that checks its tables no check has looked at
// it) is left as it was found: no index, no header mark, no rows; its open reads it. Seed rows go in by
// the open that created the table, or, for the staff tables, by the open that built the
// index on a table holding no record. Scratch tables are deleted and created empty at
// every open, and only under exclusive use: while another handle holds one, the open is
// refused and the file stays as it is.

#include "data/data_host.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace velm::data::tournament {

struct CreationOutcome {
    bool tableCreated = false;  // this call made the table file
    bool indexBuilt = false;    // this call built the index file
    int rowsAdded = 0;          // seed or default rows written
    // The existing table was left as found (data/unasked_open.h): nothing was built or written,
    // and, when its host takes no writes into it until a check has looked, why.
    bool leftAsFound = false;
    std::optional<rt::Error> writesRefused;
};

// The create-when-missing steps of a table this program creates, in `folder` (GEB with
// its template and default rows), or the re-creation of a scratch table. A tag build
// refused because the table is open elsewhere builds nothing and fails with a message
// naming the table (kind InUse). Tables nobody here creates fail with Invalid. `host` is the
// host of the program that opens it (none: a program that runs no check of its tables).
// Why writes wait for the existing tournament table at `path` that its open leaves as found
// (data/unasked_open.h): one of an older layout is adapted by the tables tool's repair, which
// the refusal names. None when its open may build what it lacks, and for a damaged one, whose
// open names its damage.
std::optional<rt::Error> leftAsFoundRefusal(const TournamentTable& table, const std::filesystem::path& path,
                                            const DataHost* host);

rt::Result<CreationOutcome> createIfMissing(const TournamentTable& table, const std::filesystem::path& folder,
                                            std::string_view eventNumber, const DataHost* host = nullptr);

// The fee catalogue's open routine: a missing catalogue becomes a copy of "gebdat.dbf"
// from the same folder (rows included) when that exists, else an empty table; a missing
// index file gets the tags "Such", "Schl", "ICode"; a catalogue that shows no record then
// receives the fifteen default rows, under the file lock after checking again, so two
// stations opening an empty catalogue at once leave fifteen rows, not thirty. A catalogue
// left as found gets neither its index nor rows.
rt::Result<CreationOutcome> prepareFeeCatalogue(const std::filesystem::path& folder,
                                                std::string_view eventNumber, const DataHost* host = nullptr);

// Any table from its layout, fixtures included, with its seed rows: for sample folders and
// tests only.
rt::Result<CreationOutcome> createFromLayout(const TournamentTable& table,
                                             const std::filesystem::path& folder,
                                             std::string_view eventNumber);

}  // namespace velm::data::tournament
