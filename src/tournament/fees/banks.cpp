/*
 * Adds a bank to the banks table: the texts are checked before anything is appended, then the new
 * record is filled, committed and unlocked in one chain.
 */
#include "tournament/fees/banks.h"

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"

#include <string>

namespace velm::tournament::fees {

rt::Result<std::uint32_t> addBank(dbs::DbServer& banks, std::string_view code, std::string_view name,
                                  std::string_view place)
{
    // Trimming serves the test only; the texts are stored as they were passed, with any blanks
    // around them.
    if (rt::AllTrim(code).empty() || rt::AllTrim(name).empty() || rt::AllTrim(place).empty())
        return rt::fail(rt::ErrorKind::Invalid, std::string(kBankFieldsMissingText));
    if (!banks.APPEND())
        return rt::fail(banks.statusKind(), banks.STATUS());
    // Taken right after the append, while the server stands on the new record; the unlock needs
    // the number and the caller gets it back.
    const std::uint32_t record = banks.RECNO();
    if (auto written = dbs::RecordWrite(banks)
                           .put("BLZ", dbs::FieldValue(std::string(code)))
                           .put("KBZ", dbs::FieldValue(std::string(name)))
                           .put("ORT", dbs::FieldValue(std::string(place)))
                           .commitAndUnlock(record);
        !written)
        return written.failure();
    return record;
}

}  // namespace velm::tournament::fees
