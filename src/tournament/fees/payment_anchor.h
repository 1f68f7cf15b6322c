#pragma once
// The payments row (SCH) a booking goes under: a payer's own payment, or a split row for a
// participant. A window keeps the row's key from the moment it opened; another station may
// change that key (a payer's key change moves his rows), delete the row or hold it while
// the window is open. Every booking therefore takes the row's lock, reads its key as it is
// stored now and books under it, or is refused naming what changed: no booking lands under
// a key that no payment holds.

#include "data/referenced_row.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

struct PaymentAnchor {
    std::uint32_t record = 0;   // the SCH row
    std::string key{};          // its RPNR as the window took it
    std::string bookingNumber{};  // the first four characters of its BUKEY

    friend bool operator==(const PaymentAnchor&, const PaymentAnchor&) = default;
};

// The anchor of the row the server stands on.
PaymentAnchor anchorOf(const dbs::DbServer& payments);

// The row `record` as it is stored now, read without a lock (for a window that shows it
// anew after a refusal): NotFound when it is deleted or gone.
rt::Result<PaymentAnchor> anchorNow(dbs::DbServer& payments, std::uint32_t record);

// What a window says when the row it took carries another key now, or is deleted.
std::string payerKeyMovedText(const PaymentAnchor& taken, std::string_view keyNow);
std::string paymentDeletedText(const PaymentAnchor& taken);

// What a refusal of a booking says when its row carries another key now.
std::string payerKeyChangedText(const PaymentAnchor& taken, std::string_view keyNow);

// The lock of a booking's row, held in `hold` while the booking is written and released when
// it goes (a lock the server held before, as the payment dialog holds its payment, stays its
// holder's): the row taken at the anchor's record, looked at fresh under its lock
// (data::ReferenceHold). Refused, writing nothing, when the row is held by another station
// (Locked), deleted (Deleted) or carries another key now (Invalid, the message names the new
// key); `hold` is then empty.
rt::Status holdPayment(dbs::DbServer& payments, const PaymentAnchor& anchor, std::optional<data::ReferenceHold>& hold,
                       const data::LockWait& wait = {});

// Whether `failure` is holdPayment's refusal of a payment another station holds, whose text
// names the payment and the way on (a window shows it rather than the bare busy message).
bool namesHeldPayment(const rt::Error& failure);

}  // namespace velm::tournament::fees
