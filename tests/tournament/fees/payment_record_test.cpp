// Storing payments in SCH: the record of a new payment, generated keys that stay unique
// between stations, and the change that keeps what a Kwet booking and the first save set.
#include "tournament/fees/payment_record.h"
#include "fee_tables.h"
#include "platform/dbserver/decimal_field.h"
#include "tournament/fees/amount_text.h"
#include "tournament/fees/booking_numbers.h"
#include "tournament/fees/server_steps.h"
#include "support/fault_plan.h"

#include <filesystem>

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
    // The numbers form one sequence: a payment of another payer that drew the same number
    // at the same moment moves on as well.
    const StoredPayment other = save(*station, "7654321", *nextBookingNumber(*station));
    const StoredPayment own = save(*payments, "1111111", other.bookingNumber);
    EXPECT_EQ(field(other.record, "BUKEY"), "00067654321");
    EXPECT_EQ(field(own.record, "BUKEY"), "00071111111");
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

// The change of a payment's key against a refusal of each write it makes, one after the
// other (the record or its index, of the payments or the booked fees): it ends whole, or
// the tables hold what they held before, exactly, another payer's rows under the new key
// included, and the payment stays locked for its dialog while the bookings are free again.
class PaymentKeyChange : public PaymentStore {
protected:
    // SCH 1 payer V000001, 2 and 3 his split rows, 4 payer 2222222 and 5 his split row;
    // NGB 1 and 2 the fees of V000001's payment, 3 a fee of his split participant, 4 a fee
    // of 2222222's payment.
    void freshTables()
    {
        payments.reset();
        bookedFees.reset();
        for (const char* file : {"SCH.DBF", "SCH.CDX", "NGB.DBF", "NGB.CDX"})
            for (const auto& entry : std::filesystem::directory_iterator(dataFolder()))
                if (entry.path().filename().string().ends_with(file))
                    std::filesystem::remove(entry.path());
        bookedFees = open("NENNGB");
        payments = open("SCHECK");
        const auto payer = [&](const char* key, const char* bookingKey) {
            add(*payments, {{"RPNR", key}, {"ARPNR", key}, {"BUCHART", "N"}, {"BUCHART2", "R"},
                            {"BUKEY", bookingKey}, {"NAME", key}, {"BAR", "20"}});
        };
        const auto split = [&](const char* key, const char* payerKey, const char* bookingKey) {
            add(*payments, {{"RPNR", key}, {"ARPNR", payerKey}, {"BUCHART", "R"}, {"BUCHART2", "R"},
                            {"BUKEY", bookingKey}, {"NAME", key}, {"BAR", "5"}});
        };
        payer("V000001", "0001V000001");
        split("1111111", "V000001", "00021111111");
        split("3333333", "V000001", "00033333333");
        payer("2222222", "00042222222");
        split("4444444", "2222222", "00054444444");
        for (const auto& [key, bookingKey] : {std::pair{"V000001", "0001V000001"}, std::pair{"V000001", "0001V000001"},
                                              std::pair{"1111111", "00021111111"}, std::pair{"2222222", "00042222222"}})
            add(*bookedFees, {{"RPNR", key}, {"BUKEY", bookingKey}, {"GEBDM", "10"}});
    }

    // Every row as the file holds it, and the rows each key's index scope finds.
    std::vector<std::string> dump()
    {
        std::vector<std::string> rows;
        auto sch = another(*payments);
        for (std::uint32_t record = 1; record <= sch->LASTREC(); ++record) {
            sch->GOTO(record);
            rows.push_back("SCH " + std::to_string(record) + " " + text(*sch, "RPNR") + " " + text(*sch, "ARPNR") + " " +
                           text(*sch, "BUKEY") + " " + text(*sch, "NAME") + " " +
                           dbs::getDecimal(*sch, "BAR")->toString());
        }
        auto ngb = another(*bookedFees);
        for (std::uint32_t record = 1; record <= ngb->LASTREC(); ++record) {
            ngb->GOTO(record);
            rows.push_back("NGB " + std::to_string(record) + " " + text(*ngb, "RPNR") + " " + text(*ngb, "BUKEY"));
        }
        for (const char* key : {"V000001", "V000002", "2222222"}) {
            scopeTo(*sch, "BSRT", std::string("R") + key);
            rows.push_back(std::string("splits of ") + key + ": " + listed(*sch));
            scopeTo(*ngb, "BICODE", std::string("0001") + key);
            rows.push_back(std::string("fees of 0001") + key + ": " + listed(*ngb));
        }
        return rows;
    }

    static std::string listed(dbs::DbServer& server)
    {
        std::string records;
        for (std::uint32_t record : visibleRecords(server))
            records += std::to_string(record) + " ";
        return records;
    }

