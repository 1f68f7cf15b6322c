// Cash-book bookings in SCH: their booking keys, the record they write, and receipt numbers
// that stay unique when two stations reserve one at the same moment.
#include "tournament/fees/cash_book.h"
#include "data/tournament/tournament_table.h"
#include "fee_tables.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/receipt_numbers.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees::test {
namespace {

using CashBook = FeeTables;

TEST_F(CashBook, BookingKeysCountOnFromTheHighestNumber)
{
    EXPECT_EQ(*NEXTKABUKEY(*payments, kCashBookKey), "0001KBX0001");
    add(*payments, {{"RPNR", "1234567"}, {"BUKEY", "00411234567"}});
    add(*payments, {{"RPNR", "1234567"}, {"BUKEY", "00071234567"}});
    EXPECT_EQ(*NEXTKABUKEY(*payments, kCashBookKey), "0042KBX0001");
    add(*payments, {{"RPNR", "1234567"}, {"BUKEY", "99991234567"}});
    EXPECT_TRUE(NEXTKABUKEY(*payments, kCashBookKey).is(rt::ErrorKind::Invalid));
}

TEST_F(CashBook, AnExpenseIsBookedNegativeWithItsDateAndKey)
{
    CashEntry entry;
    entry.amount = *rt::Decimal::parse("12,50");
    entry.expense = true;
    entry.text = "Kassenleerung";
    entry.cashBookNumber = "0003";
    entry.date = *rt::Date::fromYmd(2026, 3, 15);
    const auto record = bookCashEntry(*payments, entry);
    ASSERT_TRUE(record.ok()) << record.error();

    payments->GOTO(*record);
    EXPECT_EQ(dbs::getDecimal(*payments, "BAR")->toString(), "-12.50");
    EXPECT_EQ(text(*payments, "AUSEIN"), "A");
    EXPECT_EQ(text(*payments, "RPNR"), "KBX0001");
    EXPECT_EQ(text(*payments, "ARPNR"), "KBX0001");
    EXPECT_EQ(text(*payments, "BUKEY"), "0001KBX0001");
    EXPECT_EQ(text(*payments, "NAME"), "Kassenleerung[KASSE]");
    EXPECT_EQ(text(*payments, "KTOCLASS"), "0010");
    EXPECT_EQ(text(*payments, "KABUNUM"), "0003");
    EXPECT_EQ(text(*payments, "DATETIME"), "2026-03-15");
    EXPECT_EQ(text(*payments, "TIMESTAMP").size(), 19u);
    EXPECT_FALSE(payments->isLocked(*record));

    // An income keeps its sign; the next booking takes the next number.
    entry.expense = false;
    const auto income = bookCashEntry(*payments, entry);
    payments->GOTO(*income);
    EXPECT_EQ(dbs::getDecimal(*payments, "BAR")->toString(), "12.50");
    EXPECT_EQ(text(*payments, "BUKEY"), "0002KBX0001");
}

TEST_F(CashBook, TooLargeAnAmountWritesNothing)
{
    CashEntry entry;
    entry.amount = rt::Decimal::fromInteger(10000000);
    EXPECT_TRUE(bookCashEntry(*payments, entry).is(rt::ErrorKind::Invalid));
    EXPECT_EQ(payments->LASTREC(), 0u);
}

TEST_F(CashBook, ReceiptNumbersOfTwoStationsEndUnique)
{
    auto accounts = open("KONTO");
    EXPECT_EQ(VORNULLENWEG("0042"), "  42");
    EXPECT_EQ(VORNULLENWEG("000"), "   ");
    // The event's start number, then one past the highest stored.
    EXPECT_EQ(rt::AllTrim(VORNULLENWEG(READLAST(*accounts, "0"))), "1");
    EXPECT_EQ(READLAST(*accounts, "40").size(), 40u);
    EXPECT_EQ(rt::AllTrim(VORNULLENWEG(READLAST(*accounts, "40"))), "40");
    const auto first = GETCHECKNO(*accounts, "1111111", "41");
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(rt::AllTrim(VORNULLENWEG(READLAST(*accounts, "0"))), "42");

    // Both stations read 42 and both append it; the later record moves on to 43.
    auto station = another(*accounts);
    const std::string number = READLAST(*station, "0");
    const std::uint32_t theirs = add(*station, {{"SCHECKNUM", number}, {"RPNR", "2222222"}});
    const std::uint32_t ours = add(*accounts, {{"SCHECKNUM", number}, {"RPNR", "3333333"}});
    ASSERT_TRUE(settleReceiptNumber(*accounts, ours, "0").ok());
    ASSERT_TRUE(settleReceiptNumber(*station, theirs, "0").ok());
    accounts->GOTO(theirs);
    EXPECT_EQ(rt::AllTrim(VORNULLENWEG(text(*accounts, "SCHECKNUM"))), "42");
    accounts->GOTO(ours);
    EXPECT_EQ(rt::AllTrim(VORNULLENWEG(text(*accounts, "SCHECKNUM"))), "43");
}

}  // namespace
}  // namespace velm::tournament::fees::test
