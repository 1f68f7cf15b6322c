#pragma once
// The values of every field of a server's current record, taken before a change and put
// back when the change could not be written: the record buffer then holds again what the
// file holds, so that no later move, unlock or close writes a half-made change.

#include "platform/dbserver/data_server.h"

#include <vector>

namespace velm::data {

class RecordValues {
public:
    explicit RecordValues(const dbs::DataServer& server);

    // Puts the values back into the server's current record; false when a field could
    // not be put.
    bool putBack(dbs::DataServer& server) const;

private:
    std::vector<dbs::FieldValue> values_;
};

}  // namespace velm::data
