/*
 * Finds and opens the event's tables for the entry-file import and reads what the event already
 * holds into lists in memory. The table list kWritten drives the checks for missing and unwritable
 * tables as well as the opening. readEventLists then goes through the opened tables once, and the
 * lookups of EventLists search the lists, not the tables. An entry keeps its record number
 * together with the values read at that moment, so it is a snapshot that may be out of date by the
 * time a record is locked.
 */
#include "exchange/entry_import_event.h"

#include "data/tournament/repair_advice.h"
#include "data/tournament/tournament_access.h"
#include "data/tournament/tournament_server.h"
#include "exchange/entry_import_keys.h"
#include "platform/runtime/strings.h"

#include <vector>

namespace velm::exchange {
namespace {

const char* const kTableMissingText =
    "Die Nennungsdatei wird nicht eingelesen: Tabelle nicht ge\xF6"
    "ffnet, ";

std::string field(const dbs::DbServer& server, std::string_view name)
{
    return dbs::asText(server.FIELDGET(name));
}

// A table of the event through its tournament server, open shared; `order` is selected
// (0: record order).
rt::Result<std::unique_ptr<dbs::DbServer>> openTable(const data::DataHost& host, const char* className,
                                                     int order)
{
    const auto* table = data::tournament::findTable(className);
    if (!table)
        return rt::fail(rt::ErrorKind::NotFound, std::string(kTableMissingText) + className);
    auto server = std::make_unique<data::tournament::TournamentServer>(*table, host);
    if (!server->isOpen()) {
        // An unspecific status is reported as NotFound; a more definite kind reaches the caller
        // unchanged.
        const rt::ErrorKind kind =
            server->statusKind() == rt::ErrorKind::Other ? rt::ErrorKind::NotFound : server->statusKind();
        return rt::fail(kind, std::string(kTableMissingText) + server->CNAME() + ": " + server->STATUS());
    }
    // Callers lock every record they write themselves.
    server->CONCURRENCYCONTROL(dbs::ccNone);
    // The order is set before GOTOP, because it decides which record is the first.
    server->SETORDER(order);
    server->GOTOP();
    return std::unique_ptr<dbs::DbServer>(std::move(server));
}

// The tables the import writes, with the order each is read in.
struct Wanted {
    const char* className;
    int order;
    // The member of EntryEventTables that receives the opened table, so that one loop can fill
    // them all.
    std::unique_ptr<dbs::DbServer> EntryEventTables::*slot;
};
// A table added here becomes required: it is checked for presence and write access, and opening
// fails without it. VA is not listed because it may be absent.
const Wanted kWritten[] = {
    {"PR", 1, &EntryEventTables::PR},     {"PR1", 1, &EntryEventTables::PR1},
    {"PF", 1, &EntryEventTables::PF},     {"RT", 1, &EntryEventTables::RT},
    {"VAPR", 0, &EntryEventTables::VAPR},
};

}  // namespace

std::optional<std::string> missingEntryTable(const data::DataHost& host)
{
    // Every missing table is named at once, so that the way on covers them all and a table
    // another command made meanwhile (the fee capture makes an empty "PR.DBF") does not leave
    // the others unsaid.
    std::vector<std::string> missing;
    for (const Wanted& wanted : kWritten) {
        // The result is dereferenced at once, so each class name in kWritten has to be one that
        // findTable knows.
        const data::tournament::TournamentTable& table = *data::tournament::findTable(wanted.className);
        if (data::tournament::isInFolder(table, host))
            continue;
        const auto name = data::tournament::fileNameFor(table, host.CVANUMMER());
        missing.push_back(name ? *name : std::string(table.fileLiteral));
    }
    if (missing.empty())
        return std::nullopt;
    std::string named;
    // Puts "und" before the last name and commas between the others: "A", "A und B", "A, B und C".
    for (std::size_t i = 0; i < missing.size(); ++i)
        named += (i == 0 ? "" : i + 1 == missing.size() ? " und " : ", ") + missing[i];
    return (missing.size() == 1 ? "Die Tabelle " + named + " ist" : "Die Tabellen " + named + " sind") +
           " nicht im Datenordner.\r\nDas Einlesen einer Nennungsdatei schreibt die Pr\xFC"
           "fungen, Starter, "
           "Reiter und Pferde der Veranstaltung in die Tabellen des Turnierprogramms im Datenordner " +
           host.startDataPath().string() + " und legt keine davon an. " + data::tournament::kTournamentTablesWay;
}

// Returns the access of the first table that cannot be written, in the order of kWritten, or none
// when all can.
std::optional<data::TableAccess> unwritableEntryTable(const data::DataHost& host)
{
    for (const Wanted& table : kWritten)
        if (data::TableAccess access = data::tournament::tableAccess(table.className, host); !access.writable())
            return access;
    return std::nullopt;
}

rt::Result<EntryEventTables> openEntryEventTables(const data::DataHost& host)
{
    EntryEventTables tables;
    for (const Wanted& table : kWritten) {
        auto opened = openTable(host, table.className, table.order);
        // The tables opened so far are closed with the local object, since it owns them.
        if (!opened)
            return opened.failure();
        tables.*table.slot = std::move(*opened);
    }
    // A failure to open VA is dropped on purpose: the pointer stays null, and readEventLists then
    // reads no show identifier.
    if (auto va = openTable(host, "VA", 0))
        tables.VA = std::move(*va);
    return tables;
}

// Fills up with zeros on the left: seven characters get eight zeros in front. Of anything longer
// than 15 the last 15 characters remain.
std::string storedFeiId15(std::string_view stored)
{
    return rt::Right(std::string(15, '0') + std::string(stored), 15);
}

const KnownRider* EventLists::riderByFeiId(std::string_view feiId15) const
{
    // Riders without an identifier are passed over, so an empty search value finds nobody.
    for (const KnownRider& rider : riders)
        if (!rider.feiId15.empty() && rider.feiId15 == feiId15)
            return &rider;
    return nullptr;
}

bool EventLists::hasRiderNumber(std::string_view number) const
{
    // Trimmed on both sides, because the list keeps the number with the blanks of its field.
    const std::string wanted = rt::AllTrim(number);
    for (const KnownRider& rider : riders)
        if (rt::AllTrim(rider.number) == wanted)
            return true;
    return false;
}

// The key has to be built as in readEventLists: the rider's number padded to 7 characters, then
// the 15 of the horse's identifier.
const KnownHorse* EventLists::horseByPair(std::string_view pairKey) const
{
    for (const KnownHorse& horse : horses)
        if (horse.pairKey == pairKey)
            return &horse;
    return nullptr;
}

// A horse can be listed once for each of its riders; this gives the first in record order.
const KnownHorse* EventLists::horseByFeiId(std::string_view feiId15) const
{
    for (const KnownHorse& horse : horses)
        if (horse.feiId15 == feiId15)
            return &horse;
    return nullptr;
}

const KnownStartPlace* EventLists::startByKey(std::string_view key) const
{
    for (const KnownStartPlace& start : starts)
        if (start.key == key)
            return &start;
    return nullptr;
}

const ExistingCompetition* EventLists::competitionByFeiId(std::string_view feiId) const
{
    for (const ExistingCompetition& competition : competitions)
        if (competition.feiId == feiId)
            return &competition;
    return nullptr;
}

// Looks through all competitions of the event, with or without an FEI identifier, but takes only
// those without a division. The pointers lead into stored and hold only while that list is
// unchanged.
std::vector<const ExistingCompetition*> EventLists::storedUnder(std::string_view number) const
{
    std::vector<const ExistingCompetition*> found;
    for (const ExistingCompetition& competition : stored)
        if (rt::AllTrim(competition.division).empty() && twoDigitNumber(competition.number) == number)
            found.push_back(&competition);
    return found;
}

rt::Result<EventLists> readEventLists(EntryEventTables& tables, const data::DataHost& host)
{
    EventLists lists;
    // The local name hides the namespace only where it stands alone; before "::" the compiler
    // looks for namespaces and types, so rt::AllTrim below still works.
    dbs::DbServer& rt = *tables.RT;
    // Read in record order, so that of several records with the same number the first one in the
    // table counts. Order 1 is restored afterwards; the horses are handled the same way.
    rt.SETORDER(0);
    std::set<std::string> riderNumbers;
    for (rt.GOTOP(); !rt.eof(); rt.SKIP()) {
        const std::string number = field(rt, "RPNR");
        if (!riderNumbers.insert(number).second)
            continue;
        const std::string feiId = rt::AllTrim(field(rt, "FEINR"));
        // An empty identifier stays empty and is not padded, which is what riderByFeiId tests for.
        lists.riders.push_back({number, rt.RECNO(), feiId.empty() ? std::string() : feiId15(feiId)});
    }
    rt.SETORDER(1);

    dbs::DbServer& pf = *tables.PF;
    pf.SETORDER(0);
    std::set<std::string> pairKeys;
    for (pf.GOTOP(); !pf.eof(); pf.SKIP()) {
        // PadR already yields 15 characters, so no zeros are added here: a short identifier keeps
        // its blanks on the right, and an empty one becomes 15 blanks.
        const std::string horseId = storedFeiId15(rt::PadR(field(pf, "FEINR2"), 15));
        const std::string pair = rt::PadR(field(pf, "RPNR"), 7) + horseId;
        if (pairKeys.insert(pair).second)
            lists.horses.push_back({pair, pf.RECNO(), horseId, field(pf, "KOPFNR"), rt::AllTrim(field(pf, "PFNAM"))});
    }
    pf.SETORDER(1);

    dbs::DbServer& vapr = *tables.VAPR;
    for (vapr.GOTOP(); !vapr.eof(); vapr.SKIP()) {
        const std::string ueln = field(vapr, "FEI_UELN");
        // Start places without a UELN are left out, so startByKey cannot find them.
        if (rt::AllTrim(ueln).empty())
            continue;
        const std::string xinfo = field(vapr, "XINFO");
        const std::string rider = field(vapr, "RPNR");
        lists.starts.push_back({field(vapr, "PRNUM"), startPlaceKey(rt::PadR(xinfo, 15), rider, ueln), vapr.RECNO(),
                                xinfo, rider, ueln});
    }

    auto vnr = data::tournament::competitionEventKey(host.CVANUMMER());
    if (!vnr)
        return vnr.failure();
    dbs::DbServer& pr = *tables.PR;
    // Relies on order 1, set on opening, keeping the records of one event together: SEEK goes to
    // the first, and the loop ends at the first other VNR. An event without competitions ends it
    // at once.
    for (pr.SEEK(*vnr); !pr.eof() && field(pr, "VNR") == *vnr; pr.SKIP()) {
        const ExistingCompetition competition{rt::AllTrim(field(pr, "FEI_ID")), field(pr, "PRNR"),
                                              field(pr, "ABTLG"), pr.RECNO(), field(pr, "REITERST")};
        // Every competition goes into stored, which storedUnder searches; only those with an FEI
        // identifier also go into competitions.
        lists.stored.push_back(competition);
        if (!competition.feiId.empty())
            lists.competitions.push_back(competition);
    }
    pr.GOTOP();

    if (tables.VA) {
        dbs::DbServer& va = *tables.VA;
        for (va.GOTOP(); !va.eof(); va.SKIP())
            if (rt::AllTrim(field(va, "VNR")) == host.CVANUMMER()) {
                lists.showId = rt::AllTrim(field(va, "SHOW_ID"));
                break;
            }
    }
    return lists;
}

}  // namespace velm::exchange
