#pragma once
// The cash book: cash movements of the event office that are no payer's payments, each a
// record of the event's payments table SCH under the key "KBX0001" and the account class
// "0010", with a booking key of a four-digit number and the participant key. Booking keys
// are reserved by writing them and reading back: when another station booked the same
// number meanwhile, the later record takes the next free one.

#include "platform/dbserver/sourced_text.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

inline constexpr std::string_view kCashBookKey = "KBX0001";
inline constexpr std::string_view kCashBookClass = "0010";
inline constexpr std::string_view kCashBookNameSuffix = "[KASSE]";

// NEXTKABUKEY: the next booking key for the participant key (nextBookingKey,
// booking_numbers.h).
rt::Result<std::string> NEXTKABUKEY(dbs::DbServer& payments, std::string_view participantKey);

struct CashEntry {
    rt::Decimal amount;          // as typed; an expense is booked negative
    bool expense = false;        // direction "A", else "E"
    std::string text;            // the booking text
    // The page the booking text was read by: the fee catalogue's, whose entries the dialog's box
    // shows and whose letters it takes when typed (a letter Windows-1252 lacks, such as the
    // dotless i of a code-page-850 table, stands in the text as its stand-in).
    rt::TextPage textPage = rt::CodePage::Windows1252;
    std::string cashBookNumber;  // CKABUNUM, four characters
    rt::Date date{};             // the chosen date, kept in DATETIME
    std::string participantKey = std::string(kCashBookKey);
    std::string accountClass = std::string(kCashBookClass);
};

// Name and address of the rider an entry under a rider's key is booked to, as read from the
// riders table: the table's page and the rider's record go with them, so that the booking
// holds the letters that table holds (another program's dotless i included).
struct CashBookRider {
    std::string name, street, postcode, place;
    dbs::TextSource from{};
};

// Whether the key is one of the cash book's ("KBX..."), which needs no rider.
bool isCashBookKey(std::string_view participantKey);
// Whether the payments record the server stands on is a cash-book booking: its account
// class, read as a number, is the cash book's (10). The settlement runs leave such records
// out: the cash book is no participant.
bool isCashBookRecord(const dbs::DbServer& payments);

// Books an entry and returns its record number; a booking whose key cannot be settled
// (settleBookingKey, booking_numbers.h) is not kept. A cash-book key writes the booking text +
// "[KASSE]" as the name; a rider's key (with `rider`) the rider's name and address, copied from
// the riders table (refused naming the rider's record, the field and the letter where the
// payments table would store another one), and the text as remark. The text is written with
// the letters of the page it was read by, refused naming the field and the letter where the
// payments table would hold another one. Nothing is written when the append fails (the
// server's error is handed on).
rt::Result<std::uint32_t> bookCashEntry(dbs::DbServer& payments, const CashEntry& entry,
                                        const CashBookRider* rider = nullptr);

// KABUDIREKTBUCHUNG: books the entry under a cash-book key, or under a rider's key that the
// event's riders table (`riders`, any order) holds, his row held locked while the booking is
// written (data::ReferenceHold). A rider's key the table lacks or only a deleted row carries
// books nothing and says so (NotFound), as does a rider another station is editing (Locked).
rt::Result<std::uint32_t> KABUDIREKTBUCHUNG(dbs::DbServer& payments, dbs::DbServer& riders,
                                            const CashEntry& entry);

// COPYSCHECKRECNO: the receipt table "Scheck.dbf" in `scratchFolder`, made anew, holding a
// copy of the payment record `record`, its NAME the booking text without the "[KASSE]" mark
// of a cash-book booking (as the cash journal prints it).
rt::Status COPYSCHECKRECNO(dbs::DbServer& payments, std::uint32_t record,
                           const std::filesystem::path& scratchFolder);
// The answer of a receipt that could not be made (COPYSCHECKRECNO's `failure`) for the booking
// `record` of `payments`, written just before: it says that the booking, named by its key, is
// stored, so that the cash is not booked again.
rt::Error receiptFailedAfterBooking(dbs::DbServer& payments, std::uint32_t record, const rt::Error& failure);
// The same for the booking `bookingKey` whose receipt failed for `why`; empty `why`: the
// failure was said in a box of its own just before.
std::string receiptFailedText(std::string_view bookingKey, std::string_view why);

// A booking date as "YYYY-MM-DD"; empty for the empty date.
std::string bookingDateText(const rt::Date& date);

// The 19-character moment of a booking: "YYYY-MM-DD/hh:mm:ss".
std::string bookingTimestamp();

}  // namespace velm::tournament::fees
