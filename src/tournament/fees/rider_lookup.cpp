/*
 * Reads a rider's fields into RiderData and, from that, builds the texts with their source for the
 * payments fields. Which table the server stands for decides how the address is read, while key,
 * name and bank data are read the same way from both.
 */
#include "tournament/fees/rider_lookup.h"

#include "data/tournament/scrambled_fields.h"
#include "data/tournament/tournament_server.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/rider_tax.h"
#include "tournament/fees/server_steps.h"

#include <string_view>
#include <utility>

namespace velm::tournament::fees {

RiderData riderData(const dbs::DbServer& riders)
{
    // A server of another type gives null here, so archive stays false and the address is read as
    // plain text.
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

data::TakenTexts takenNameAndAddress(const RiderData& rider, const dbs::DbServer& riders)
{
    data::TakenTexts taken;
    // The names are those of the payments fields, so the rider's STRA goes under STRASSE. Each
    // text carries the table it was read from.
    for (const auto& [field, value] : {std::pair<std::string_view, const std::string&>{"NAME", rider.name},
                                       {"STRASSE", rider.street},
                                       {"PLZ", rider.postcode},
                                       {"ORT", rider.place}})
        taken.emplace(std::string(field), dbs::SourcedText{value, dbs::sourceOf(riders)});
    return taken;
}

}  // namespace velm::tournament::fees
