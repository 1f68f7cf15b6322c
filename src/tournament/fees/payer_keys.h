#pragma once
// Payer keys in the event's payments (SCH): the generated "V" keys, and the move of a
// payer's own fee bookings (NGB) and split records (SCH) to a changed key.

#include "platform/runtime/held_text.h"
#include "platform/runtime/result.h"
#include "tournament/fees/server_steps.h"

#include <cstdint>
#include <vector>

#include <string>
#include <string_view>

namespace velm::tournament::fees {

inline constexpr std::string_view kPayerKeyChangeInfo =
    "Anpassen der Nennergeb\xFC"
    "hren";
inline constexpr std::string_view kPayerKeyChangeCaption = "Der Nenner hat sich ge\xE4ndert";
inline constexpr long long kPayerKeyChangeNumber = 860;

// The key a new payer without one gets: "V" and the highest number of the generated keys
// ("V" + six digits) plus 1; "V000001" when SCH holds none. A typed key of another form
// beginning with "V" is no number of the sequence. Past "V999999" there is none (Invalid,
// with a message). The server's order, scope and record are restored.
rt::Result<std::string> nextPayerKey(dbs::DbServer& payments);

// Whether a payment of this key is in SCH (the question whether a further payment is
// meant).
bool payerKeyExists(dbs::DbServer& payments, std::string_view key);

// The payments (BUCHART "N") other than `record` that carry the key: a payer with two
// payments keeps the other one under the old key when one of them gets another key.
std::vector<std::uint32_t> otherPaymentsOf(dbs::DbServer& payments, std::string_view key, std::uint32_t record);

// A split row of a payer (BUCHART "R", ARPNR his key), as the question which rows move
// with a payment names it.
struct PayerSplitRow {
    std::uint32_t record = 0;
    std::string text;  // "2222222 Reiter Zwei, Teilscheck 0.00, Ant.Bar 40.00"
    rt::HeldText name{};  // the participant's name the text quotes, with the table's code page
};
std::vector<PayerSplitRow> splitRowsOf(dbs::DbServer& payments, std::string_view key);

// The move of a payer's own bookings to a changed key: the NGB rows under his payment's
// booking key (`bookingNumber` + the old key) get RPNR and BUKEY of the new key, his split
// records of SCH (BUCHART "R", ARPNR the old key) ARPNR the new key; the booking number
// stays. Exactly the records found under the old key are moved (compared whole, so that
// a shorter key finds no other payer's rows) and, when the move is taken back, exactly
// those are put back as they were: another payer's rows under the new key stay his. The
// records are held locked from take() until the move goes; the locks it took go with it,
// one by one, so that the payment the caller keeps locked on `payments` stays locked.
class PayerKeyMove {
public:
    PayerKeyMove(dbs::DbServer& bookedFees, dbs::DbServer& payments);
    PayerKeyMove(const PayerKeyMove&) = delete;
    PayerKeyMove& operator=(const PayerKeyMove&) = delete;

    // Collects the bookings of `oldKey` and locks them all before anything is written; when
    // one is held by another station none is locked and the error is Locked. Every split row
    // of `oldKey` is locked, also those that stay, and the rows are read again under the
    // locks, so that a key change of the key's other payment (which locks them as well)
    // waits for this one. With `splitsMoving`, only the split rows of that list move (when
    // the old key keeps another payment than `payment`, the rows the user chose to go with
    // this one); the others stay his. A row may stay only while another payment carries
    // `oldKey`: when, under the locks, none does any more (its key changed at another
    // station since the user was asked), every row moves, and those the user chose to stay
    // are named by movedUnasked().
    rt::Status take(std::string_view bookingNumber, std::string_view oldKey,
                    const std::vector<std::uint32_t>* splitsMoving = nullptr, std::uint32_t payment = 0);
    // The split rows that move although the user chose them to stay (see take()).
    const std::vector<PayerSplitRow>& movedUnasked() const { return movedUnasked_; }
    // Writes the new key into each record taken. A refused write puts back the records
    // written before it, so that the bookings stay whole under the old key; the answer is
    // the refusal (with what could not be put back after it).
    rt::Status moveTo(std::string_view newKey);
    // Puts back every record moveTo wrote.
    rt::Status undo();

private:
    struct Fee {
        std::uint32_t record;
        std::string key, bookingKey;  // RPNR and BUKEY as found
    };
    struct Split {
        std::uint32_t record;
        std::string payer;  // ARPNR as found
    };

    dbs::DbServer& bookedFees_;
    dbs::DbServer& payments_;
    std::string bookingNumber_;
    std::vector<Fee> fees_;
    std::vector<Split> splits_;
    std::size_t feesMoved_ = 0;
    std::size_t splitsMoved_ = 0;
    HeldRecords feeLocks_;
    HeldRecords splitLocks_;
    std::vector<PayerSplitRow> movedUnasked_;
};

// The whole move of a payer's bookings from `oldKey` to `newKey` (take and moveTo): all of
// them, or none when one is held elsewhere (Locked) or a write is refused.
rt::Status changePayerKey(dbs::DbServer& bookedFees, dbs::DbServer& payments, std::string_view bookingNumber,
                          std::string_view oldKey, std::string_view newKey);

}  // namespace velm::tournament::fees
