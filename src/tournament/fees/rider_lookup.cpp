#include "tournament/fees/rider_lookup.h"

#include "data/tournament/scrambled_fields.h"
#include "data/tournament/tournament_server.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/rider_tax.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees {

RiderData riderData(const dbs::DbServer& riders)
{
    const auto* server = dynamic_cast<const data::tournament::TournamentServer*>(&riders);
    const bool archive = server && server->table().className == std::string_view("REITER");
    const auto plain = [&](std::string_view field) { return rt::AllTrim(text(riders, field)); };
    const auto address = [&](std::string_view field) {
        return archive ? rt::AllTrim(data::tournament::readOnMarker(riders, field)) : plain(field);
    };
    return RiderData{.key = plain("RPNR"),
                     .name = plain("NAME"),
                     .street = address("STRA"),
                     .postcode = address("PLZ"),
                     .place = address("ORT"),
                     .bankCode = plain("BLZ"),
                     .account = plain("KONTO"),
                     .taxKind = storedTaxKind(riders)};
}

}  // namespace velm::tournament::fees
