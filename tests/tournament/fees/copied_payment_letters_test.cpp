// A payment whose name another program stored in the code-page-850 payments table with a
// letter Windows-1252 lacks (the dotless i of "Yıldız", byte 0xD5) is copied into the scratch
// tables of the receipt, the account overview, the statement and the open items with the
// letters the payments table holds.
#include "fee_tables.h"
#include "platform/runtime/codepage.h"
#include "platform/dbserver/record_write.h"
#include "support/another_programs_letters.h"
#include "support/marked_table.h"
#include "tournament/fees/account_overview.h"
#include "tournament/fees/account_statement.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/overview_lists.h"
#include "tournament/fees/payment_lists.h"
#include "tournament/fees/scratch_payments.h"
#include "tournament/fees/server_steps.h"
#include "tournament/fees/settlements.h"

#include <functional>
#include <utility>

namespace velm::tournament::fees::test {
namespace copied_payment_letters {

// Puts a payment whose letters Windows-1252 cannot express into the payments table, runs the fee
// routines over it and searches the files they leave behind. addHeldPayment prepares the table on
// disk, a test calls one routine, and holdsTheStoredLetters compares bytes in the finished file
// without a server in between that could convert them. The member payments is replaced by a new
// server when its file is changed from outside, so a reference to the earlier server must not be
// kept across that step.
class CopiedPaymentLetters : public FeeTables {
protected:
    // A payment of "Yıldız" in "Yıldız-Dorf", stored as another program stores it.
    std::uint32_t addHeldPayment()
    {
        // The text goes in as a marker first and is swapped for the foreign bytes in the closed
        // file, because Windows-1252 text has no dotless i to write.
        const std::string marker(velm::test::kYildizMarker);
        // NAME and ORT both carry the marker, so a copy has two fields to get right. The payment
        // has a cheque amount and a cash amount, and the last test expects it in both lists.
        const std::uint32_t record = add(*payments, {{"RPNR", "1111111"},
                                                     {"ARPNR", "1111111"},
                                                     {"NAME", marker + ",Ali"},
                                                     {"ORT", marker + "-Dorf"},
                                                     {"BUCHART", "N"},
                                                     {"BUCHART2", "R"},
                                                     {"SCHECK", "10"},
                                                     {"BAR", "5"}});
        payments.reset();
        // The server is closed before the file is rewritten and opened after it, so that later
        // reads see the new bytes.
        velm::test::storeYildizAsAnotherProgram(
            *data::tournament::pathIn(*data::tournament::findTable("SCHECK"), dataFolder(), kEvent));
        payments = open("SCHECK");
        return record;
    }

