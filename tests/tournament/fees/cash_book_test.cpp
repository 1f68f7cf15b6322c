// Cash-book bookings in SCH: their booking keys, the record they write, and receipt numbers
// that stay unique when two stations reserve one at the same moment.
#include "tournament/fees/cash_book.h"
#include "data/tournament/tournament_table.h"
#include "fee_tables.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/runtime/os_faults.h"
#include "platform/runtime/strings.h"
#include "support/fault_plan.h"
#include "support/first_file_op.h"
#include "tournament/fees/account_overview.h"
#include "tournament/fees/booking_numbers.h"
#include "tournament/fees/cash_book_choices.h"
#include "tournament/fees/cash_journal.h"
#include "tournament/fees/receipt_numbers.h"
#include "tournament/fees/scratch_payments.h"
#include "tournament/fees/server_steps.h"

#include <filesystem>
#include <functional>
#include <optional>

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

TEST_F(CashBook, ARidersKeyBooksTheRidersAddressAndAnUnknownKeyNothing)
{
    auto riders = open("RT");
    add(*riders, {{"RPNR", "1234567"},
                  {"NAME", "M\xFCller"},
                  {"STRA", "Hauptstr. 1"},
                  {"PLZ", "12345"},
                  {"ORT", "Musterort"}});
    CashEntry entry;
    entry.amount = *rt::Decimal::parse("5");
    entry.text = "Programmheft";
    entry.participantKey = "1234567";
    const auto record = KABUDIREKTBUCHUNG(*payments, *riders, entry);
    ASSERT_TRUE(record.ok()) << record.error();
    payments->GOTO(*record);
    EXPECT_EQ(text(*payments, "NAME"), "M\xFCller");
    EXPECT_EQ(text(*payments, "SUCHNAME"), "MUELLER");
    EXPECT_EQ(text(*payments, "ORT"), "Musterort");
    EXPECT_EQ(text(*payments, "BEMERKUNG"), "Programmheft");
    EXPECT_EQ(text(*payments, "BUKEY"), "00011234567");

    // No message-less non-booking: a key the riders lack is refused and writes nothing.
    entry.participantKey = "7654321";
    EXPECT_TRUE(KABUDIREKTBUCHUNG(*payments, *riders, entry).is(rt::ErrorKind::NotFound));
    EXPECT_EQ(payments->LASTREC(), 1u);

    // A cash-book key needs no rider; a long text fills NAME to its width.
    entry.participantKey = std::string(kCashBookKey);
    entry.text = "Bareinzahlung von weiterer Kasse";
    const auto cash = KABUDIREKTBUCHUNG(*payments, *riders, entry);
    ASSERT_TRUE(cash.ok()) << cash.error();
    payments->GOTO(*cash);
    EXPECT_EQ(text(*payments, "NAME"), "Bareinzahlung von weiterer Kasse[KA");
    EXPECT_EQ(text(*payments, "SUCHNAME"), "BAREINZAHLUNG VON WEITERER KASSE[KASSE]");
    EXPECT_EQ(text(*payments, "BEMERKUNG"), "");
}

