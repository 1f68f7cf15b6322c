#pragma once
// Copying a record between two servers field by field, matched by field name.

#include "platform/dbserver/data_server.h"

#include <utility>
#include <vector>

namespace velm::data {

// Writes every field of the source's current record into the target's field of the same
// name (names compare without regard to case); fields only one side has are left alone
// and values pass unconverted. Between two tables a text keeps the characters the source
// table holds (also those Windows-1252 lacks), or the copy is refused naming the record,
// the field and the character the target's code page would change. The caller positions the source and appends and locks the
// target record before, and unlocks it after. Returns false at the first field write the
// target refused, with the target's failure saying which and why; no field after it is
// written, and the caller throws away what was (dbs::abandonRecord).
[[nodiscard]] bool COPYFIELDS(const dbs::DataServer& source, dbs::DataServer& target);

// The fields of two servers matched by name once, for a run of copies between the same two
// (a batch of records): each copy then writes as COPYFIELDS does without seeking the names.
class FieldMatch {
public:
    FieldMatch(const dbs::DataServer& source, const dbs::DataServer& target);
    // COPYFIELDS between the two servers the match was made for.
    [[nodiscard]] bool copy(const dbs::DataServer& source, dbs::DataServer& target) const;

private:
    std::vector<std::pair<int, int>> fields_;  // source position, target position
};

}  // namespace velm::data
