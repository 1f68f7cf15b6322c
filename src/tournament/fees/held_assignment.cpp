#include "tournament/fees/held_assignment.h"

#include "data/lock_retry.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"

namespace velm::tournament::fees {

HeldAssignment::HeldAssignment(dbs::DbServer& payments, std::uint32_t record, const rt::LockWait& wait)
    : payments_(payments), record_(record)
{
    held_ = data::lockRecordForSave(payments_, record_, wait);
    if (!held_)
        return;
    // Read after the lock, from the row itself: the wait let events run that may have moved
    // the table, and another station may have written the row while this one waited.
    payments_.GOTO(record_);
    assignment_ = rt::PadR(dbs::asText(payments_.FIELDGET("PRUEFUNG")), 396);
    places_ = std::to_string(static_cast<int>(rt::Val(dbs::asText(payments_.FIELDGET("PFANZ")))));
    name_ = rt::AllTrim(dbs::asText(payments_.FIELDGET("NAME")));
    namePage_ = payments_.textPage();
}

HeldAssignment::~HeldAssignment()
{
    if (held_)
        (void)payments_.UNLOCK(record_);  // write() committed (and checked) its writes
}

rt::Status HeldAssignment::write(std::string_view assignment, std::string_view places)
{
    if (!held_)
        return rt::fail(rt::ErrorKind::Locked, "Der Datensatz ist nicht gesperrt.");
    payments_.GOTO(record_);
    return dbs::RecordWrite(payments_)
        .put("PFANZ", dbs::FieldValue(std::string(places)))
        .put("PRUEFUNG", dbs::FieldValue(std::string(assignment)))
        .commit();
}

}  // namespace velm::tournament::fees
