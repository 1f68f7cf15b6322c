/*
 * Books, changes, deletes and blanks fees in the event's booked-fees table. A new booking checks
 * that the figures fit, holds the payment it belongs to and then goes through appendBooking,
 * whether it comes from the fee list or from the program. Changes and deletes lock the record
 * first, and a change can also compare the record with what the dialog had read. The refusal
 * functions touch no table and give the caller a message to show, while the write functions report
 * failures as a status.
 */
#include "tournament/fees/fee_bookings.h"

#include "data/base_servers.h"
#include "data/lock_retry.h"
#include "data/taken_text.h"
#include "data/text_helpers.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/time_conversions.h"
#include "tournament/fees/amount_text.h"
#include "tournament/fees/payment_anchor.h"
#include "tournament/fees/pre_capture.h"
#include "tournament/fees/server_steps.h"

#include <algorithm>

namespace velm::tournament::fees {
namespace {

// Begins with a blank because it is appended directly to a subject.
constexpr std::string_view kKeptUp =
    " wird automatisch gepflegt und kann hier nicht dem Teilnehmer zugeordnet werden.";

// One fee code refused for booking by hand. A filled `whole` wins over `subject`, and `number` and
// `caption` are handed on in the Refusal.
struct KeptUpCode {
    std::string_view code;
    std::string_view subject;  // the text before kKeptUp; empty: `whole` is the text
    std::string_view whole;
    std::string_view caption;
    int number;
};

// clang-format off
constexpr KeptUpCode kKeptUpCodes[] = {
    {"PGIN", "Die Automatische Geb\xFChr Pferd wird je nach Einstellung automatisch gepflegt und kann hier "
             "nicht dem Teilnehmer zugeordnet werden.", "", "", 1005},
    {"RT00", "Teilnehmerwechsel", "", "", 940},
    {"PT00", "Pferdetausch", "", "", 939},
    {"LK00", "Die LK-Geb\xFChr", "", "", 941},
    {"EURO", "", "Der Euro-Umrechnungsfaktor kann nicht einem Teilnehmer zugeordnet werden.",
     "Keine teilnehmerbezogene Geb\xFChr", 943},
    {"NTPF", "Die Geb\xFChr f\xFCr Pferdenachtrag", "", "", 942},
    {"NTTL", "Die Geb\xFChr Teilnehmernachtrag", "", "", 944},
    {"NTST", "Die Geb\xFChr Startplatznachtrag", "", "", 945},
    {"NO00", "Diese Kwet-Geb\xFChr", "", "", 1479},
    {"NO01", "", "Diese Kwet-Geb\xFChr wird automatisch gepflegt und kann hier nicht dem Teilnehmer "
                 "zugeordnet werden. Lediglich der Betrag ist anpassbar !", "", 1017},
    {"NE00", "Die Geb\xFChr f\xFCr FEI-LK-Erstattung", "", "", 1500},
    {"SGB0", "Die Geb\xFChr f\xFCr den Turniersport-F\xF6rderbeitrag (Kwet)", "", "", 1500},
    {"SGB1", "Die Geb\xFChr f\xFCr den Turniersport-F\xF6rderbeitrag (NN)", "", "", 1500},
};
// clang-format on

std::string messageOf(const KeptUpCode& row)
{
    if (!row.whole.empty())
        return std::string(row.whole);
    // A subject that is already a full sentence, as for PGIN, ends with a full stop and gets no
    // suffix; "Teilnehmerwechsel" has none and is completed by kKeptUp.
    if (row.subject.ends_with('.'))
        return std::string(row.subject);
    return std::string(row.subject) + std::string(kKeptUp);
}

// Reads whatever record the catalogue stands on, so the caller must have found a valid one first.
FeeType readFeeType(const dbs::DbServer& catalogue)
{
    FeeType type;
    type.record = catalogue.RECNO();
    type.code = text(catalogue, "GEBSCHL");
    type.name = text(catalogue, "GEBART");
    type.search = text(catalogue, "GEBSUCH");
    type.ident = text(catalogue, "GEBIDENT");
    const auto amount = dbs::getDecimal(catalogue, "GEBDM");
    // An amount field without a readable value counts as 0.00, so the type can still be used.
    type.amount = amount ? *amount : rt::Decimal::fromUnits(0, 2);
    type.kind = text(catalogue, "RESDAT3");
    // Positions matter in the tax field: the first two characters are marks and the individual
    // rate starts at the third, see individualTaxRate.
    type.tax = dbs::asText(catalogue.FIELDGET("RESDAT4"));
    type.from = dbs::sourceOf(catalogue);
    return type;
}

// Both figures were checked to fit before the record was taken; a write may still be refused.
dbs::RecordWrite& writeFigures(dbs::RecordWrite& row, const FeeEntry& entry)
{
    row.putDecimal("GEBDM", entry.amount)
        .putDecimal("ANZAHL", entry.count)
        .put("RESDAT3", dbs::FieldValue(entry.kind))
        .put("RESDAT4", dbs::FieldValue(entry.taxField));
    // The remark keeps the letters of the page the dialog read it by.
    dbs::DbServer& bookedFees = row.server();
    // When an earlier field was refused, the remark is not attempted; `!row.ok()` short-circuits
    // the call to putFormText.
    return row.take(!row.ok() || data::putFormText(bookedFees, bookedFees.FIELDPOS("BEMERKUNG"), entry.remark, {},
                                                   entry.remarkPage));
}

// Common end of bookFee and BUCHGEBUEHR. Both hold the payment row before they call it, so that
// the booking is written under a key that a payment still carries.
rt::Result<std::uint32_t> appendBooking(dbs::DbServer& bookedFees, std::string_view participant,
                                        const std::string& bookingKey, const FeeType& type,
                                        const dbs::SourcedText& search, const FeeEntry& entry)
{
    // Asked before APPEND, so that figures too large for their fields leave no empty record
    // behind.
    if (auto fits = checkFigures(bookedFees, entry); !fits)
        return fits.failure();
    if (!bookedFees.APPEND())
        return rt::fail(bookedFees.statusKind(), bookedFees.STATUS());
    // Taken while the table still stands on the new record: the number is needed for the unlock
    // and is the answer to the caller.
    const std::uint32_t record = bookedFees.RECNO();
    dbs::RecordWrite row(bookedFees);
    const auto put = [&](std::string_view field, std::string_view value) {
        row.put(field, dbs::FieldValue(std::string(value)));
    };
    put("RPNR", participant);
    // The fee's name is a copy from the catalogue: it keeps the letters the catalogue holds, and
    // is refused naming the record, the field and the letter where this table would show another.
    row.putCopied("GEBART", dbs::FieldValue(type.name), type.from);
    row.putText("GEBSUCH", search);
    put("GEBIDENT", type.ident);
    put("RESDAT1", type.code);
    put("BUKEY", bookingKey);
    if (auto written = writeFigures(row, entry).commitAndUnlock(record); !written)
        return written.failure();
    return record;
}

rt::Status lockRecord(dbs::DbServer& server, std::uint32_t record)
{
    // GOTO's own answer is not relied on. Comparing RECNO and testing eof keeps a record number
    // the table no longer has from locking some other row.
    server.GOTO(record);
    if (server.RECNO() != record || server.eof())
        return rt::fail(rt::ErrorKind::NotFound, "Der Datensatz ist nicht mehr vorhanden.");
    // Deleted at another station while its dialog was open: the lock is refused, and
    // nothing is written into it.
    if (!data::lockRecordForSave(server, record))
        return server.recordDeleted() ? rt::fail(rt::ErrorKind::NotFound, std::string(kBookingDeletedText))
                                      : rt::fail(rt::ErrorKind::Locked, server.STATUS());
    return {};
}

}  // namespace

rt::Status checkFigures(const dbs::DbServer& bookedFees, const FeeEntry& entry)
{
    // Both figures are tested against the field widths of this very table, and one that does not
    // fit refuses the entry as a whole.
    if (!fitsField(bookedFees, "GEBDM", entry.amount) || !fitsField(bookedFees, "ANZAHL", entry.count))
        return rt::fail(rt::ErrorKind::Invalid, std::string(kFiguresTooLargeText));
    return {};
}

rt::Result<FeeType> feeTypeAt(dbs::DbServer& catalogue, std::uint32_t record)
{
    // Moves the catalogue and leaves it on the record, unlike feeTypeByIdent, which works under a
    // KeptPosition. Record 0 is refused like a deleted one.
    catalogue.GOTO(record);
    if (record == 0 || catalogue.eof() || catalogue.RECNO() != record || catalogue.deleted())
        return rt::fail(rt::ErrorKind::NotFound, "Geb\xFChrenart ist nicht mehr vorhanden");
    return readFeeType(catalogue);
}

rt::Result<FeeType> feeTypeByIdent(dbs::DbServer& catalogue, std::string_view ident)
{
    KeptPosition kept(catalogue);
    catalogue.SETORDER("ICode");
    catalogue.clearScope();
    // A blank identifier is turned away before the SEEK, since it names no fee type and should not
    // be looked up as a key.
    if (rt::AllTrim(ident).empty() || !catalogue.SEEK(dbs::FieldValue(std::string(ident))) ||
        !catalogue.FOUND())
        return rt::fail(rt::ErrorKind::NotFound, "Geb\xFChrenart ist nicht mehr vorhanden");
    return readFeeType(catalogue);
}

std::optional<Refusal> newBookingRefusal(std::string_view code)
{
    // The trimmed code must match in full: "RT00  " is refused, "RT001" is not.
    const std::string trimmed = rt::AllTrim(code);
    for (const KeptUpCode& row : kKeptUpCodes)
        if (trimmed == row.code)
            return Refusal{row.number, messageOf(row), std::string(row.caption), BoxKind::Stop};
    return std::nullopt;
}

std::optional<Refusal> changeRefusal(std::string_view bookingCode)
{
    // Compares the beginning only, so trailing blanks or further characters after the four do not
    // matter.
    if (bookingCode.starts_with("SGB0") || bookingCode.starts_with("SGB1"))
        return Refusal{0, "Diese Geb\xFChr kann nicht ge\xE4ndert werden (BX-only)", "Sorry", BoxKind::Info};
    return std::nullopt;
}

std::optional<Refusal> deleteRefusal(std::string_view eventNumber, std::string_view bookingKey,
                                     std::string_view participant)
{
    // Trailing blanks go first, otherwise they would count among the last seven characters.
    // "00011234567" leaves "1234567", which is then compared with the participant's number.
    const std::string key = rt::RTrim(bookingKey);
    const std::string tail = key.size() > 7 ? key.substr(key.size() - 7) : key;
    if (isPreCaptureDataSet(eventNumber) && rt::AllTrim(tail) != rt::AllTrim(participant))
        return Refusal{950, "In der Vorerfassung kann eine Kwet-Geb\xFChr nicht gel\xF6scht werden", "",
                       BoxKind::Stop};
    return std::nullopt;
}

rt::Result<std::string> individualTaxField(std::string_view taxField, std::string_view typedRate)
{
    const std::optional<rt::Decimal> typed = typedAmount(typedRate);
    if (!typed)
        return rt::fail(rt::ErrorKind::Invalid, notAnAmountText("Indiv.Steuer", typedRate));
    // Works on the absolute value and sets the sign by hand, so that the zeros can be filled in
    // before it.
    const rt::Decimal rate = typed->rescaled(2);
    std::string digits = rate.abs().toFixed(6, 2);
    // An asterisk in the text means that the rate did not fit six characters. A negative rate also
    // needs a blank in front for its minus sign: 7.50 leaves room, 100.00 fills all six places and
    // is refused when negative.
    if (digits.find('*') != std::string::npos || (rate.sign() < 0 && digits[0] != ' '))
        return rt::fail(rt::ErrorKind::Invalid, "Der Steuersatz ist zu gro\xDF");
    // "  7.50" becomes "007.50", and for a negative rate the first zero then gives way to the
    // sign: "-07.50".
    std::replace(digits.begin(), digits.end(), ' ', '0');
    if (rate.sign() < 0)
        digits[0] = '-';
    // Two marks, six characters of rate and twelve blanks make the twenty characters of the field.
    // A tax field shorter than two characters is padded with blanks, so the rate starts at the
    // third place in any case.
    return rt::PadR(taxField.substr(0, std::min<std::size_t>(2, taxField.size())), 2) + digits +
           std::string(12, ' ');
}

rt::Decimal individualTaxRate(std::string_view taxField)
{
    // A field of at most two characters has no rate part; answering 0.00 here also keeps substr
    // from starting beyond the end.
    if (taxField.size() <= 2)
        return rt::Decimal::fromUnits(0, 2);
    // The counterpart of individualTaxField: two blanks followed by "007.50" give 7.50.
    return rt::Decimal::leadingNumber(rt::AllTrim(taxField.substr(2, 6)));
}

std::optional<Refusal> countRefusal(const rt::Decimal& count)
{
    if (count.sign() > 0)
        return std::nullopt;
    return Refusal{1019,
                   "Die Anzahl muss gr\xF6\xDF"
                   "er 0 sein",
                   "", BoxKind::Stop, "ANZAHL"};
}

rt::Result<std::uint32_t> bookFee(dbs::DbServer& bookedFees, dbs::DbServer& payments, const PaymentAnchor& payment,
                                  const FeeType& type, const FeeEntry& entry)
{
    if (auto fits = checkFigures(bookedFees, entry); !fits)
        return fits.failure();
    // Declared at function level so that the hold on the payment lasts until appendBooking has
    // returned.
    std::optional<data::ReferenceHold> held;
    if (auto taken = holdPayment(payments, payment, held); !taken)
        return taken.failure();
    const std::string participant = rt::AllTrim(payment.key);
    // Booking number "0003" and key "1234567" make the booking key "00031234567".
    const std::string number = rt::Left(payment.bookingNumber, 4);
    // The search name is derived from the fee's name with both code pages at hand, whereas
    // BUCHGEBUEHR passes on the type's own search name.
    return appendBooking(bookedFees, participant, number + participant, type,
                         {data::searchNameOfTableText(type.name, type.from.page, bookedFees.textPage())}, entry);
}

BookingState bookingState(const dbs::DbServer& bookedFees)
{
    // Both figures are brought to two decimals before they become text, so that two states can be
    // compared as strings. A missing value reads as "0.00".
    const auto figure = [&](std::string_view field) {
        const auto value = dbs::getDecimal(bookedFees, field);
        return value ? value->rescaled(2).toString() : std::string("0.00");
    };
    return {rt::AllTrim(text(bookedFees, "GEBART")), figure("ANZAHL"), figure("GEBDM"), text(bookedFees, "RESDAT3"),
            text(bookedFees, "RESDAT4"), text(bookedFees, "BEMERKUNG")};
}

std::string bookingChangedText(const BookingState& now)
{
    const rt::Decimal rate = individualTaxRate(now.taxField);
    const std::string tax = rate.isZero() ? std::string() : rate.rescaled(2).toString();
    // The bytes 84 and 93 are the German opening and closing quotation marks in Windows-1252. An
    // empty kind shows as "-", while a zero tax rate and an empty remark are left out of the
    // sentence.
    return "Die Geb\xFChr \x84" + now.name +
           "\x93 wurde inzwischen an einer anderen Station ge\xE4ndert; sie h\xE4lt jetzt Anzahl " + now.count +
           ", Betrag " + now.amount + ", Buchungsart " + (now.kind.empty() ? std::string("-") : now.kind) +
           (tax.empty() ? std::string() : ", Indiv.Steuer " + tax) +
           (now.remark.empty() ? std::string() : ", Bemerkung \x84" + rt::AllTrim(now.remark) + "\x93") +
           ". Es wurde nichts gespeichert: w\xE4hlen Sie die Geb\xFChr erneut mit \x84\xC4ndern\x93, um Ihre "
           "Werte einzugeben.";
}

rt::Status changeBooking(dbs::DbServer& bookedFees, std::uint32_t record, const FeeEntry& entry,
                         const BookingState* taken, rt::HeldTexts* quoted)
{
    // Comes before the lock, so that figures which do not fit are refused without touching the
    // record.
    if (auto fits = checkFigures(bookedFees, entry); !fits)
        return fits;
    if (auto locked = lockRecord(bookedFees, record); !locked)
        return locked;
    if (taken) {
        // Compared under the lock, because before it another station could still write between the
        // look and the save. The booking's name takes no part in the comparison.
        if (const BookingState now = bookingState(bookedFees); !(now == *taken)) {
            (void)bookedFees.UNLOCK(record);  // nothing was written: only the lock goes
            // The message quotes texts from the table, so they are handed over with the table's
            // code page for whoever displays it.
            if (quoted)
                quoted->insert(quoted->end(), {{now.name, bookedFees.textPage()},
                                               {rt::AllTrim(now.remark), bookedFees.textPage()}});
            return rt::fail(rt::ErrorKind::Invalid, bookingChangedText(now));
        }
    }
    dbs::RecordWrite row(bookedFees);
    return writeFigures(row, entry).commitAndUnlock(record);
}

rt::Status deleteBooking(dbs::DbServer& bookedFees, std::uint32_t record)
{
    if (auto locked = lockRecord(bookedFees, record); !locked)
        return locked;
    // The answer of DELETE goes into the row through take, so that commitAndUnlock reports a
    // refused delete as it would a refused field.
    return dbs::RecordWrite(bookedFees).take(bookedFees.DELETE()).commitAndUnlock(record);
}

rt::Status blankBookings(dbs::DbServer& bookedFees, const std::vector<std::uint32_t>& records)
{
    // All or nothing at the start: no record is blanked until every record of the list is locked.
    if (auto locked = lockAll(bookedFees, records); !locked)
        return locked;
    rt::Status written;
    for (std::uint32_t record : records) {
        if (!bookedFees.GOTO(record)) {
            written = rt::fail(bookedFees.statusKind(), bookedFees.STATUS());
            break;
        }
        // Each record is committed on its own. The first failure ends the loop and is what the
        // caller gets; records before it are already written.
        if (!data::BLANKRECORD(bookedFees) || !bookedFees.COMMIT()) {
            written = rt::fail(bookedFees.statusKind(), bookedFees.STATUS());
            break;
        }
    }
    // Runs after a failure too, so that no lock of the list is left behind.
    for (std::uint32_t record : records)
        (void)bookedFees.UNLOCK(record);  // each record was committed (and checked) above
    return written;
}

std::string NEXTBUCHUNGSKEY(dbs::DbServer& payments, std::string_view participant)
{
    std::string prefix = "0001";
    {
        KeptPosition kept(payments);
        payments.SETORDER("RT");
        payments.clearScope();
        // The key is padded to seven characters for the tag. A BUKEY beginning "  12" gives the
        // number 12 and so the prefix "0012"; without a payment "0001" stays.
        if (payments.SEEK(dbs::FieldValue(rt::PadR(participant, 7))) && payments.FOUND())
            prefix = rt::RUNDSTRZERO(rt::Val(rt::Left(dbs::asText(payments.FIELDGET("BUKEY")), 4)), 4);
    }
    return prefix + std::string(participant);
}

rt::Result<std::uint32_t> BUCHGEBUEHR(dbs::DbServer& catalogue, dbs::DbServer& bookedFees,
                                      dbs::DbServer& payments, std::string_view participant,
                                      std::string_view code, const rt::Decimal& amount,
                                      const rt::Decimal& count, const std::function<bool()>& due)
{
    FeeType type;
    {
        KeptPosition kept(catalogue);
        catalogue.SETORDER("Schl");
        catalogue.clearScope();
        if (!catalogue.SEEK(dbs::FieldValue(std::string(code))) || !catalogue.FOUND())
            return rt::fail(rt::ErrorKind::NotFound,
                            "Die Geb\xFChrenart " + std::string(code) + " fehlt; es wurde nichts gebucht.");
        type = readFeeType(catalogue);
    }
    FeeEntry entry;
    // An amount of 0 or less means "take the type's": for a type of 15.00, passing 0 books 15.00
    // and passing 20 books 20.00. The count falls back to 1 in the same way.
    entry.amount = amount.sign() > 0 ? amount : type.amount;
    entry.count = count.sign() > 0 ? count : rt::Decimal::fromInteger(1);
    entry.kind = type.kind;
    if (auto fits = checkFigures(bookedFees, entry); !fits)
        return fits.failure();
    // The participant's first payment as it stands now, held while the fee is written.
    std::optional<PaymentAnchor> first;
    {
        // The braces end the KeptPosition before the payment is held; the anchor carries what is
        // needed from the row found.
        KeptPosition kept(payments);
        payments.SETORDER("RT");
        payments.clearScope();
        if (payments.SEEK(dbs::FieldValue(storedKey(participant))) && payments.FOUND())
            first = anchorOf(payments);
    }
    if (!first)
        return rt::fail(rt::ErrorKind::Deleted,
                        std::string(participant) + ": keine Zahlung tr\xE4gt diesen Schl\xFCssel mehr (inzwischen an "
                                                   "einer anderen Station ge\xE4ndert oder gel\xF6scht); es wurde "
                                                   "nichts gebucht.");
    std::optional<data::ReferenceHold> held;
    // The row may have changed since the SEEK above, so holdPayment has to succeed before anything
    // is booked.
    if (auto taken = holdPayment(payments, *first, held); !taken)
        return taken.failure();
    // Asked again under the lock: another station's run may have booked the fee since the
    // caller looked.
    if (due && !due())
        return std::uint32_t{0};
    // The booking key is made here, while the first payment is held, so that its number comes from
    // the payment as it stands under the lock.
    return appendBooking(bookedFees, participant, NEXTBUCHUNGSKEY(payments, participant), type,
                         {type.search, type.from}, entry);
}

}  // namespace velm::tournament::fees