// A cash booking for a rider against another station that deletes him or holds his row:
// while his row is held by the booking no station deletes him, and a rider held elsewhere
// (his key may change there) or deleted before books nothing. Read back through a server of
// its own.
TEST_F(CashBook, ARidersBookingHoldsHisRowUntilItIsWritten)
{
    struct Case {
        const char* name;
        // What another station does just before the booking appends its row; false when it
        // could not.
        std::function<bool(dbs::DbServer& riders)> meanwhile;
        bool deletedBefore;            // the station deletes him before the booking looks
        std::optional<rt::ErrorKind> refused;  // none: booked
    };
    const auto deleteRider = [](dbs::DbServer& riders) {
        return riders.GOTO(1) && riders.RLOCK(1) && riders.DELETE() && riders.COMMIT() && riders.UNLOCK(1);
    };
    const Case cases[] = {
        {"his deletion tried while the booking writes", deleteRider, false, std::nullopt},
        {"deleted before", [](dbs::DbServer&) { return true; }, true, rt::ErrorKind::NotFound},
        {"held by another station", [](dbs::DbServer&) { return true; }, false, rt::ErrorKind::Locked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        std::filesystem::remove_all(dataFolder());
        SetUp();
        auto riders = open("RT");
        add(*riders, {{"RPNR", "1234567"}, {"NAME", "M\xFCller"}});
        auto otherRiders = another(*riders);
        if (c.deletedBefore) {
            ASSERT_TRUE(deleteRider(*otherRiders));
        }
        if (c.refused == rt::ErrorKind::Locked) {
            ASSERT_TRUE(otherRiders->RLOCK(1));
        }
        CashEntry entry;
        entry.amount = *rt::Decimal::parse("5");
        entry.text = "Programmheft";
        entry.participantKey = "1234567";
        std::optional<bool> otherDid;
        velm::test::OnFirstOp hook(rt::FileOp::Write, "SCH.DBF", [&] { otherDid = c.meanwhile(*otherRiders); });
        const auto booked = [&] {
            rt::ScopedFaultInjector faults(hook);
            return KABUDIREKTBUCHUNG(*payments, *riders, entry);
        }();
        auto readBack = another(*payments);
        auto ridersNow = another(*riders);
        ridersNow->GOTO(1);
        if (c.refused) {
            EXPECT_TRUE(booked.is(*c.refused)) << booked.error();
            EXPECT_NE(booked.error().find("Der Teilnehmer 1234567"), std::string::npos) << booked.error();
            EXPECT_NE(booked.error().find("nichts gebucht"), std::string::npos) << booked.error();
            EXPECT_EQ(readBack->LASTREC(), 0u);
            continue;
        }
        ASSERT_TRUE(booked.ok()) << booked.error();
        readBack->GOTO(*booked);
        EXPECT_EQ(text(*readBack, "RPNR"), "1234567");
        EXPECT_EQ(text(*readBack, "NAME"), "M\xFCller");
        ASSERT_TRUE(otherDid.has_value());
        EXPECT_FALSE(*otherDid) << "the rider was deleted while his booking was written";
        EXPECT_FALSE(ridersNow->deleted());
        EXPECT_FALSE(riders->isLocked(1)) << "the rider's lock goes with the booking";
    }
}

TEST_F(CashBook, ChoicesListTheCashBookFeeTypesWithTheFixedKinds)
{
    add(*catalogue, {{"GEBSCHL", "PH00"},
                     {"GEBART", "Programm"},
                     {"GEBSUCH", "PROGRAMM"},
                     {"RESDAT3", "L"},
                     {"KABU", "T"}});
    add(*catalogue,
        {{"GEBSCHL", "HT00"}, {"GEBART", "Hotel"}, {"GEBSUCH", "HOTEL"}, {"RESDAT3", "G"}, {"KABU", "T"}});
    add(*catalogue,
        {{"GEBSCHL", "WW00"}, {"GEBART", "Wohnwagen"}, {"GEBSUCH", "WOHNWAGEN"}, {"RESDAT3", "L"}});
    catalogue->SETORDER(1);  // GEBSUCH, as the server opens

    const std::vector<CashBookChoice> fees{{"HT00-Hotel", CashKind::Expense, catalogue->textPage()},
                                           {"PH00-Programm", CashKind::Income, catalogue->textPage()}};
    EXPECT_EQ(cashBookFeeChoices(*catalogue), fees);

    const auto window = windowCashBookChoices(*catalogue);
    ASSERT_EQ(window.size(), 12u);
    EXPECT_EQ(window[2], (CashBookChoice{"Barauszahlung", CashKind::Expense}));
    EXPECT_EQ(window[5], (CashBookChoice{"Entnahme", CashKind::Income}));
    EXPECT_EQ(window[6], (CashBookChoice{"Kassenleerung", CashKind::Expense}));
    EXPECT_EQ(window[11], (CashBookChoice{"Sonstiges", CashKind::Income}));

    std::vector<int> numbers;
    const auto dialog = dialogCashBookChoices(*catalogue, [&](std::string_view text, int number) {
        numbers.push_back(number);
        return std::string(text);
    });
    ASSERT_EQ(dialog.size(), 7u);
    EXPECT_EQ(dialog[0], (CashBookChoice{"Barauszahlung", CashKind::Expense}));
    EXPECT_EQ(dialog[1], (CashBookChoice{"Bareinzahlung", CashKind::Income}));
    EXPECT_EQ(dialog[5], fees[0]);
    EXPECT_EQ(numbers, (std::vector<int>{1239, 1240, 1241, 1242, 1243}));
}

TEST_F(CashBook, TheReceiptTableHoldsACopyOfTheBooking)
{
    add(*payments, {{"RPNR", "1234567"}, {"NAME", "Andere"}});
    CashEntry entry;
    entry.amount = *rt::Decimal::parse("7,25");
    entry.text = "Parkgeb\xFChr";
    const auto record = bookCashEntry(*payments, entry);
    ASSERT_TRUE(record.ok());
    ASSERT_TRUE(COPYSCHECKRECNO(*payments, *record, scratchFolder()).ok());
    // Made anew each time: a second receipt replaces the first.
    ASSERT_TRUE(COPYSCHECKRECNO(*payments, *record, scratchFolder()).ok());

    dbs::DbServer receipt(dbs::OpenSpec{scratchFolder() / "SCHECK.DBF", false, false});
    ASSERT_TRUE(receipt.isOpen()) << receipt.STATUS();
    ASSERT_EQ(receipt.LASTREC(), 1u);
    receipt.GOTOP();
    // The booking text as the cash journal prints it, without the cash-book mark.
    EXPECT_EQ(text(receipt, "NAME"), "Parkgeb\xFChr");
    EXPECT_EQ(dbs::getDecimal(receipt, "BAR")->toString(), "7.25");
    EXPECT_EQ(text(receipt, "BUKEY"), "0001KBX0001");
    EXPECT_TRUE(COPYSCHECKRECNO(*payments, 99, scratchFolder()).is(rt::ErrorKind::NotFound));
}

TEST_F(CashBook, TheJournalListsEachCashBookWithItsRunningBalance)
{
    const auto book = [&](const char* number, const char* amount, bool expense, const char* text, int day) {
        CashEntry entry;
        entry.amount = *rt::Decimal::parse(amount);
        entry.expense = expense;
        entry.text = text;
        entry.cashBookNumber = number;
        entry.date = *rt::Date::fromYmd(2026, 5, day);
        ASSERT_TRUE(bookCashEntry(*payments, entry).ok());
    };
    book("0002", "50", false, "Anfangsbestand", 1);
    book("0001", "100", false, "Anfangsbestand", 2);
    add(*payments, {{"RPNR", "1234567"}, {"NAME", "Zahler"}, {"BAR", "80"}, {"BUKEY", "00031234567"}});
    book("0001", "12,50", true, "Kassenleerung", 3);
    book("0002", "20", false, "Bareinzahlung von weiterer Kasse", 4);

    ASSERT_TRUE(MAKEDB2(scratchFolder()).ok());
    dbs::DbServer journal(dbs::OpenSpec{scratchFolder() / "TKONTO.DBF", false, false});
    ASSERT_EQ(*writeCashJournal(*payments, journal), 4);

    struct Line {
        const char* cashBook;
        const char* text;
        const char* date;
        const char* gut;
        const char* last;
        const char* balance;
    };
    // clang-format off
    const Line expected[] = {
        {"0001", "Anfangsbestand", "02.05.2026", "100.00", "0.00", "100.000"},
        {"0001", "Kassenleerung", "03.05.2026", "0.00", "12.50", "87.500"},
        {"0002", "Anfangsbestand", "01.05.2026", "50.00", "0.00", "50.000"},
        {"0002", "Bareinzahlung von weiterer Kasse", "04.05.2026", "20.00", "0.00", "70.000"},
    };
    // clang-format on
    journal.GOTOP();
    for (const Line& line : expected) {
        EXPECT_EQ(text(journal, "CData1"), line.cashBook);
        EXPECT_EQ(text(journal, "BUCHART"), line.text);
        EXPECT_EQ(text(journal, "CData2"), line.date);
        EXPECT_EQ(dbs::getDecimal(journal, "GUT")->toString(), line.gut) << line.text;
        EXPECT_EQ(dbs::getDecimal(journal, "LAST")->toString(), line.last) << line.text;
        EXPECT_EQ(dbs::getDecimal(journal, "NData1")->toString(), line.balance) << line.text;
        journal.SKIP(1);
    }
}

// The cash journal and the payments' scratch copy stop at any write of theirs that fails,
// the record's commit included, and say so: no journal or copy is reported as made.
TEST_F(CashBook, AFailedWriteOfTheJournalOrTheCopyIsReported)
{
    CashEntry entry;
    entry.amount = *rt::Decimal::parse("10");
    entry.cashBookNumber = "0001";
    entry.date = *rt::Date::fromYmd(2026, 5, 1);
    for (int booking = 0; booking < 3; ++booking)
        ASSERT_TRUE(bookCashEntry(*payments, entry).ok());

    const auto asStatus = [](const auto& result) { return result ? rt::Status() : rt::Status(result.failure()); };
    const auto journal = [&](rt::FaultInjector& faults) {
        EXPECT_TRUE(MAKEDB2(scratchFolder()).ok());
        dbs::DbServer accounts(dbs::OpenSpec{scratchFolder() / "TKONTO.DBF", false, false});
        EXPECT_TRUE(accounts.isOpen()) << accounts.STATUS();
        rt::ScopedFaultInjector installed(faults);
        return asStatus(writeCashJournal(*payments, accounts));
    };
    const auto copy = [&](rt::FaultInjector& faults) {
        rt::ScopedFaultInjector installed(faults);
        return asStatus(copyPayments(*payments, scratchFolder() / std::string(kScratchPaymentsFile)));
    };
    for (const auto& run : {std::function<rt::Status(rt::FaultInjector&)>(journal),
                            std::function<rt::Status(rt::FaultInjector&)>(copy)}) {
        velm::test::FaultPlan clean;
        ASSERT_TRUE(run(clean).ok());
        ASSERT_GT(clean.changes(), 3);
        for (int change = 1; change <= clean.changes(); ++change) {
            velm::test::FaultPlan plan;
            plan.failChangeNumber(change);
            const rt::Status result = run(plan);
            SCOPED_TRACE(plan.failedOn());
            ASSERT_TRUE(plan.failed());
            EXPECT_FALSE(result.ok());
            EXPECT_NE(result.error().find("injected fault"), std::string::npos) << result.error();
        }
    }
}

// Makes the first write to the payments table fail; the writes after it go through.
class FailFirstPaymentWrite : public rt::FaultInjector {
public:
    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
    {
        if (failed || op != rt::FileOp::Write || !path.filename().string().ends_with("SCH.DBF"))
            return std::nullopt;
        failed = true;
        return rt::Error{"injected fault", rt::ErrorKind::IO};
    }
    bool failed = false;
};

// Two stations booked the same number: the later booking moves on to the next one, and
// when its rewrite is refused it is not kept, so that no two bookings hold one key.
TEST_F(CashBook, ABookingWhoseDuplicateKeyCannotBeRewrittenIsNotKept)
{
    const auto bookings = [&](const char* key) {
        scopeTo(*payments, "BRPNR", key);
        auto records = visibleRecords(*payments);
        payments->clearScope();
        return records;
    };
    auto station = another(*payments);
    const std::uint32_t theirs = add(*station, {{"RPNR", "KBX0001"}, {"BUKEY", "0001KBX0001"}});
    const std::uint32_t ours = add(*payments, {{"RPNR", "KBX0001"}, {"BUKEY", "0001KBX0001"}});
    {
        FailFirstPaymentWrite refusing;
        rt::ScopedFaultInjector faults(refusing);
        const rt::Status settled = settleBookingKey(*payments, ours, kCashBookKey);
        ASSERT_TRUE(refusing.failed);
        EXPECT_FALSE(settled.ok());
        EXPECT_NE(settled.error().find("injected fault"), std::string::npos) << settled.error();
    }
    EXPECT_EQ(bookings("0001KBX0001"), std::vector<std::uint32_t>{theirs});
    EXPECT_TRUE(bookings("0002KBX0001").empty());
    payments->GOTO(ours);
    EXPECT_TRUE(payments->deleted());
    EXPECT_FALSE(payments->isLocked(ours));

    // Without a refusal the later booking takes the next number.
    const std::uint32_t next = add(*payments, {{"RPNR", "KBX0001"}, {"BUKEY", "0001KBX0001"}});
    ASSERT_TRUE(settleBookingKey(*payments, next, kCashBookKey).ok());
    EXPECT_EQ(bookings("0001KBX0001"), std::vector<std::uint32_t>{theirs});
    EXPECT_EQ(bookings("0002KBX0001"), std::vector<std::uint32_t>{next});
}

// An event with online bookings: their keys ("I...") sort behind every numbered key and are
// no number of the sequence. A day of cash-book entries, and entries under a rider's key,
// each get the next free number, on one station and when two stations draw the same one.
TEST_F(CashBook, OnlineBookingKeysDoNotStopTheNumbering)
{
    auto riders = open("RT");
    add(*riders, {{"RPNR", "1234567"}, {"NAME", "M\xFCller"}});
    add(*payments, {{"RPNR", "1234567"}, {"BUKEY", "I0000001234"}, {"DTAUS", "N"}});
    EXPECT_EQ(*NEXTKABUKEY(*payments, kCashBookKey), "0001KBX0001");

    const auto book = [&](const char* key) {
        CashEntry entry;
        entry.amount = *rt::Decimal::parse("10");
        entry.text = "Sonstiges";
        entry.participantKey = key;
        const auto record = KABUDIREKTBUCHUNG(*payments, *riders, entry);
        EXPECT_TRUE(record.ok()) << record.error();
        payments->GOTO(record.ok() ? *record : 0);
        return text(*payments, "BUKEY");
    };
    EXPECT_EQ(book("KBX0001"), "0001KBX0001");
    EXPECT_EQ(book("KBX0001"), "0002KBX0001");
    EXPECT_EQ(book("1234567"), "00031234567");
    EXPECT_EQ(book("1234567"), "00041234567");
    EXPECT_EQ(book("KBX0001"), "0005KBX0001");

    // Two stations drew 0006 at the same moment: the later booking takes 0007.
    auto station = another(*payments);
    const std::uint32_t theirs = add(*station, {{"RPNR", "KBX0001"}, {"BUKEY", "0006KBX0001"}});
    const std::uint32_t ours = add(*payments, {{"RPNR", "KBX0001"}, {"BUKEY", "0006KBX0001"}});
    ASSERT_TRUE(settleBookingKey(*payments, ours, kCashBookKey).ok());
    payments->GOTO(theirs);
    EXPECT_EQ(text(*payments, "BUKEY"), "0006KBX0001");
    payments->GOTO(ours);
    EXPECT_EQ(text(*payments, "BUKEY"), "0007KBX0001");
    EXPECT_FALSE(payments->deleted());
    EXPECT_EQ(book("KBX0001"), "0008KBX0001");

    // Keys of no number at all (empty, or not four digits first) count neither.
    add(*payments, {{"RPNR", "1234567"}, {"BUKEY", ""}});
    add(*payments, {{"RPNR", "1234567"}, {"BUKEY", "12AB1234567"}});
    EXPECT_EQ(*NEXTKABUKEY(*payments, kCashBookKey), "0009KBX0001");
}

TEST_F(CashBook, TooLargeAnAmountWritesNothing)
{
    CashEntry entry;
    entry.amount = rt::Decimal::fromInteger(10000000);
    EXPECT_TRUE(bookCashEntry(*payments, entry).is(rt::ErrorKind::Invalid));
    EXPECT_EQ(payments->LASTREC(), 0u);
}

// A booking text typed into the dialog's box, which reads by the page of a fee catalogue another
// program keeps in code page 852 (its L with stroke byte 0x9D), that the code-page-850 payments
// table would hold as another letter: refused as the typed text it is, with the way on of typing
// it anew, and nothing booked.
TEST_F(CashBook, ATypedTextThePaymentsTableWouldChangeIsRefusedAsTyped)
{
    const rt::TextPage marked852(rt::CodePage::Oem850, 852);
    ASSERT_FALSE(payments->textPage() == marked852);
    CashEntry entry;
    entry.amount = *rt::Decimal::parse("5");
    entry.text = rt::convert("\x9Dodz", rt::CodePage::Oem850, rt::CodePage::Windows1252);
    entry.textPage = marked852;
    entry.cashBookNumber = "0001";
    const auto booked = bookCashEntry(*payments, entry);
    ASSERT_TRUE(booked.is(rt::ErrorKind::Invalid)) << (booked ? "gebucht" : booked.error());
    EXPECT_NE(booked.error().find("Das eingegebene Zeichen"), std::string::npos) << booked.error();
    EXPECT_NE(booked.error().find("neu ein und speichern"), std::string::npos) << booked.error();
    payments->GOTOP();
    EXPECT_TRUE(payments->eof());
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
