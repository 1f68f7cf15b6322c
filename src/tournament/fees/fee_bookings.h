#pragma once
// Fees booked to a participant in the event's booked-fees table NGB: the fee types of GEB
// they copy, the fee codes the fee list leaves to the program, the individual tax field,
// the booking by hand (new, change, delete) and by program (BUCHGEBUEHR with its booking
// key NEXTBUCHUNGSKEY). Every write locks its record first; a record held elsewhere
// writes nothing and gives Locked.

#include "platform/dbserver/sourced_text.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/held_text.h"
#include "platform/runtime/result.h"
#include "platform/runtime/text_page.h"
#include "tournament/fees/payment_anchor.h"
#include "tournament/fees/refusal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

// The refusal of a change or delete of a booked fee that another station deleted meanwhile.
inline constexpr std::string_view kBookingDeletedText =
    "Diese Geb\xFChr gibt es nicht mehr: sie wurde inzwischen an einer anderen Station gel\xF6scht. Es wurde "
    "nichts gespeichert.";

// A fee type of GEB as a booking copies it.
struct FeeType {
    std::uint32_t record = 0;
    std::string code;    // GEBSCHL
    std::string name;    // GEBART
    std::string search;  // GEBSUCH
    std::string ident;   // GEBIDENT
    rt::Decimal amount;  // GEBDM
    std::string kind;    // RESDAT3: "L", "G", "E" or "A"
    std::string tax;     // RESDAT4
    // The catalogue and record the texts were read from: a booking holds the name as a copy from
    // there, with the letters the catalogue holds (another program's dotless i included).
    dbs::TextSource from{};
};

// The fee type at a record of GEB; NotFound for a record the table lacks or has deleted.
rt::Result<FeeType> feeTypeAt(dbs::DbServer& catalogue, std::uint32_t record);
// The fee type of an identifier (tag ICode); NotFound with "Gebührenart ist nicht mehr
// vorhanden" when GEB no longer holds it.
rt::Result<FeeType> feeTypeByIdent(dbs::DbServer& catalogue, std::string_view ident);

// The fee codes the program keeps up itself (horse fee, start-place transfer, levy, late
// entries, Kwet fees, ...): a new booking by hand is refused with the code's message.
std::optional<Refusal> newBookingRefusal(std::string_view code);
// A booking whose GEBSCHL begins with "SGB0" or "SGB1" can be neither changed nor deleted
// by hand.
std::optional<Refusal> changeRefusal(std::string_view bookingCode);
// In a pre-capture data set a booking whose booking key ends with another participant's
// number (a Kwet fee) cannot be deleted (950).
std::optional<Refusal> deleteRefusal(std::string_view eventNumber, std::string_view bookingKey,
                                     std::string_view participant);

// What the single-fee dialog takes: count, amount (per unit, or a percentage), booking
// kind, the 20-character tax field and the remark.
struct FeeEntry {
    rt::Decimal count = rt::Decimal::fromInteger(1);
    rt::Decimal amount{};
    std::string kind{};
    std::string taxField{};
    std::string remark{};
    // The page the remark was read by (the dialog's, gui::editPage): the fee bookings table's,
    // whose letters it keeps (data::putFormText).
    rt::TextPage remarkPage = rt::CodePage::Windows1252;
};

// The tax field of a booking: the first two characters of `taxField` as they are, the
// typed individual tax rate as six characters with two decimals and leading zeros ("7,5"
// gives 007.50), then twelve blanks.
// A rate that is no number of at most two decimals, or that does not fit six characters, is
// refused (Invalid) with the message naming the field "Indiv.Steuer".
rt::Result<std::string> individualTaxField(std::string_view taxField, std::string_view typedRate);
// The rate a tax field holds (characters 3 to 8), for the dialog's edit.
rt::Decimal individualTaxRate(std::string_view taxField);

// The count must be above 0 (1019).
std::optional<Refusal> countRefusal(const rt::Decimal& count);

