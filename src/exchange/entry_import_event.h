#pragma once
// The active event's tables as the entry-file import uses them, and what it lists from
// them before anything is written: the riders (ARTVA), the horses (APFVA), the start
// places that carry a horse key (ASTARTPLATZ), the competitions with an FEI identifier
// (APRUEFUNG) and the show the event is registered for.

#include "data/data_host.h"
#include "data/table_access.h"
#include "exchange/entry_import.h"
#include "platform/dbserver/dbserver.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velm::exchange {

// The event's tables, open shared, each on its first order (the starter table in record
// order). The settings table VA is optional: without it no show is compared.
struct EntryEventTables {
    std::unique_ptr<dbs::DbServer> PR, PR1, PF, RT, VAPR, VA;
};

rt::Result<EntryEventTables> openEntryEventTables(const data::DataHost& host);

// The files of the tables the import writes that are not in the data folder, all named, with
// what the import needs of them and the way on (the tournament program makes these tables,
// the import none); none when every one is there. Asked before the file is chosen.
std::optional<std::string> missingEntryTable(const data::DataHost& host);

// The first table the import writes that takes no writes (read-only, damaged or unreadable),
// with its reason; none when every one can be written. Asked before the file is chosen.
std::optional<data::TableAccess> unwritableEntryTable(const data::DataHost& host);

struct KnownRider {
    std::string number;  // RPNR as stored
    std::uint32_t record = 0;
    std::string feiId15;  // empty when FEINR is empty
};

struct KnownHorse {
    std::string pairKey;  // RPNR followed by the horse's FEI id in 15-character form
    std::uint32_t record = 0;
    std::string feiId15;
    std::string head;  // KOPFNR as stored
    std::string name;  // PFNAM, trimmed
};

struct KnownStartPlace {
    std::string number;  // PRNUM
    std::string key;     // startPlaceKey
    std::uint32_t record = 0;
    // What the key is made of, as stored: a start place is found again under its lock by them.
    std::string xinfo;
    std::string rider;  // RPNR
    std::string ueln;   // FEI_UELN
};

struct EventLists {
    std::vector<KnownRider> riders;                 // ARTVA, one per rider number
    std::vector<KnownHorse> horses;                 // APFVA, one per pair key
    std::vector<KnownStartPlace> starts;            // ASTARTPLATZ
    std::vector<ExistingCompetition> competitions;  // APRUEFUNG
    // Every competition of the event, with an FEI identifier or without, number as stored.
    std::vector<ExistingCompetition> stored;
    std::string showId;                             // SHOW_ID of the event's settings, trimmed

    const KnownRider* riderByFeiId(std::string_view feiId15) const;
    bool hasRiderNumber(std::string_view number) const;
    const KnownHorse* horseByPair(std::string_view pairKey) const;
    const KnownHorse* horseByFeiId(std::string_view feiId15) const;
    const KnownStartPlace* startByKey(std::string_view key) const;
    // READFEIARRAY: the competition whose identifier equals `feiId` exactly.
    const ExistingCompetition* competitionByFeiId(std::string_view feiId) const;
    // The undivided competitions of the event stored under the two-digit number `number`, in
    // whatever form ("05", or "5 " as another program writes it); more than one when the
    // event holds the number twice.
    std::vector<const ExistingCompetition*> storedUnder(std::string_view number) const;
};

rt::Result<EventLists> readEventLists(EntryEventTables& tables, const data::DataHost& host);

// The fifteen-character form of a stored FEI id field, blanks kept as stored.
std::string storedFeiId15(std::string_view stored);

}  // namespace velm::exchange
