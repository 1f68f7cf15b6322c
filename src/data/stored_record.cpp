/*
 * Keeps the values of one record in field order and later writes back those that differ. The
 * constructor and putBack() both read through valueOf(), so like is compared with like. Values are
 * matched by position alone, so the server given to putBack() must have the same fields in the
 * same order.
 */
#include "data/stored_record.h"

#include "platform/dbserver/record_write.h"

namespace velm::data {
namespace {

bool storedAsText(char type)
{
    return type == 'N' || type == 'F';
}

dbs::FieldValue valueOf(const dbs::DbServer& server, int position)
{
    return storedAsText(server.fieldInfo(position).type) ? dbs::FieldValue(server.storedField(position))
                                                         : server.FIELDGET(position);
}

}  // namespace

StoredRecord::StoredRecord(const dbs::DbServer& server) : record_(server.RECNO())
{
    for (int position = 1; position <= server.FCOUNT(); ++position)
        values_.push_back(valueOf(server, position));
}

rt::Status StoredRecord::putBack(dbs::DbServer& server) const
{
    // The server is moved to the saved record and not moved back afterwards.
    if (!server.GOTO(record_))
        return server.failure();
    dbs::RecordWrite row(server);
    for (int position = 1; position <= static_cast<int>(values_.size()); ++position) {
        // Field positions count from 1, the vector from 0.
        const dbs::FieldValue& value = values_[static_cast<std::size_t>(position - 1)];
        if (valueOf(server, position) == value)
            continue;
        if (storedAsText(server.fieldInfo(position).type))
            row.putStored(position, dbs::asText(value));
        else
            // The record's own values, read from it: a letter another program stored goes back
            // as the table holds it.
            row.take(server.putCopiedField(position, value));
    }
    return row.commit();
}

}  // namespace velm::data
