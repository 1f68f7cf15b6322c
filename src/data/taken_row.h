#pragma once
// A row a writer read and then locks to write it: another station may renumber, rename or
// delete it between the read and the lock, or while the lock waits. The row is taken with what
// identifies it (its record and the values its key fields held when it was read) and compared
// again under every lock taken for it: a row that differs is not written under the values read.

#include "platform/dbserver/save_locks.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velm::dbs {
class DbServer;
}

namespace velm::data {

// A field of a row as it was read.
struct TakenField {
    std::string_view name;
    std::string value;
    // Whether the stored text still says what was read (the part of it that identifies the row);
    // none: the same text, blanks at both ends ignored on both sides.
    bool (*same)(std::string_view stored, std::string_view read) = nullptr;
};

struct TakenRow {
    std::uint32_t record = 0;
    std::vector<TakenField> fields;
};

enum class RowAgain {
    Same,      // the record holds the row as it was read
    Changed,   // a field of it holds another value now
    Deleted,   // the record was deleted (or packed away) since the read
    Locked,    // another station kept the record's lock past the patience
    Failed,    // the table refused the lock or the read for another reason (its STATUS says why)
};

struct RowFound {
    RowAgain found = RowAgain::Failed;
    std::string field;  // Changed: the first field that differs
    std::string now;    // Changed: what it holds now, trimmed

    bool same() const { return found == RowAgain::Same; }
};

// The row's record as it stands now, without a lock.
RowFound lookAgain(dbs::DbServer& table, const TakenRow& row);

// Locks the row's record with the patience left, then compares it under the lock. Same: the
// lock is held, the caller's to release with its write (a lock the server held before stays
// as it was). Otherwise no lock this call took is held.
RowFound lockAgain(dbs::DbServer& table, const TakenRow& row, dbs::SavePatience& patience);

// lockAgain for a row another record points at (the competition and the rider of a start
// place): held under its lock until the object goes, so that no station renumbers or deletes
// it while the record that names it is written.
class TakenRowHold {
public:
    TakenRowHold(dbs::DbServer& table, const TakenRow& row, dbs::SavePatience& patience);
    ~TakenRowHold();
    TakenRowHold(const TakenRowHold&) = delete;
    TakenRowHold& operator=(const TakenRowHold&) = delete;

    const RowFound& found() const { return found_; }

private:
    dbs::DbServer& table_;
    std::uint32_t held_ = 0;  // the record this hold locked; 0: none (or the server held it before)
    RowFound found_;
};

}  // namespace velm::data