    static bool holdsTheStoredLetters(const std::filesystem::path& table)
    {
        // Both texts must be found: the letters followed by ",Ali" from NAME and followed by
        // "-Dorf" from ORT. A copy that keeps the name but changes the town fails.
        const std::string bytes = velm::test::tableFileBytes(table);
        const std::string held(velm::test::kYildizOem850);
        return bytes.find(held + ",Ali") != std::string::npos && bytes.find(held + "-Dorf") != std::string::npos;
    }
};

TEST_F(CopiedPaymentLetters, TheReceiptsCopyOfThePaymentHoldsTheStoredLetters)
{
    const std::uint32_t record = addHeldPayment();

    std::filesystem::create_directories(scratchFolder());
    // The status is asserted before the file is searched, so a copy that was refused shows its own
    // error and not just missing letters.
    const rt::Status copied = COPYSCHECKRECNO(*payments, record, scratchFolder());
    ASSERT_TRUE(copied.ok()) << copied.error();
    EXPECT_TRUE(holdsTheStoredLetters(scratchFolder() / std::string(kScratchPaymentsFile)));
}

// A cash-book booking whose text holds a letter Windows-1252 lacks, in a payments table of each
// DOS page: the receipt's copy of it loses the cash-book mark and keeps the letters.
TEST_F(CopiedPaymentLetters, TheCashReceiptKeepsTheBookingTextsLettersWithoutItsMark)
{
    struct Case {
        const char* name;
        unsigned char mark;
        std::string stored;  // the payments table's bytes of the booking text
    };
    const Case cases[] = {
        {"850, Yıldız", 0x02, std::string(velm::test::kYildizOem850)},
        {"437, π", 0x01, "Pi \xE3"},
        {"852, Łódź", 0x64, "\x9D\xA2\x64\xAB"},
    };
    // The path is taken while the server is still open; the loop closes it before the file is
    // removed.
    const std::filesystem::path file = payments->filePath();
    std::filesystem::create_directories(scratchFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        payments.reset();
        // The index goes together with the table, so no case starts with the booking or the index
        // entries of the case before.
        std::filesystem::remove(file);
        std::filesystem::remove(dbs::indexPathFor(file));
        payments = open("SCHECK");
        // The marker has one '#' for each stored byte, so the swap does not move the bytes behind
        // it. "Pi \xE3" has four bytes and gives "####".
        const std::string marker(c.stored.size(), '#');
        CashEntry entry;
        entry.amount = rt::Decimal::fromInteger(5);
        entry.text = marker;
        const auto record = bookCashEntry(*payments, entry);
        ASSERT_TRUE(record.ok()) << record.error();
        payments.reset();
        // The booking is made while the text is plain ASCII. Then the closed file gets the
        // code-page mark of the case and the bytes another program would have written.
        velm::test::storeMarked(file, c.mark, {{marker, c.stored}});
        payments = open("SCHECK");

        const rt::Status copied = COPYSCHECKRECNO(*payments, *record, scratchFolder());
        ASSERT_TRUE(copied.ok()) << copied.error();
        // The scratch folder is shared by the cases, so the receipt read here must be the one just
        // made; its mark and text are compared with this case's values. A text of four bytes must
        // be followed by 31 blanks.
        const std::string receipt = velm::test::tableFileBytes(scratchFolder() / std::string(kScratchPaymentsFile));
        // NAME (35 characters) holds the booking text's bytes without the mark.
        EXPECT_NE(receipt.find(c.stored + std::string(35 - c.stored.size(), ' ')), std::string::npos);
        EXPECT_EQ(static_cast<unsigned char>(receipt[29]), c.mark);
    }
}

// A receipt that cannot be made after its booking says that the booking stands.
TEST_F(CopiedPaymentLetters, AReceiptRefusedAfterItsBookingNamesTheBookingAsStored)
{
    CashEntry entry;
    entry.participantKey = "KBX0001";
    entry.amount = rt::Decimal::fromInteger(5);
    entry.text = "Parken";
    const auto record = bookCashEntry(*payments, entry);
    ASSERT_TRUE(record.ok()) << record.error();
    // The refusal is built from an error made up here, so no write has to fail. The answer keeps
    // the kind IO and the reason, and adds the booking's key: number 0001 followed by the
    // participant key KBX0001.
    const rt::Error answer =
        receiptFailedAfterBooking(*payments, *record, rt::fail(rt::ErrorKind::IO, "SCHECK.DBF: kein Platz"));
    EXPECT_EQ(answer.kind, rt::ErrorKind::IO);
    EXPECT_NE(answer.message.find("Die Buchung 0001KBX0001 ist gespeichert"), std::string::npos) << answer.message;
    EXPECT_NE(answer.message.find("kein Platz"), std::string::npos);
}

// A payment put back as it was before a refused change keeps another program's letters.
TEST_F(CopiedPaymentLetters, APaymentPutBackKeepsTheStoredLetters)
{
    const std::uint32_t record = addHeldPayment();
    payments->GOTO(record);
    // The snapshot is taken from the record the server stands on, so GOTO has to come first, and
    // it must be taken before NAME is overwritten.
    const StoredRecord before(*payments);
    ASSERT_TRUE(payments->RLOCK(record));
    // Writing "Anders" removes the foreign letters from NAME, so the search at the end can succeed
    // only if putBack restored them. The lock is held from before this change until after the
    // restore.
    ASSERT_TRUE(dbs::RecordWrite(*payments).put("NAME", dbs::FieldValue(std::string("Anders"))).commit().ok());
    const rt::Status back = before.putBack(*payments);
    ASSERT_TRUE(back.ok()) << back.error();
    ASSERT_TRUE(payments->UNLOCK());
    payments.reset();
    EXPECT_TRUE(holdsTheStoredLetters(*data::tournament::pathIn(*data::tournament::findTable("SCHECK"), dataFolder(), kEvent)));
}

TEST_F(CopiedPaymentLetters, TheAccountOverviewHoldsThePayersStoredLetters)
{
    addHeldPayment();
    std::filesystem::create_directories(scratchFolder());
    ASSERT_TRUE(MAKEDB2(scratchFolder()).ok());
    const std::filesystem::path overview = scratchFolder() / std::string(kScratchAccountFile);
    {
        // The inner block ends the life of this server before the file is read as raw bytes, so
        // the check sees the table after it has been closed.
        dbs::DbServer accounts(dbs::OpenSpec{overview, false, false});
        AccountTables tables = accountTables();
        const auto run = GETABRECHNUNGSDATEN3(tables, accounts);
        ASSERT_TRUE(run.ok()) << run.error();
        EXPECT_EQ(*run, RunStatus::Completed);
    }
    EXPECT_TRUE(holdsTheStoredLetters(overview));
}

TEST_F(CopiedPaymentLetters, TheStatementAndTheOpenItemsHoldThePayersStoredLetters)
{
    addHeldPayment();
    std::filesystem::create_directories(scratchFolder());
    ASSERT_TRUE(MAKEDB2(scratchFolder()).ok());
    const std::filesystem::path openItemsFile = scratchFolder() / std::string(kScratchAccountFile);
    const std::filesystem::path statementFile = scratchFolder() / std::string(kStatementFile);
    {
        dbs::DbServer openItems(dbs::OpenSpec{openItemsFile, false, false});
        // The routine fills the open items itself and calls back with a participant key for the
        // statement. The callback's result is returned to the routine, so a failed statement can
        // reach the status checked below.
        const auto run = GETABRECHNUNGSDATEN2(*payments, openItems, statementFile, {}, [&](std::string_view participant) {
            AccountTables tables = accountTables();
            return writeParticipantStatement(statementFile, tables, participant);
        });
        ASSERT_TRUE(run.ok()) << run.error();
        EXPECT_EQ(*run, RunStatus::Completed);
        // The single payer gives a single open item. This is a fatal check because the letter
        // search would say little about a table with the wrong rows.
        ASSERT_EQ(openItems.LASTREC(), 1u);
    }
    EXPECT_TRUE(holdsTheStoredLetters(statementFile));
    EXPECT_TRUE(holdsTheStoredLetters(openItemsFile));
}

TEST_F(CopiedPaymentLetters, TheCashAndChequeListsHoldThePayersStoredLetters)
{
    addHeldPayment();
    std::filesystem::create_directories(scratchFolder());
    const std::filesystem::path list = scratchFolder() / std::string(kScratchAccountFile);
    // Both list routines are wrapped to the same signature, so one loop can check them although
    // they take different arguments.
    const std::pair<const char*, std::function<rt::Result<int>(dbs::DbServer&)>> lists[] = {
        {"cash", [&](dbs::DbServer& accounts) { return LISTEBAR(*payments, accounts); }},
        {"cheques", [&](dbs::DbServer& accounts) { return writePaymentsList(*payments, accounts, PaymentsList::Cheques); }},
    };
    for (const auto& [name, write] : lists) {
        SCOPED_TRACE(name);
        // The account table is made anew for each list. Otherwise letters left by the cash list
        // could satisfy the check of the cheque list.
        ASSERT_TRUE(MAKEDB2(scratchFolder()).ok());
        {
            dbs::DbServer accounts(dbs::OpenSpec{list, false, false});
            const auto rows = write(accounts);
            ASSERT_TRUE(rows.ok()) << rows.error();
            EXPECT_EQ(*rows, 1);
        }
        EXPECT_TRUE(holdsTheStoredLetters(list));
    }
}

}  // namespace copied_payment_letters
}  // namespace velm::tournament::fees::test
