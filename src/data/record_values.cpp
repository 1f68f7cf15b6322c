/*
 * Copies a record's fields by position and writes them back by the same positions, so putBack
 * needs a server with the same field order, standing on the same record.
 */
#include "data/record_values.h"

namespace velm::data {

RecordValues::RecordValues(const dbs::DataServer& server)
{
    const int count = server.FCOUNT();
    values_.reserve(static_cast<std::size_t>(count));
    for (int position = 1; position <= count; ++position)
        values_.push_back(server.FIELDGET(position));
}

bool RecordValues::putBack(dbs::DataServer& server) const
{
    bool all = true;
    // FIELDPUT stands before `&& all` so that a field that fails doesn't keep the later ones from
    // being put back.
    for (std::size_t i = 0; i < values_.size(); ++i)
        all = server.FIELDPUT(static_cast<int>(i) + 1, values_[i]) && all;
    return all;
}

}  // namespace velm::data