// A new booking from the fee list under the payments row `payment` (the participant's own
// payment or his split row): the fee type's name, search name, identifier and code, the
// entry's figures, RPNR the row's key, BUKEY its booking number (four characters) + key. The
// row is held locked while the booking is written and must carry the key the list took
// (holdPayment): a row deleted, held or given another key at another station books nothing.
// Returns the booking's record number.
inline constexpr std::string_view kFiguresTooLargeText = "Anzahl oder Betrag sind zu gro\xDF";
// Whether count and amount fit the fields of the bookings table (Invalid, kFiguresTooLargeText,
// when not): the fee dialog asks before it closes, the writes again.
rt::Status checkFigures(const dbs::DbServer& bookedFees, const FeeEntry& entry);

rt::Result<std::uint32_t> bookFee(dbs::DbServer& bookedFees, dbs::DbServer& payments, const PaymentAnchor& payment,
                                  const FeeType& type, const FeeEntry& entry);
// What a booking holds of what its change writes, as the fee list took it for the change
// dialog: a save compares it with what the booking holds under its lock, so that a dialog
// opened before another station's change never replaces that change unseen.
struct BookingState {
    std::string name{};                     // GEBART, to name the booking
    std::string count{}, amount{};          // figures as stored ("3", "25.00")
    std::string kind{}, taxField{}, remark{};  // RESDAT3, RESDAT4, BEMERKUNG

    friend bool operator==(const BookingState& a, const BookingState& b)
    {
        return std::tie(a.count, a.amount, a.kind, a.taxField, a.remark) ==
               std::tie(b.count, b.amount, b.kind, b.taxField, b.remark);
    }
};
BookingState bookingState(const dbs::DbServer& bookedFees);
// The refusal of a change whose booking another station changed since the dialog took it.
std::string bookingChangedText(const BookingState& now);

// The change of a booking: count, amount, kind, tax field and remark; name, identifier,
// code and booking key stay. With `taken`, a booking that no longer holds it is refused,
// writing nothing (Invalid, the message names the booking and what it holds now; with
// `quoted`, the texts it quotes, with the table's code page, are added to it); one another
// station deleted is NotFound.
rt::Status changeBooking(dbs::DbServer& bookedFees, std::uint32_t record, const FeeEntry& entry,
                         const BookingState* taken = nullptr, rt::HeldTexts* quoted = nullptr);
// Marks the booking deleted.
rt::Status deleteBooking(dbs::DbServer& bookedFees, std::uint32_t record);
// Empties every field of each booking of the list (BLANKRECORD), as a payment abandoned
// before its first save discards the fees booked to it. All records are locked first: when
// one is held by another station nothing is written (Locked). The locks are released.
rt::Status blankBookings(dbs::DbServer& bookedFees, const std::vector<std::uint32_t>& records);

// NEXTBUCHUNGSKEY: the booking number of the participant's first payment in SCH (tag RT),
// four digits, followed by the participant's number; "0001" without a payment.
std::string NEXTBUCHUNGSKEY(dbs::DbServer& payments, std::string_view participant);

// BUCHGEBUEHR: books the fee type of `code` for the participant: the type's amount unless
// `amount` is above 0, count 1 unless `count` is above 0, the type's own search name and
// booking kind, BUKEY from NEXTBUCHUNGSKEY. The participant's first payment (tag RT) is held
// locked while the fee is written, so that it lands under a key a payment carries: a
// participant whose key no payment carries now (changed or deleted at another station since
// his key was gathered) books nothing (Deleted, naming him), one whose payment another
// station holds nothing either (Locked). A code GEB lacks books nothing and gives NotFound
// naming the code. With `due`, asked once the payment is held (every booking by program of
// the participant takes that lock), a fee it says is no longer due (booked meanwhile by
// another station) is not booked: the answer is then 0.
rt::Result<std::uint32_t> BUCHGEBUEHR(dbs::DbServer& catalogue, dbs::DbServer& bookedFees,
                                      dbs::DbServer& payments, std::string_view participant,
                                      std::string_view code, const rt::Decimal& amount,
                                      const rt::Decimal& count, const std::function<bool()>& due = {});

}  // namespace velm::tournament::fees
