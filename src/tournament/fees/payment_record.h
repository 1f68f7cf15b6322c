#pragma once
// Storing a payer's payment in the event's payments table SCH (the payment dialog's
// "&Speichern" once its checks passed): a new record, or the change of a stored one. The
// amounts are the normalised texts, written as exact figures.

#include "data/taken_text.h"
#include "platform/runtime/text_page.h"

#include <map>
#include "platform/runtime/result.h"
#include "tournament/fees/payer_keys.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

struct PaymentRecord {
    std::string key;  // RPNR; empty: a "V" key is generated and reserved
    std::string name, name2, street, postcode, place;
    std::string bankName, bankPlace, bankCode, account, iban, bic, chequeNumber;
    std::string cash, cheque, secondCurrency;  // normalised amount texts
    std::string remark;
    std::string assignment;     // CPRUEFUNG, 396 characters
    std::string places;         // CPFANZ
    std::string bookingNumber;  // CBUKEY, four digits; empty: the next one is drawn
    int taxKind = 0;            // 1 "Inland Umsatzsteuer", 2 "Ausland Steuerabzug", else 0
    bool directDebit = false;
    bool kwet = false;     // a booking of the online entry service: DTAUS and BUKEY stay
    bool guest = false;    // "Gastreiter"
    bool printed = false;  // "bereits gedruckt" (written on a change only)
    // The rider's name and address as the dialog took them from a riders table (by payments
    // field): a text still as taken is a copy from that table and keeps the letters it holds;
    // one typed or changed is refused a letter the payments table lacks.
    data::TakenTexts taken{};
    // The page the dialog read each text by (by payments field; Windows-1252 where none is
    // given): the page of the table whose text its field shows, whose letters typed there are
    // kept (data::putFormText).
    std::map<std::string, rt::TextPage, std::less<>> readBy{};
};

struct StoredPayment {
    std::uint32_t record = 0;
    std::string key;            // the key stored (generated when none was given)
    std::string bookingNumber;  // the booking number stored (the next free one when taken)
};

// A new payment: the record is appended (locked until written), the key generated when
// empty, and TIMESTAMP set to now. A generated key is read back: when another station
// stored the same key first, this record takes the next one. So is the booking key: when
// an earlier record carries it (a second payment of the payer, booked on another station
// meanwhile), this record takes the next free number (settleBookingKey); a record that
// cannot take one is not kept.
rt::Result<StoredPayment> appendPayment(dbs::DbServer& payments, const PaymentRecord& payment);

// The read-back of a generated key: when an earlier record carries the key of `record`,
// the record takes the next free "V" key (RPNR, ARPNR and BUKEY) and is checked again.
// Returns the key it keeps. The record is held locked while it is settled; one that cannot
// be settled (no next key, a refused lock or write, no free key after 50 tries) is marked
// deleted, so that a save reported as failed leaves no payment behind, and the failure is
// the answer.
rt::Result<std::string> settleGeneratedKey(dbs::DbServer& payments, std::uint32_t record,
                                           std::string_view bookingNumber);

// The read-back of a key generated for the change of the stored payment `record`, which the
// caller holds locked and has written: while any other record carries the key (a new payer
// another station saved meanwhile, whose own read-back keeps it since that record is the
// later one), the payment takes the next free "V" key (RPNR, ARPNR and, with a booking
// number, BUKEY) and is checked again. Returns the key it keeps; the lock stays.
rt::Result<std::string> settleChangedKey(dbs::DbServer& payments, std::uint32_t record,
                                         std::string_view bookingNumber);

// The change of the stored payment `record`, which the caller holds locked: the fields are
// written again with DRKSTATUS; DTAUS and BUKEY only when it is no Kwet booking; TIMESTAMP
// only when it is empty. The record is unlocked afterwards.
rt::Status rewritePayment(dbs::DbServer& payments, std::uint32_t record, const PaymentRecord& payment);

// The change of the stored payment `record` (held locked by the caller, its dialog) as one
// save, all of it or none: the amounts are checked first; an empty key gets the next free
// "V" key, settled where it is stored (settleChangedKey); when the key differs from
// `originalKey` the payer's own fee bookings and split records are locked before anything
// is written (PayerKeyMove on `bookedFees`) and move to the key once the payment is
// written. A step that fails puts back what the change wrote (exactly the bookings it
// moved, and the payment as it was) and answers the failure; the payment then stays locked
// for its dialog. After a whole change the payment is unlocked. Returns the key stored.
// With `splitsMoving`, only those split rows move with the key (PayerKeyMove::take); rows
// chosen to stay that move all the same, as no other payment carries the old key by now,
// are put into `movedUnasked`.
rt::Result<std::string> changePayment(dbs::DbServer& payments, dbs::DbServer* bookedFees, std::uint32_t record,
                                      const PaymentRecord& payment, std::string_view originalKey,
                                      const std::vector<std::uint32_t>* splitsMoving = nullptr,
                                      std::vector<PayerSplitRow>* movedUnasked = nullptr);

// Whether saving `payment` moves the bookings of the payer `originalKey` to another key
// (an empty key moves them to the one it gets).
bool movesPayerKey(const PaymentRecord& payment, std::string_view originalKey);

}  // namespace velm::tournament::fees
