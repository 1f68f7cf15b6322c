#pragma once
// The rules of the fee-capture window's payer operations, without a window: which records a change, a split,
// the competitions or a delete refuse (with the message each shows), the delete of a payer with his split
// records and booked fees, and the participant count of a settlement run.

#include "platform/runtime/held_text.h"
#include "platform/runtime/result.h"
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

// What the payer operations read of a payments record.
struct PayerRecord {
    std::string kind;        // BUCHART: "N" payer, "R" split participant
    std::string key;         // RPNR ("KBX..." a cash-book booking)
    std::string payerKey;    // ARPNR
    std::string bookingKey;  // BUKEY ("I..." taken over from the Kwet online entry)
};
PayerRecord payerRecordOf(const dbs::DbServer& payments);

std::optional<Refusal> changeRefusal(const PayerRecord& record);                          // 847, 848
std::optional<Refusal> competitionsRefusal(const PayerRecord& record);                    // 848
// The account sheet (or balance) of one participant: a cash-book booking is no participant.
std::optional<Refusal> settlementRefusal(const PayerRecord& record);                      // 848
std::optional<Refusal> splitRefusal(const PayerRecord& record);                           // 865
std::optional<Refusal> deleteRefusal(const PayerRecord& record, bool preCaptureDataSet);  // 842..844

inline constexpr std::string_view kDeleteQuestion =
    "Wollen Sie die Zahlungseing\xE4nge und alle  Aufteilungen dieses Teilnehmers entfernen ?";
inline constexpr int kDeleteQuestionNumber = 845;
inline constexpr std::string_view kDeleteWarning =
    "Alle Zahlungsdaten und Aufteilungen/Geb\xFChrenzuordnungen gehen verloren";
inline constexpr int kDeleteWarningNumber = 846;

// Deletes the payer `payerKey`: his payment and split records (SCH, order BSRT, "R" + key)
// and his booked fees (NGB, order GBICODE, key). Every record is locked first, all at once;
// each record held by another station counts once, and then nothing is deleted. Deletion
// happens while all locks are held; every lock is released afterwards. The servers' order
// and scope are restored. Returns the number of records that could not be locked (0: the
// payer is gone). A payer of whom no record is left (deleted or given another key at
// another station meanwhile) is NotFound, with a message; so is a payer one of whose
// records (a fee, a split row) another station deleted after they were listed: nothing is
// deleted, and the message names each record gone. A write refused midway takes back what
// the delete did before it (the records get their fields again and lose their deletion
// mark): nothing is deleted, and the message says so, or names the records it could not
// put back.
// The records of the payer `payerKey` a delete goes by: his payment and split records
// (SCH) and his booked fees (NGB).
struct PayerRecords {
    std::vector<std::uint32_t> payments;
    std::vector<std::uint32_t> fees;
};
rt::Result<PayerRecords> payerRecords(dbs::DbServer& payments, dbs::DbServer& bookedFees, std::string_view payerKey);

// With `asked` (the records listed when the user was asked), the delete refuses, deleting
// nothing, when under the locks the payer's records differ from them: each record gone
// (deleted or changed at another station) or added meanwhile is named (NotFound).
// With `quoted`, the texts the message quotes from the records (a split row's name, a fee's
// text) are added to it, each with its table's code page.
rt::Result<int> deletePayer(dbs::DbServer& payments, dbs::DbServer& bookedFees, std::string_view payerKey,
                            const PayerRecords* asked = nullptr, rt::HeldTexts* quoted = nullptr);

// GETMAXTEILNEHMER: the records of `payments` whose search name lies between the bounds
// (compared over the bound's length; an empty upper bound is "ZZZZZZZZZZZZZZZ") and, when a
// selection is given, whose record number is in it. Walks at most as many records as the
// table held at the start.
int countParticipants(dbs::DbServer& payments, std::string_view lowerBound, std::string_view upperBound,
                      const std::vector<std::uint32_t>& selection);

}  // namespace velm::tournament::fees
