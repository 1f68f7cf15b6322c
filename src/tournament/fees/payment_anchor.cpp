/*
 * Ties a booking to one payments row by record number and key, and words the refusals for when the
 * two no longer match. anchorOf copies that identity off the row; holdPayment later hands it to a
 * data::ReferenceHold and turns what that finds under the lock into success or a message. The
 * message texts all start from named(), and namesHeldPayment depends on that wording.
 */
#include "tournament/fees/payment_anchor.h"

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees {
namespace {

std::string named(const PaymentAnchor& anchor)
{
    return "Die Zahlung von " + rt::AllTrim(anchor.key) + " (Buchung " + anchor.bookingNumber + ")";
}

// Checks that a GOTO really landed on the record: 0 names no row, and a move that ends on another
// row, at the end of the table or on a deleted row counts as gone.
bool rowThere(const dbs::DbServer& payments, std::uint32_t record)
{
    return record != 0 && payments.RECNO() == record && !payments.eof() && !payments.deleted();
}

// How the refusal of a payment held elsewhere ends, after the payment's name; what
// namesHeldPayment recognises it by.
constexpr std::string_view kPaymentInUseTail =
    " wird gerade an einer anderen Station bearbeitet. Es wurde nichts gebucht: "
    "versuchen Sie es erneut, sobald sie dort gespeichert ist.";

rt::Status deletedRefusal(const PaymentAnchor& anchor)
{
    return rt::fail(rt::ErrorKind::Deleted, paymentDeletedText(anchor) + " Es wurde nichts gebucht.");
}

}  // namespace

PaymentAnchor anchorOf(const dbs::DbServer& payments)
{
    return {payments.RECNO(), rt::AllTrim(text(payments, "RPNR")), rt::Left(text(payments, "BUKEY"), 4)};
}

rt::Result<PaymentAnchor> anchorNow(dbs::DbServer& payments, std::uint32_t record)
{
    // The anchor is built before kept goes out of scope, so it reads the record just moved to.
    KeptPosition kept(payments);
    payments.GOTO(record);
    if (!rowThere(payments, record))
        return rt::fail(rt::ErrorKind::NotFound, "Die Zahlung gibt es nicht mehr.");
    return anchorOf(payments);
}

std::string payerKeyMovedText(const PaymentAnchor& taken, std::string_view keyNow)
{
    return named(taken) + " tr\xE4gt inzwischen den Schl\xFCssel " + std::string(keyNow) +
           ": er wurde an einer anderen Station ge\xE4ndert.";
}

std::string paymentDeletedText(const PaymentAnchor& taken)
{
    return named(taken) + " gibt es nicht mehr: sie wurde inzwischen an einer anderen Station gel\xF6scht.";
}

std::string payerKeyChangedText(const PaymentAnchor& taken, std::string_view keyNow)
{
    return payerKeyMovedText(taken, keyNow) + " Es wurde nichts unter " + rt::AllTrim(taken.key) + " gebucht.";
}

rt::Status holdPayment(dbs::DbServer& payments, const PaymentAnchor& anchor, std::optional<data::ReferenceHold>& hold,
                       const data::LockWait& wait)
{
    // emplace first destroys a hold still in the optional, so an earlier row's hold goes before
    // this one is taken.
    const data::ReferenceHold& row =
        hold.emplace(payments, data::ReferenceFields{.key = "RPNR", .name = {}},
                     data::ReferenceTaken{.key = anchor.key, .record = anchor.record}, wait, data::kSaveLockPatience);
    switch (row.found()) {
    case data::ReferenceFound::There: return {};
    case data::ReferenceFound::KeyChanged: {
        // row refers into hold, so the key is copied out before reset() ends its life; the
        // Unreadable case does the same with its error.
        const std::string keyNow = row.keyNow();
        hold.reset();
        return rt::fail(rt::ErrorKind::Invalid, payerKeyChangedText(anchor, keyNow));
    }
    case data::ReferenceFound::Locked:
        hold.reset();
        return rt::fail(rt::ErrorKind::Locked, named(anchor) + std::string(kPaymentInUseTail));
    case data::ReferenceFound::Unreadable: {
        rt::Error failure = row.failure();
        hold.reset();
        return failure;
    }
    // Each finding not named above is reported as a deletion.
    default: hold.reset(); return deletedRefusal(anchor);
    }
}

bool namesHeldPayment(const rt::Error& failure)
{
    // The kind alone would also match other lock failures. The opening words must stay the same as
    // those in named().
    return failure.kind == rt::ErrorKind::Locked && failure.message.starts_with("Die Zahlung von ") &&
           failure.message.ends_with(kPaymentInUseTail);
}

}  // namespace velm::tournament::fees
