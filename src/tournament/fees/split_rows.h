#pragma once
// The split rows of a payer's payment in SCH (BUCHART "R", BUCHART2 "R", ARPNR the payer):
// saving a new or changed row, removing a row with every fee booked to its participant,
// and the remark and competitions of a listed row. Every write locks its records first;
// when a lock is held elsewhere nothing is written and the error is Locked.

#include "data/taken_text.h"
#include "platform/runtime/held_text.h"
#include "platform/runtime/result.h"
#include "tournament/fees/payment_anchor.h"
#include "tournament/fees/refusal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // The name and address as taken from a rider table (fees::takenNameAndAddress): still as
    // taken, they are written with the letters that table holds.
    data::TakenTexts taken{};
    // The page the dialog read the name by (the page of the table whose text its field shows):
    // a letter of that page typed there is kept (data::putFormText).
    rt::TextPage nameReadBy{};
};

// The refusals before a share is saved: no key (833), the payer's own key (834), no name
// (835), a share that is no amount (named by its field; a blank share is 0).
std::optional<Refusal> checkSplitShare(const SplitShare& share, std::string_view payerKey);

// The payer's own record listed among its split rows can be neither changed, nor given
// fees (838), nor removed (839).
Refusal payerRowRefusal(bool removing);

// What a split row holds, as the split dialog took it for a change: a save compares it
// with what the row holds under its lock, so that a screen opened before another station's
// save never replaces that save unseen.
struct SplitRowState {
    std::string participant{}, name{}, payer{};
    std::string cheque{}, cash{};  // the stored amounts as figures ("12.00")

    friend bool operator==(const SplitRowState&, const SplitRowState&) = default;
};
SplitRowState splitRowState(const dbs::DbServer& payments);

// The refusals of a change whose row another station deleted (NotFound) or changed
// (Invalid) since the dialog took it.
inline constexpr std::string_view kSplitRowDeletedText =
    "Diese Zeile der Geldaufteilung gibt es nicht mehr: sie wurde inzwischen an einer anderen Station "
    "gel\xF6scht. Es wurde nichts gespeichert.";
std::string splitRowChangedText(const SplitRowState& now);

// Saves the share of the payment `payer`: `record` 0 appends a new split row, else the row
// `record` is changed. The payer's payment row is held locked while the row is written, and
// the row is written only under the key the payment carries now (holdPayment): a payment
// another station deleted, holds or gave another key is refused, writing nothing.
// BUKEY is the row's record number in four digits followed by the key as typed; a record
// number past 9999 is refused (Invalid) and leaves no row behind. Amounts that do not fit
// SCHECK or BAR, and shares that are no amount, are refused before anything is written. A
// change is refused, writing nothing, when the row is deleted by now (NotFound) or no
// longer holds `taken` (Invalid, the message names the row and what it holds now; with
// `quoted`, the name it quotes, with the table's code page, is added to it).
// Returns the row's record number.
rt::Result<std::uint32_t> saveSplitRow(dbs::DbServer& payments, const PaymentAnchor& payer,
                                       const SplitShare& share, std::uint32_t record,
                                       const SplitRowState* taken = nullptr, rt::HeldTexts* quoted = nullptr);

// The fees a split row's removal deletes: every fee NGB holds for the row's participant,
// also those booked on the participant's own payment or through another payer. One line
// each ("Box 60.00 (Buchung 00021111111)"), in record order, with their record numbers.
struct ParticipantFees {
    std::vector<std::uint32_t> records{};
    std::vector<std::string> lines{};
    rt::HeldTexts held{};  // the fees' texts the lines quote, with the table's code page
};
ParticipantFees participantFees(dbs::DbServer& bookedFees, std::string_view participant);

// Removes the split row `record` and every fee NGB holds for its participant (also those
// booked through another payer): all of them are locked first, then marked deleted, whole
// or none: a refused delete takes back the deletions before it (the message says that
// nothing was deleted, or names the fees that stay deleted). With
// `asked` (the fees the user was told of), fees that differ from them under the locks (one
// booked or deleted at another station meanwhile) refuse the removal, deleting nothing
// (Invalid, naming them); a row deleted meanwhile is NotFound. With `quoted`, the fees' texts
// a message names are added to it, with the table's code page.
rt::Status removeSplitRow(dbs::DbServer& payments, dbs::DbServer& bookedFees, std::uint32_t record,
                          const ParticipantFees* asked = nullptr, rt::HeldTexts* quoted = nullptr);

// BEMERKUNG of the row `record`, as the user left it in the field that showed it: a letter of
// the payments table's page that Windows-1252 lacks (the "Ł" of "Łódź" in a table marked 852) is kept.
rt::Status writeRemark(dbs::DbServer& payments, std::uint32_t record, const data::EditedText& remark);

}  // namespace velm::tournament::fees
