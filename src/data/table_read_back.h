#pragma once
// The proof of a rebuild's copy: every value of the new table, read back from its file, held
// against the record of the old table it was copied from, before the new table may take the
// old one's place.

#include "data/table_rebuild.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/result.h"

#include <filesystem>

namespace velm::data {

// Reads every record of the new table at `copy` back and holds each field against the old
// record it was copied from (`old`, walked as the rebuild carries its records over): where
// the field keeps its type and width the bytes the file stores, where it changes the exact
// text of the value (carriedBytes), so that a blank number read as 0, an overflow's stars,
// a logical "?" or a date no calendar has never pass for a converted value; a memo the same
// text. In a field the request's fill writes itself, any value but a number stored as an
// overflow. Fails (Invalid) naming the first difference with the record, the field and both
// values as stored, and when the new table holds another number of records.
rt::Status readBackCopy(dbs::DbServer& old, const std::filesystem::path& copy, const RebuildRequest& request);

}  // namespace velm::data
