#pragma once
// UPDATESTEUERN's step on one rider table (the rider archive REITER.DBF or the event's
// riders): the payer's tax kind, bank code and account go into the rider of his key; the
// event's riders also get the guest mark in FIRST.

#include "platform/runtime/result.h"

#include <optional>
#include <string_view>

namespace velm::dbs {
class DbServer;
class SavePatience;
}

namespace velm::tournament::fees {

struct RiderTax {
    int taxKind = 0;  // STEUERART 0, 1 or 2
    std::string_view bankCode;
    std::string_view account;
    std::optional<bool> guest;  // FIRST "G" or empty; none: the table has no guest mark
};

// The tax kind of the server's current record (STEUERART, an N field): 1 or 2 as stored,
// any other value, a blank or an unreadable field 0.
int storedTaxKind(const dbs::DbServer& server);

// Seeks the key (seven characters, blank padded) on the table's order 2; a rider found is
// locked, written and unlocked. True when a rider was written, false when the table has no
// rider of that key; Locked (nothing written) when another station holds the record longer
// than `patience` has left (one patience for both rider tables of a save, so that a rider held
// in both is waited for once). The server's order, scope and record are restored.
rt::Result<bool> updateRiderTax(dbs::DbServer& riders, std::string_view key, const RiderTax& tax,
                                dbs::SavePatience& patience);

}  // namespace velm::tournament::fees
