#pragma once
// A rider's data as the fee dialogs take them from the rider archive "REITER.DBF" or the
// event's riders, for the payer of a payment or a participant of a split: every text
// trimmed, the archive's address unscrambled in records marked so (the event's riders keep
// it plain).

#include "data/taken_text.h"

#include <string>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

struct RiderData {
    std::string key;       // RPNR
    std::string name;      // NAME
    std::string street;    // STRA
    std::string postcode;  // PLZ
    std::string place;     // ORT
    std::string bankCode;  // BLZ
    std::string account;   // KONTO
    int taxKind = 0;       // STEUERART: 0, 1 or 2
};

// The data of the rider the server stands on. The server is one of the tournament data
// servers "REITER" or "RT"; any other server reads as the event's riders.
RiderData riderData(const dbs::DbServer& riders);

// The rider's name and address as read from `riders` (by riderData), by the payments fields
// they go to: a payment or split row that takes them unchanged holds the letters his table
// holds (data::putFormText).
data::TakenTexts takenNameAndAddress(const RiderData& rider, const dbs::DbServer& riders);

}  // namespace velm::tournament::fees
