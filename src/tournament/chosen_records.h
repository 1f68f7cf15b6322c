#pragma once
// A record the host's choosers hand the fee capture (a rider of the archive or of the event, a
// fee type) comes with its key: the chooser has let its table go before the fee capture opens
// the table again, and another station may pack it in between, which renumbers its records. The
// fee capture finds the record again by number and key (platform/dbserver/listed_record.h).

#include "platform/dbserver/listed_record.h"

#include <string>
#include <string_view>

namespace velm::tournament {

inline constexpr std::string_view kChosenRiderGoneText =
    "Diesen Reiter gibt es nicht mehr: er wurde inzwischen an einer anderen Station gel\xF6scht.";
inline constexpr std::string_view kChosenFeeTypeGoneText =
    "Diese Geb\xFChrenart gibt es nicht mehr: sie wurde inzwischen an einer anderen Station gel\xF6scht.";

// The refusal of a save that would store the key of a rider the form took from the rider
// archive or the event's riders and another station has deleted since, with the way on.
std::string riderGoneText();

// A rider of the archive or of the event's riders, by person number and name.
dbs::RecordKey riderKey();
// A fee type of the event's catalogue, by its identifier and code.
dbs::RecordKey feeTypeKey();

// Leaves the riders table on the chosen rider; false, after a stop box saying so, when the
// table did not open or the rider is gone.
bool findChosenRider(dbs::DbServer& riders, const dbs::ListedRecord& chosen);

}  // namespace velm::tournament
