#include "tournament/fees/payer_keys.h"

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/numbered_keys.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees {
namespace {

constexpr std::string_view kKeyTag = "RT";  // SCH order 1, key RPNR
constexpr dbs::NumberedKeyForm kGeneratedKey{"V", 6};
constexpr long kMaxGeneratedNumber = 999999;

}  // namespace

rt::Result<std::string> nextPayerKey(dbs::DbServer& payments)
{
    KeptPosition kept(payments);
    payments.clearScope();
    if (!payments.SETORDER(kKeyTag))
        return rt::fail(payments.statusKind(), payments.STATUS());
    const long long number = dbs::highestKeyNumber(payments, "RPNR", kGeneratedKey).value_or(0) + 1;
    if (number > kMaxGeneratedNumber)
        return rt::fail(
            rt::ErrorKind::Invalid,
            "Es kann kein weiterer Teilnehmerschl\xFCssel vergeben werden (V999999 ist erreicht).");
    return std::string(kGeneratedKey.prefix) + zeroPadded(number, kGeneratedKey.digits);
}

bool payerKeyExists(dbs::DbServer& payments, std::string_view key)
{
    KeptPosition kept(payments);
    payments.SETORDER(kKeyTag);
    payments.clearScope();
    return payments.SEEK(dbs::FieldValue(std::string(key))) && payments.FOUND();
}

rt::Status changePayerKey(dbs::DbServer& bookedFees, dbs::DbServer& payments, std::string_view bookingNumber,
                          std::string_view oldKey, std::string_view newKey)
{
    const std::string oldBookingKey = std::string(bookingNumber) + std::string(oldKey);
    const std::string newBookingKey = std::string(bookingNumber) + std::string(newKey);

    std::vector<std::uint32_t> fees;
    std::vector<std::uint32_t> splits;
    {
        KeptPosition keptFees(bookedFees);
        scopeTo(bookedFees, "BICODE", oldBookingKey);
        fees = visibleRecords(bookedFees);
    }
    {
        KeptPosition keptPayments(payments);
        scopeTo(payments, "BSRT", "R" + std::string(oldKey));
        dbs::DataServer::ReadRun run(payments);
        for (payments.GOTOP(); !payments.eof(); payments.SKIP(1))
            if (text(payments, "BUCHART") == "R")
                splits.push_back(payments.RECNO());
    }

    if (auto locked = lockAll(bookedFees, fees); !locked)
        return locked;
    if (auto locked = lockAll(payments, splits); !locked) {
        for (std::uint32_t record : fees)
            (void)bookedFees.UNLOCK(record);  // nothing was written: only locks were taken
        return locked;
    }
    // A refused write stops the change; the locks still held are released with the
    // servers' other locks (the records before it carry the new key).
    for (std::uint32_t record : fees) {
        bookedFees.GOTO(record);
        if (auto written = dbs::RecordWrite(bookedFees)
                               .put("RPNR", dbs::FieldValue(std::string(newKey)))
                               .put("BUKEY", dbs::FieldValue(newBookingKey))
                               .commitAndUnlock(record);
            !written) {
            (void)bookedFees.UNLOCK();  // the refused write was thrown away: only the locks go
            (void)payments.UNLOCK();    // nothing was written here: only the locks go
            return written;
        }
    }
    for (std::uint32_t record : splits) {
        payments.GOTO(record);
        if (auto written =
                dbs::RecordWrite(payments).put("ARPNR", dbs::FieldValue(std::string(newKey))).commitAndUnlock(record);
            !written) {
            (void)payments.UNLOCK();  // the refused write was thrown away: only the locks go
            return written;
        }
    }
    return {};
}

}  // namespace velm::tournament::fees
