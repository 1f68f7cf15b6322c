#include "tournament/fees/cash_book.h"

#include "data/referenced_row.h"
#include "data/taken_text.h"
#include "data/text_helpers.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/booking_numbers.h"
#include "tournament/fees/cash_journal.h"
#include "tournament/fees/scratch_payments.h"
#include "tournament/fees/server_steps.h"

#include <chrono>
#include <ctime>

namespace velm::tournament::fees {
namespace {

constexpr int kNameWidth = 35;
constexpr int kAmountWidth = 10;  // BAR is N10.2

}  // namespace

std::string bookingDateText(const rt::Date& date)
{
    const std::string dtos = date.toDtos();  // YYYYMMDD
    if (dtos.size() != 8 || dtos[0] == ' ')
        return {};
    return dtos.substr(0, 4) + "-" + dtos.substr(4, 2) + "-" + dtos.substr(6, 2);
}

std::string bookingTimestamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d/%H:%M:%S", &local);
    return text;
}

rt::Result<std::string> NEXTKABUKEY(dbs::DbServer& payments, std::string_view participantKey)
{
    return nextBookingKey(payments, participantKey);
}

bool isCashBookKey(std::string_view participantKey)
{
    return participantKey.starts_with("KBX");
}

bool isCashBookRecord(const dbs::DbServer& payments)
{
    return rt::Decimal::leadingNumber(text(payments, "KTOCLASS")) == rt::Decimal::leadingNumber(kCashBookClass);
}

rt::Result<std::uint32_t> bookCashEntry(dbs::DbServer& payments, const CashEntry& entry,
                                        const CashBookRider* rider)
{
    const bool cashBook = isCashBookKey(entry.participantKey);
    if (!cashBook && !rider)
        return rt::fail(rt::ErrorKind::Invalid, "Der Teilnehmer " + entry.participantKey + " fehlt.");
    const rt::Decimal amount = entry.expense ? -entry.amount.abs() : entry.amount;
    if (amount.toFixed(kAmountWidth, 2).find('*') != std::string::npos)
        return rt::fail(rt::ErrorKind::Invalid, "Dieser Betrag ist zu gro\xDF");
    auto key = NEXTKABUKEY(payments, entry.participantKey);
    if (!key)
        return key.failure();
    if (!payments.APPEND())
        return rt::fail(payments.statusKind(), payments.STATUS());
    const std::uint32_t record = payments.RECNO();
    const std::string name = cashBook ? entry.text + std::string(kCashBookNameSuffix) : rider->name;
    dbs::RecordWrite row(payments);
    const auto put = [&](std::string_view field, std::string value) { row.put(field, dbs::FieldValue(std::move(value))); };
    // The rider's texts are copies from the riders table, with the letters it holds.
    const auto copy = [&](std::string_view field, std::string value) {
        row.putCopied(field, dbs::FieldValue(std::move(value)), rider->from);
    };
    // The booking text with the letters of the page the dialog read it by; one the payments table
    // would hold as another letter is refused as the typed text it is.
    const auto putText = [&](std::string_view field, const std::string& value) {
        row.take(!row.ok() || data::putFormText(payments, payments.FIELDPOS(field), value, {}, entry.textPage));
    };
    const rt::TextPage textPage =
        entry.textPage == rt::CodePage::Windows1252 ? payments.textPage() : entry.textPage;
    put("RPNR", entry.participantKey);
    put("ARPNR", entry.participantKey);
    if (cashBook)
        putText("NAME", name.substr(0, kNameWidth));
    else
        copy("NAME", name.substr(0, kNameWidth));
    // The rider's name shows the letters of the riders table; the payments table stores its
    // search name by its own page (plain letters where it is marked with 852).
    put("SUCHNAME", data::searchNameOfTableText(name, cashBook ? textPage : rider->from.page,
                                                payments.textPage()));
    if (!cashBook) {
        copy("STRASSE", rider->street);
        copy("PLZ", rider->postcode);
        copy("ORT", rider->place);
        putText("BEMERKUNG", entry.text);
    }
    row.putDecimal("BAR", amount);
    put("BUKEY", *key);
    put("BUCHART", "N");
    put("BUCHART2", "R");
    put("TIMESTAMP", bookingTimestamp());
    put("DATETIME", bookingDateText(entry.date));
    put("KABUNUM", entry.cashBookNumber);
    put("KTOCLASS", entry.accountClass);
    put("AUSEIN", entry.expense ? "A" : "E");
    // No half booking counts: the new record goes, marked deleted where the file holds it.
    if (auto written = row.commit(); !written)
        return dbs::abandonRecord(payments, written.failure(), 0, true);
    (void)payments.UNLOCK();  // the record was committed (and checked) above

    if (auto settled = settleBookingKey(payments, record, entry.participantKey); !settled)
        return settled.failure();
    return record;
}

