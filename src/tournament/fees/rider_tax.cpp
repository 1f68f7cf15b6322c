/*
 * Reads the tax kind of a rider record and writes a payer's tax data back into the rider of his
 * key. The write goes through seek, lock, field puts, commit and unlock in that order, and a step
 * that fails skips the later writes.
 */
#include "tournament/fees/rider_tax.h"

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/save_locks.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/server_steps.h"

#include <string>

namespace velm::tournament::fees {

int storedTaxKind(const dbs::DbServer& server)
{
    const auto kind = dbs::getDecimal(server, "STEUERART");
    if (!kind)
        return 0;
    const auto units = kind->rescaled(0).units();
    return units == 1 || units == 2 ? static_cast<int>(units) : 0;
}

rt::Result<bool> updateRiderTax(dbs::DbServer& riders, std::string_view key, const RiderTax& tax,
                                dbs::SavePatience& patience)
{
    KeptPosition kept(riders);
    riders.SETORDER(2);
    riders.clearScope();
    // Padding makes "12" seek "12" and five blanks, so it does not find "1234567". A missing rider
    // is the answer false, not a failure.
    if (!riders.SEEK(dbs::FieldValue(rt::PadR(rt::Left(key, 7), 7))) || !riders.FOUND())
        return false;
    if (!patience.lockRecord(riders))
        return rt::fail(rt::ErrorKind::Locked, riders.STATUS());
    bool written = dbs::putDecimal(riders, "STEUERART", rt::Decimal::fromInteger(tax.taxKind)).ok() &&
                   riders.FIELDPUT("BLZ", dbs::FieldValue(std::string(tax.bankCode))) &&
                   riders.FIELDPUT("KONTO", dbs::FieldValue(std::string(tax.account)));
    // A guest value of false still writes, emptying FIRST; only a missing value leaves the field
    // alone.
    if (written && tax.guest)
        written = riders.FIELDPUT("FIRST", dbs::FieldValue(std::string(*tax.guest ? "G" : "")));
    written = written && riders.COMMIT();
    const std::string reason = riders.STATUS();
    (void)riders.UNLOCK();  // committed (and checked) above, or the refusal is the answer
    if (!written)
        return rt::fail(riders.statusKind(), reason);
    return true;
}

}  // namespace velm::tournament::fees