    static PaymentRecord change(std::string key)
    {
        PaymentRecord p;
        p.key = std::move(key);
        p.name = "Muster";
        p.cash = "25";
        p.bookingNumber = "0001";
        return p;
    }
};

TEST_F(PaymentKeyChange, ARefusedWriteAtAnyStepLeavesAllOrNone)
{
    for (const std::string key : {"2222222", ""}) {
        for (const char* file : {"SCH.DBF", "SCH.CDX", "NGB.DBF", "NGB.CDX"}) {
            for (int write = 1;; ++write) {
                SCOPED_TRACE("key \"" + key + "\", write " + std::to_string(write) + " of " + file);
                freshTables();
                const std::vector<std::string> before = dump();
                ASSERT_TRUE(payments->GOTO(1) && payments->RLOCK(1));  // as the payment dialog holds it
                velm::test::FaultPlan plan;
                plan.failWriteNumber(file, write);
                rt::Result<std::string> changed = rt::fail(rt::ErrorKind::Other, "not run");
                {
                    rt::ScopedFaultInjector faults(plan);
                    changed = changePayment(*payments, bookedFees.get(), 1, change(key), "V000001");
                }
                if (!plan.failed()) {
                    // Every write went through: the whole change.
                    ASSERT_TRUE(changed.ok()) << changed.error();
                    const std::string now = key.empty() ? "V000002" : key;
                    EXPECT_EQ(*changed, now);
                    const std::vector<std::string> after = dump();
                    EXPECT_EQ(after[0], "SCH 1 " + now + " " + now + " 0001" + now + " Muster 25.00");
                    EXPECT_EQ(after[1], "SCH 2 1111111 " + now + " 00021111111 1111111 5.00");
                    EXPECT_EQ(after[4], "SCH 5 4444444 2222222 00054444444 4444444 5.00");
                    EXPECT_EQ(after[5], "NGB 1 " + now + " 0001" + now);
                    EXPECT_EQ(after[8], "NGB 4 2222222 00042222222");
                    EXPECT_FALSE(payments->isLocked(1));
                    break;
                }
                EXPECT_FALSE(changed.ok());
                EXPECT_NE(changed.error().find("injected fault"), std::string::npos) << changed.error();
                EXPECT_EQ(dump(), before) << "none of the change";
                EXPECT_TRUE(payments->isLocked(1)) << "the dialog keeps its lock";
                auto otherPayments = another(*payments);
                auto otherFees = another(*bookedFees);
                EXPECT_FALSE(otherPayments->RLOCK(1));
                EXPECT_TRUE(otherPayments->RLOCK(2) && otherFees->RLOCK(1)) << "the bookings are free again";
                (void)payments->UNLOCK(1);
                ASSERT_LT(write, 40) << "a write that always fails";
            }
        }
    }
}

// A payment whose emptied key is settled where the change stores it, beside a new payer
// that another station saves under the same drawn key: in every order of the two writes
// and read-backs the two end with two keys, and the payment keeps its dialog's lock.
TEST_F(PaymentKeyChange, AnEmptiedKeyIsSettledBesideANewPayerOfAnotherStation)
{
    // "c" the change writes V000002 into the payment, "C" it reads its key back; "n" the
    // other station appends its new payer with V000002, "N" it reads its key back.
    for (const std::string order : {"cnCN", "cnNC", "ncCN", "ncNC", "cCnN", "nNcC"}) {
        SCOPED_TRACE(order);
        freshTables();
        ASSERT_TRUE(payments->GOTO(1) && payments->RLOCK(1));
        auto station = another(*payments);
        std::uint32_t theirs = 0;
        std::string ours, their;
        for (const char step : order) {
            switch (step) {
            case 'c':
                ASSERT_TRUE(payments->GOTO(1) && payments->FIELDPUT("RPNR", dbs::FieldValue(std::string("V000002"))) &&
                            payments->FIELDPUT("ARPNR", dbs::FieldValue(std::string("V000002"))) &&
                            payments->FIELDPUT("BUKEY", dbs::FieldValue(std::string("0001V000002"))) &&
                            payments->COMMIT());
                break;
            case 'n':
                theirs = add(*station, {{"RPNR", "V000002"}, {"ARPNR", "V000002"}, {"BUCHART", "N"},
                                        {"BUKEY", "0006V000002"}});
                break;
            case 'C': ours = *settleChangedKey(*payments, 1, "0001"); break;
            case 'N': their = *settleGeneratedKey(*station, theirs, "0006"); break;
            }
        }
        EXPECT_NE(ours, their);
        EXPECT_EQ(field(1, "BUKEY"), "0001" + ours);
        EXPECT_TRUE(payments->isLocked(1));
        (void)payments->UNLOCK(1);
    }
}

}  // namespace
}  // namespace velm::tournament::fees::test
