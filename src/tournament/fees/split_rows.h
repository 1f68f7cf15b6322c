#pragma once
// The split rows of a payer's payment in SCH (BUCHART "R", BUCHART2 "R", ARPNR the payer):
// saving a new or changed row, removing a row with every fee booked to its participant,
// and the remark and competitions of a listed row. Every write locks its records first;
// when a lock is held elsewhere nothing is written and the error is Locked.

#include "platform/runtime/result.h"
#include "tournament/fees/refusal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

// A participant's share as the split dialog takes it.
struct SplitShare {
    std::string participant{};  // "PK", the participant's key as typed
    std::string name{};
    std::string postcode{}, place{}, street{};  // of the last rider look-up, else empty
    std::string cheque{}, cash{};               // typed amounts ("12,5"); empty is 0
    // The competitions of a rider taken from the event's riders (PRUEFUNG is written only
    // then).
    std::optional<std::string> assignment{};
};

// The refusals before a share is saved: no key (833), the payer's own key (834), no name
// (835), a share that is no amount (named by its field; a blank share is 0).
std::optional<Refusal> checkSplitShare(const SplitShare& share, std::string_view payerKey);

// The payer's own record listed among its split rows can be neither changed, nor given
// fees (838), nor removed (839).
Refusal payerRowRefusal(bool removing);

// Saves the share: `record` 0 appends a new split row, else the row `record` is changed.
// BUKEY is the row's record number in four digits followed by the key as typed; a record
// number past 9999 is refused (Invalid) and leaves no row behind. Amounts that do not fit
// SCHECK or BAR, and shares that are no amount, are refused before anything is written.
// Returns the row's record number.
rt::Result<std::uint32_t> saveSplitRow(dbs::DbServer& payments, std::string_view payerKey,
                                       const SplitShare& share, std::uint32_t record);

// Removes the split row `record` and every fee NGB holds for its participant (also those
// booked through another payer): all of them are locked first, then marked deleted.
rt::Status removeSplitRow(dbs::DbServer& payments, dbs::DbServer& bookedFees, std::uint32_t record);

// BEMERKUNG of the row `record`.
rt::Status writeRemark(dbs::DbServer& payments, std::uint32_t record, std::string_view remark);

// PRUEFUNG and PFANZ of the row `record`, which the caller holds locked while the
// competition dialog is open; the lock stays the caller's.
rt::Status writeAssignment(dbs::DbServer& payments, std::uint32_t record, std::string_view assignment,
                           std::string_view places);

}  // namespace velm::tournament::fees
