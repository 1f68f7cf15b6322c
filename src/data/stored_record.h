#pragma once
// A record's field values as they were, to be put back: numbers as their stored text, so that
// a value goes back exactly as it stood.

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <vector>

namespace velm::data {

class StoredRecord {
public:
    // The server's current record as it stands.
    explicit StoredRecord(const dbs::DbServer& server);
    std::uint32_t record() const { return record_; }
    // Writes the stored values back into the record, which the caller holds locked; a field
    // that holds its stored value already is left as it is.
    rt::Status putBack(dbs::DbServer& server) const;

private:
    std::uint32_t record_;
    std::vector<dbs::FieldValue> values_;
};

}  // namespace velm::data
