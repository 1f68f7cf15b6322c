#pragma once
// Small steps over data servers that the fee core repeats: keeping a server's order and
// scope across a look-up, collecting the record numbers of a scoped key, locking a set of
// records all or none.

#include "data/stored_record.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/save_locks.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::tournament::fees {

// Restores a server's order, scope and record when it goes; a scope set meanwhile on
// another order is cleared.
class KeptPosition {
public:
    explicit KeptPosition(dbs::DbServer& server);
    ~KeptPosition();
    KeptPosition(const KeptPosition&) = delete;
    KeptPosition& operator=(const KeptPosition&) = delete;

private:
    dbs::DbServer& server_;
    int order_;
    dbs::FieldValue top_;
    dbs::FieldValue bottom_;
    std::uint32_t record_;
};

// A record's field values as they were, to be put back.
using data::StoredRecord;

// Selects the tag, scopes it to `key` at both ends and goes to the first row; false when
// the table has no such tag.
bool scopeTo(dbs::DbServer& server, std::string_view tag, std::string_view key);

// A participant key as the key fields RPNR and ARPNR store it, padded to their width: scoped
// or sought with it, a key shorter than the field ("12", typed by hand) finds its own rows
// only, not those of the keys it begins ("1234567").
inline constexpr int kParticipantKeyWidth = 7;
std::string storedKey(std::string_view key);

// The record numbers of the rows the server shows now, in order.
std::vector<std::uint32_t> visibleRecords(dbs::DbServer& server);

// Locks every record of the list; when one fails, releases those it took and gives the
// server's Locked error.
rt::Status lockAll(dbs::DbServer& server, const std::vector<std::uint32_t>& records);

// The record locks one change takes, all or none: they go when it goes, one by one, so that
// a lock the server held before (the record a dialog keeps locked) stays its holder's.
class HeldRecords {
public:
    explicit HeldRecords(dbs::DbServer& server) : server_(server) {}
    ~HeldRecords();
    HeldRecords(const HeldRecords&) = delete;
    HeldRecords& operator=(const HeldRecords&) = delete;

    // Locks every record of the list; when one fails, releases those this call took and gives
    // the server's error (Locked, or Deleted for a record another station deleted). With
    // `patience`, a record another station holds is waited for with what it has left (a run
    // over many participants waits one save's patience in all).
    rt::Status take(const std::vector<std::uint32_t>& records, dbs::SavePatience* patience = nullptr);

private:
    dbs::DbServer& server_;
    std::vector<std::uint32_t> taken_;
};

// The read-back step of a number or key that the new record `record` reserved by writing it
// in `field` (which the tag `tag` orders): while an earlier record carries the same value
// (another station took it meanwhile), the record takes the value `next` gives and is
// checked again. With `comparedLength` only that many leading characters are the value
// (a booking number before the participant key), so that a number taken with another key
// counts as taken. When that cannot be done (the record cannot be locked or rewritten, `next`
// gives none, or `attempts` rounds do not settle it, which answers `exhaustedText`), the
// record is marked deleted, so that no two records keep one value, and the failure is the
// answer, with what that clean-up could not do after it.
rt::Status settleReservedValue(dbs::DbServer& server, std::uint32_t record, std::string_view tag,
                               std::string_view field, const std::function<rt::Result<std::string>()>& next,
                               int attempts, std::string_view exhaustedText,
                               std::size_t comparedLength = std::string::npos);

// Takes back the new record `record` whose reserved value could not be settled after
// `failure`: it is marked deleted, so that a failed save leaves no record behind. The answer
// is `failure`, with what this clean-up could not do on a line after it.
rt::Error dropReservedRecord(dbs::DbServer& server, std::uint32_t record, rt::Error failure);

// The number in `digits` digits with leading zeros.
std::string zeroPadded(long long number, int digits);

// Whether the amount, rounded to the N field's decimals, fits the field's width.
bool fitsField(const dbs::DbServer& server, std::string_view field, const rt::Decimal& amount);

// The field's text without trailing blanks.
std::string text(const dbs::DbServer& server, std::string_view field);

}  // namespace velm::tournament::fees