rt::Result<std::uint32_t> KABUDIREKTBUCHUNG(dbs::DbServer& payments, dbs::DbServer& riders,
                                            const CashEntry& entry)
{
    if (isCashBookKey(entry.participantKey))
        return bookCashEntry(payments, entry);
    KeptPosition kept(riders);
    // The rider's row is held while his booking is written: no station deletes him or gives
    // him another key in between.
    const data::ReferenceHold held(riders, {.key = "RPNR", .name = {}}, {.key = entry.participantKey});
    switch (held.found()) {
    case data::ReferenceFound::There: break;
    case data::ReferenceFound::Unreadable: return held.failure();
    case data::ReferenceFound::Locked:
        return rt::fail(rt::ErrorKind::Locked,
                        "Der Teilnehmer " + entry.participantKey +
                            " wird gerade an einer anderen Station bearbeitet; seine Nummer kann sich dabei "
                            "\xE4ndern. Es wurde nichts gebucht: buchen Sie erneut, sobald er dort gespeichert ist.");
    default:
        return rt::fail(rt::ErrorKind::NotFound,
                        "Der Teilnehmer " + entry.participantKey +
                            " ist nicht in der Reiterdatei: es wurde nichts gebucht.");
    }
    const CashBookRider rider{text(riders, "NAME"), text(riders, "STRA"), text(riders, "PLZ"), text(riders, "ORT"),
                              dbs::sourceOf(riders)};
    return bookCashEntry(payments, entry, &rider);
}

rt::Status COPYSCHECKRECNO(dbs::DbServer& payments, std::uint32_t record,
                           const std::filesystem::path& scratchFolder)
{
    auto copied = copyPayments(payments, scratchFolder / std::string(kScratchPaymentsFile),
                               [record](const dbs::DbServer& row) { return row.RECNO() == record; });
    if (!copied)
        return copied.failure();
    if (*copied != 1)
        return rt::fail(rt::ErrorKind::NotFound, "Die Buchung " + std::to_string(record) + " fehlt.");
    // The receipt prints the booking text as the cash journal does: without the mark that
    // tells a cash-book booking's name from a rider's.
    dbs::DbServer receipt(dbs::OpenSpec{scratchFolder / std::string(kScratchPaymentsFile), false, false});
    if (!receipt.isOpen() || !receipt.GOTOP())
        return rt::fail(receipt.statusKind(), receipt.STATUS());
    // The text holds the payments table's letters (another program's dotless i, the letters of
    // a table marked 852): without its mark it goes back as the copy it is.
    const dbs::TableText stored = dbs::TableText::read(receipt, "NAME");
    const dbs::TableText text = cashBookText(stored);
    if (text != stored && (!receipt.putCopiedField(receipt.FIELDPOS("NAME"), text) || !receipt.COMMIT()))
        return receipt.failure();
    return {};
}

rt::Error receiptFailedAfterBooking(dbs::DbServer& payments, std::uint32_t record, const rt::Error& failure)
{
    std::string key;
    {
        KeptPosition kept(payments);
        if (payments.GOTO(record) && payments.RECNO() == record)
            key = text(payments, "BUKEY");
    }
    return rt::failAs(failure, receiptFailedText(key, failure.message));
}

std::string receiptFailedText(std::string_view bookingKey, std::string_view why)
{
    const std::string key = rt::AllTrim(bookingKey);
    return "Die Buchung" + (key.empty() ? std::string() : " " + key) + " ist gespeichert, ihre Quittung aber nicht" +
           (why.empty() ? std::string(" gedruckt.") : ": " + std::string(why)) +
           "\nBuchen Sie den Betrag nicht noch einmal: die Buchung steht schon in der Liste der Zahlungen.";
}

}  // namespace velm::tournament::fees
