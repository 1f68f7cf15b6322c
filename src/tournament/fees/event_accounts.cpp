/*
 * Opens the four tables behind a participant's account and keeps them together in one object. The
 * fee tables are prepared and the event key is made before the catalogue, competitions, booked
 * fees and payments are opened, in that order. A step that fails returns its failure at once, and
 * the half-filled object then goes, taking with it whatever it had already opened.
 */
#include "tournament/fees/event_accounts.h"

#include "data/tournament/tournament_server.h"
#include "tournament/fees/fee_table_preparation.h"

namespace velm::tournament::fees {

EventAccounts::~EventAccounts() = default;

rt::Result<std::unique_ptr<EventAccounts>> EventAccounts::open(const data::DataHost& host,
                                                               const CompetitionTableWait& competitionWait,
                                                               AccountUse use)
{
    const bool reading = use == AccountUse::Read;
    if (auto prepared = prepareFeeTables(host.CDATAPATH(), host.CVANUMMER(), competitionWait); !prepared)
        return prepared.failure();
    auto eventKey = data::tournament::competitionEventKey(host.CVANUMMER());
    if (!eventKey)
        return eventKey.failure();
    // The constructor is private, so make_unique cannot reach it and the object is made with new
    // here.
    std::unique_ptr<EventAccounts> accounts(new EventAccounts);
    const auto openTable = [&](std::string_view className,
                               std::unique_ptr<dbs::DbServer>& server) -> rt::Status {
        const data::tournament::TournamentTable* table = data::tournament::findTable(className);
        if (!table)
            return rt::fail(rt::ErrorKind::NotFound, std::string(className) + ": keine Tabelle");
        server = std::make_unique<data::tournament::TournamentServer>(
            *table, host, reading ? data::OpenArgs::forReading() : data::OpenArgs{});
        // A table that did not open shows it by its state, so the check must come before anything
        // reads from the server.
        if (!server->isOpen())
            return rt::fail(server->statusKind(), std::string(table->fileLiteral) + ": " + server->STATUS());
        return {};
    };
    using Slot = std::pair<std::string_view, std::unique_ptr<dbs::DbServer>*>;
    if (auto opened = openTable("GST", accounts->catalogue_); !opened)
        return opened.failure();
    auto competitions = OPENPRUEFDAT(host.CDATAPATH(), false, competitionWait, {}, reading);
    if (!competitions)
        return competitions.failure();
    accounts->competitions_ = std::move(*competitions);
    for (auto [className, server] :
         {Slot{"NENNGB", &accounts->bookedFees_}, Slot{"SCHECK", &accounts->payments_}})
        if (auto opened = openTable(className, *server); !opened)
            return opened.failure();
    // Built last: all four pointers are dereferenced here, so each table must be open by now.
    accounts->tables_ = std::make_unique<AccountTables>(
        AccountTables{*accounts->catalogue_, *accounts->competitions_, *accounts->bookedFees_,
                      *accounts->payments_, *eventKey});
    return accounts;
}

}  // namespace velm::tournament::fees
