// Storing payments in SCH: the record of a new payment, generated keys that stay unique
// between stations, and the change that keeps what a Kwet booking and the first save set.
#include "tournament/fees/payment_record.h"
#include "fee_tables.h"
#include "platform/dbserver/decimal_field.h"
#include "tournament/fees/amount_text.h"
#include "tournament/fees/booking_numbers.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees::test {
namespace {

class PaymentStore : public FeeTables {
protected:
    static PaymentRecord payer()
    {
        PaymentRecord p;
        p.name = "M\xFCller";
        p.cash = BETRAGNORMIEREN("2.500,75");
        p.cheque = "150";
        p.iban = "DE89370400440532013000";
        p.chequeNumber = "4711";
        p.bookingNumber = "0001";
        p.taxKind = 1;
        p.guest = true;
        return p;
    }

    std::string field(std::uint32_t record, std::string_view name)
    {
        payments->GOTO(record);
        return text(*payments, name);
    }
};

TEST_F(PaymentStore, ANewPaymentGetsAGeneratedKeyAndItsFields)
{
    const auto stored = appendPayment(*payments, payer());
    ASSERT_TRUE(stored.ok()) << stored.error();
    EXPECT_EQ(stored->key, "V000001");
    const std::uint32_t record = stored->record;
    EXPECT_EQ(field(record, "RPNR"), "V000001");
    EXPECT_EQ(field(record, "ARPNR"), "V000001");
    EXPECT_EQ(field(record, "BUKEY"), "0001V000001");
    EXPECT_EQ(field(record, "BUCHART") + field(record, "BUCHART2"), "NR");
    EXPECT_EQ(field(record, "SUCHNAME"), "MUELLER");
    EXPECT_EQ(field(record, "GAST"), "G");
    EXPECT_EQ(field(record, "IBAN"), "DE89370400440532013000");
    EXPECT_EQ(field(record, "TIMESTAMP").size(), 19u);
    EXPECT_EQ(field(record, "DRKSTATUS"), "");
    payments->GOTO(record);
    EXPECT_EQ(dbs::getDecimal(*payments, "BAR")->toString(), "2500.75");
    EXPECT_EQ(dbs::getDecimal(*payments, "SCHECK")->toString(), "150.00");
    EXPECT_EQ(dbs::getDecimal(*payments, "Steuerart")->toString(), "1");
    EXPECT_FALSE(payments->isLocked(record));

    PaymentRecord typed = payer();
    typed.key = "1234567";
    EXPECT_EQ(appendPayment(*payments, typed)->key, "1234567");
}

TEST_F(PaymentStore, TwoStationsWithTheSameGeneratedKeyEndUnique)
{
    add(*payments, {{"RPNR", "V000123"}});
    EXPECT_EQ(appendPayment(*payments, payer())->key, "V000124");
    // Both stations computed V000125 and both appended it: the later record moves on.
    auto station = another(*payments);
    const std::uint32_t theirs =
        add(*station, {{"RPNR", "V000125"}, {"ARPNR", "V000125"}, {"BUKEY", "0002V000125"}});
    const std::uint32_t ours =
        add(*payments, {{"RPNR", "V000125"}, {"ARPNR", "V000125"}, {"BUKEY", "0003V000125"}});
    EXPECT_EQ(*settleGeneratedKey(*payments, ours, "0003"), "V000126");
    EXPECT_EQ(*settleGeneratedKey(*station, theirs, "0002"), "V000125");
    EXPECT_EQ(field(ours, "ARPNR"), "V000126");
    EXPECT_EQ(field(ours, "BUKEY"), "0003V000126");
    EXPECT_EQ(field(theirs, "RPNR"), "V000125");
}

// The generated key of a new record cannot be settled (no key left after V999999): the
// record is taken back, so that the save reported as failed leaves no payment behind that a
// second save would book again, nor a key another payer holds.
TEST_F(PaymentStore, AGeneratedKeyThatCannotBeSettledTakesItsRecordBack)
{
    add(*payments, {{"RPNR", "V999999"}, {"ARPNR", "V999999"}, {"BUKEY", "0001V999999"}});
    const std::uint32_t ours = add(*payments, {{"RPNR", "V999999"}, {"ARPNR", "V999999"}, {"BUKEY", "0002V999999"}});
    const auto settled = settleGeneratedKey(*payments, ours, "0002");
    EXPECT_TRUE(settled.is(rt::ErrorKind::Invalid));
    auto station = another(*payments);
    ASSERT_TRUE(station->GOTO(ours));
    EXPECT_TRUE(station->deleted());
    EXPECT_FALSE(station->RLOCK(ours)) << "a deleted record takes no lock";
    EXPECT_TRUE(station->RLOCKTORECALL(ours)) << "no lock is left behind";
}

TEST_F(PaymentStore, BookingNumbersCountOnFromTheHighestNumberedKey)
{
    EXPECT_EQ(*nextBookingNumber(*payments), "0001");
    add(*payments, {{"RPNR", "1234567"}, {"BUKEY", "00411234567"}});
    add(*payments, {{"RPNR", "V000001"}, {"BUKEY", "0007V000001"}});
    // The online entry's keys, a key without a number and an empty one sort elsewhere.
    add(*payments, {{"RPNR", "1234567"}, {"BUKEY", "I0001234567"}, {"DTAUS", "N"}});
    add(*payments, {{"RPNR", "1234567"}, {"BUKEY", "12AB1234567"}});
    add(*payments, {{"RPNR", "1234567"}, {"BUKEY", ""}});
    EXPECT_EQ(*nextBookingNumber(*payments), "0042");
    add(*payments, {{"RPNR", "1234567"}, {"BUKEY", "99991234567"}});
    EXPECT_TRUE(nextBookingNumber(*payments).is(rt::ErrorKind::Invalid));
    // With no number left a new payment is refused before anything is written.
    const std::uint32_t records = payments->LASTREC();
    PaymentRecord next = payer();
    next.bookingNumber.clear();
    EXPECT_TRUE(appendPayment(*payments, next).is(rt::ErrorKind::Invalid));
    EXPECT_EQ(payments->LASTREC(), records);
}

// An event with online bookings ("I..." keys sort behind every numbered key): each payment
// gets a free booking key, a payer's second payment on one station and two payments the
// dialogs of two stations numbered alike.
TEST_F(PaymentStore, PaymentsBesideOnlineBookingsGetFreeBookingKeys)
{
    const std::uint32_t online =
        add(*payments, {{"RPNR", "1234567"}, {"ARPNR", "1234567"}, {"BUKEY", "I0001234567"}, {"DTAUS", "N"}});
    const auto save = [&](dbs::DbServer& station, std::string key, std::string number) {
        PaymentRecord p = payer();
        p.key = std::move(key);
        p.bookingNumber = std::move(number);
        const auto stored = appendPayment(station, p);
        EXPECT_TRUE(stored.ok()) << stored.error();
        return stored.ok() ? *stored : StoredPayment{};
    };
    const StoredPayment first = save(*payments, "1234567", *nextBookingNumber(*payments));
    EXPECT_EQ(field(first.record, "BUKEY"), "00011234567");
    const StoredPayment second = save(*payments, "1234567", *nextBookingNumber(*payments));
    EXPECT_EQ(field(second.record, "BUKEY"), "00021234567");
    EXPECT_EQ(second.bookingNumber, "0002");
    // The dialog could draw none when it opened: the save draws it.
    const StoredPayment generated = save(*payments, "", "");
    EXPECT_EQ(field(generated.record, "BUKEY"), "0003V000001");

    // Both stations opened the dialog before either saved: the later payment moves on.
    auto station = another(*payments);
    const std::string theirNumber = *nextBookingNumber(*station);
    const std::string ourNumber = *nextBookingNumber(*payments);
    EXPECT_EQ(theirNumber, "0004");
    EXPECT_EQ(ourNumber, "0004");
    const StoredPayment theirs = save(*station, "1234567", theirNumber);
    const StoredPayment ours = save(*payments, "1234567", ourNumber);
    EXPECT_EQ(field(theirs.record, "BUKEY"), "00041234567");
    EXPECT_EQ(field(ours.record, "BUKEY"), "00051234567");
    EXPECT_EQ(ours.bookingNumber, "0005");
    EXPECT_FALSE(payments->deleted());
    // Payers of their own keep a number the other drew as well.
    const StoredPayment other = save(*station, "7654321", *nextBookingNumber(*station));
    const StoredPayment own = save(*payments, "1111111", other.bookingNumber);
    EXPECT_EQ(field(own.record, "BUKEY"), "00061111111");
    EXPECT_EQ(field(online, "BUKEY"), "I0001234567");
}

TEST_F(PaymentStore, AChangeKeepsTheFirstSaveAndAKwetBooking)
{
    PaymentRecord kwet = payer();
    kwet.key = "1234567";
    const auto stored = appendPayment(*payments, kwet);
    ASSERT_TRUE(stored.ok());
    const std::uint32_t record = stored->record;
    payments->GOTO(record);
    ASSERT_TRUE(payments->RLOCK());
    EXPECT_TRUE(payments->FIELDPUT("DTAUS", dbs::FieldValue(std::string("N"))));
    EXPECT_TRUE(payments->FIELDPUT("BUKEY", dbs::FieldValue(std::string("I0001234567"))));
    EXPECT_TRUE(payments->FIELDPUT("TIMESTAMP", dbs::FieldValue(std::string("2026-01-02/03:04:05"))));
    EXPECT_TRUE(payments->COMMIT());

    kwet.kwet = true;
    kwet.printed = true;
    kwet.cash = "12.50";
    kwet.directDebit = true;
    ASSERT_TRUE(rewritePayment(*payments, record, kwet).ok());
    EXPECT_EQ(field(record, "DTAUS"), "N");
    EXPECT_EQ(field(record, "BUKEY"), "I0001234567");
    EXPECT_EQ(field(record, "TIMESTAMP"), "2026-01-02/03:04:05");
    EXPECT_EQ(field(record, "DRKSTATUS"), "J");
    payments->GOTO(record);
    EXPECT_EQ(dbs::getDecimal(*payments, "BAR")->toString(), "12.50");
    EXPECT_FALSE(payments->isLocked(record));

    // A second-currency amount too wide for its field writes nothing.
    kwet.secondCurrency = "123456789";
    kwet.cash = "1";
    EXPECT_TRUE(rewritePayment(*payments, record, kwet).is(rt::ErrorKind::Invalid));
    payments->GOTO(record);
    EXPECT_EQ(dbs::getDecimal(*payments, "BAR")->toString(), "12.50");
}

}  // namespace
}  // namespace velm::tournament::fees::test
