// The split rows of a payer: saving new and changed rows, removing a row with its
// participant's fees, the remark, and what a record held by another station leaves as it
// was.
#include "tournament/fees/split_rows.h"

#include "fee_tables.h"
#include "platform/dbserver/decimal_field.h"
#include "tournament/fees/payment_split.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees::test {
namespace {

// Exercises saving, changing, removing and remarking the split rows of one payment, against real
// tables. SetUp stores the payer as the first payment, and each test adds rows below it through
// saveSplitRow, whose result is the record number used for reading back or changing that row. The
// tests share the one payments server, so each GOTO, including the one inside field(), decides
// which record a following getDecimal or deleted() sees. Refused calls are checked twice: for
// their error kind and for tables left unchanged.
class SplitRows : public FeeTables {
protected:
    void SetUp() override
    {
        FeeTables::SetUp();
        payer = add(*payments, {{"RPNR", "V000001"},
                                {"ARPNR", "V000001"},
                                {"BUCHART", "N"},
                                {"BUCHART2", "R"},
                                {"NAME", "Muster"},
                                {"SCHECK", "150"},
                                {"BAR", "20"}});
    }

    // Leaves the payments server on the record it read; the getDecimal calls that follow a field()
    // call depend on that.
    std::string field(std::uint32_t record, std::string_view name)
    {
        payments->GOTO(record);
        return text(*payments, name);
    }

    PaymentAnchor payerAnchor() const { return {payer, "V000001", ""}; }

    std::uint32_t payer = 0;
};

TEST_F(SplitRows, ACheckSplitOntoTwoRidersIsStoredAsRowsOfThePayer)
{
    // The trailing 0 asks for a new row; a record number there rewrites that row instead.
    auto first = saveSplitRow(
        *payments, payerAnchor(),
        {.participant = "1111111", .name = "Reiter Eins", .postcode = "12345", .cheque = "100"}, 0);
    ASSERT_TRUE(first.ok()) << first.error();
    auto second =
        saveSplitRow(*payments, payerAnchor(),
                     {.participant = "2222", .name = "Reiter Zwei", .cheque = "50,5", .cash = "12,5"}, 0);
    ASSERT_TRUE(second.ok()) << second.error();

    EXPECT_EQ(field(*first, "RPNR"), "1111111");
    EXPECT_EQ(field(*first, "ARPNR"), "V000001");
    EXPECT_EQ(field(*first, "BUCHART") + field(*first, "BUCHART2"), "RR");
    EXPECT_EQ(field(*first, "SUCHNAME"), "REITER EINS");
    EXPECT_EQ(field(*first, "PLZ"), "12345");
    // The row is the table's second record, and its key reads 0002 followed by the participant
    // 1111111.
    EXPECT_EQ(field(*first, "BUKEY"), "00021111111");
    EXPECT_EQ(field(*second, "BUKEY"), "00032222");  // a short key is stored as typed
    // Reads the second row, because the field() call just before moved the server there. The typed
    // "50,5" comes back as 50.50.
    EXPECT_EQ(dbs::getDecimal(*payments, "SCHECK")->toString(), "50.50");
    EXPECT_EQ(dbs::getDecimal(*payments, "BAR")->toString(), "12.50");
    EXPECT_EQ(field(*second, "PRUEFUNG"), "");  // written only for a rider of the event

    // More than the payment is not refused: the caption shows what is over.
    const SplitAvailable available = splitAvailable(*payments, payer);
    // The cheque of 150 less 100 and 50.50 leaves -0.50; the cash of 20 less 12.50 leaves 7.50.
    EXPECT_EQ(available.cheque.toString(), "-0.50");
    EXPECT_EQ(available.cash.toString(), "7.50");

    // A change rewrites the row in place, keeping its record.
    auto changed = saveSplitRow(
        *payments, payerAnchor(),
        {.participant = "2222", .name = "Reiter Zwei", .cheque = "", .cash = "1", .assignment = "0502"},
        *second);
    ASSERT_TRUE(changed.ok());
    EXPECT_EQ(*changed, *second);
    EXPECT_EQ(dbs::getDecimal(*payments, "SCHECK")->toString(), "0.00");
    EXPECT_EQ(field(*second, "PRUEFUNG"), "0502");
    // Payer and two rows make three records; a change that appended instead of rewriting would
    // give four.
    EXPECT_EQ(payments->LASTREC(), 3u);
}

TEST_F(SplitRows, SharesAreRefusedWithoutKeyNameOrOnThePayerItself)
{
    // Blank texts count as missing, so the participant " " and the name "  " are refused just as
    // empty ones would be.
    const std::pair<SplitShare, int> cases[] = {
        {{.participant = " ", .name = "X"}, 833},
        {{.participant = "V000001", .name = "X"}, 834},
        {{.participant = "1111111", .name = "  "}, 835},
    };
    for (const auto& [share, number] : cases) {
        const auto refusal = checkSplitShare(share, "V000001");
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->number, number);
    }
    // A share without cheque or cash passes: only key and name are judged here.
    EXPECT_FALSE(checkSplitShare({.participant = "1111111", .name = "X"}, "V000001"));
    EXPECT_EQ(payerRowRefusal(false).number, 838);
    EXPECT_EQ(payerRowRefusal(true).caption, "Hier nicht l\xF6schbar");

    auto tooLarge =
        saveSplitRow(*payments, payerAnchor(), {.participant = "1", .name = "X", .cash = "100000000"}, 0);
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_TRUE(tooLarge.is(rt::ErrorKind::Invalid));
    // The payer is still the only record, so the amount is refused before a row is appended.
    EXPECT_EQ(payments->LASTREC(), 1u);
}

TEST_F(SplitRows, RemovingARowRemovesEveryFeeOfItsParticipant)
{
    const auto row = *saveSplitRow(*payments, payerAnchor(), {.participant = "1111111", .name = "Eins"}, 0);
    // A second row for the same participant shows that only the row named by its record number
    // goes, while the fees go by participant.
    const auto twin = *saveSplitRow(*payments, payerAnchor(), {.participant = "1111111", .name = "Eins"}, 0);
    add(*bookedFees, {{"RPNR", "1111111"}, {"GEBART", "Box"}});
    add(*bookedFees,
        {{"RPNR", "1111111"}, {"GEBART", "Strom"}, {"BUKEY", "00091111111"}});  // another payer's
    const auto other = add(*bookedFees, {{"RPNR", "2222222"}, {"GEBART", "Box"}});

    ASSERT_TRUE(removeSplitRow(*payments, *bookedFees, row).ok());
    // Both fees of 1111111 are gone, even the one booked under another payer's key; only the fee
    // of 2222222 is left.
    EXPECT_EQ(visibleRecords(*bookedFees), std::vector<std::uint32_t>{other});
    payments->GOTO(row);
    EXPECT_TRUE(payments->deleted());
    payments->GOTO(twin);
    EXPECT_FALSE(payments->deleted());
    payments->GOTO(payer);
    EXPECT_FALSE(payments->deleted());
}

TEST_F(SplitRows, ARecordHeldElsewhereLeavesEverythingAsItWas)
{
    const auto row =
        *saveSplitRow(*payments, payerAnchor(), {.participant = "1111111", .name = "Eins", .cash = "5"}, 0);
    const auto fee = add(*bookedFees, {{"RPNR", "1111111"}, {"GEBART", "Box"}});

    // A second server on the same table plays the other station. One held fee must stop the whole
    // removal, or the participant would lose the row and keep the fee.
    auto otherFees = another(*bookedFees);
    ASSERT_TRUE(otherFees->RLOCK(fee));
    const rt::Status blocked = removeSplitRow(*payments, *bookedFees, row);
    EXPECT_TRUE(blocked.is(rt::ErrorKind::Locked)) << blocked.error();
    EXPECT_EQ(visibleRecords(*bookedFees), std::vector<std::uint32_t>{fee});
    payments->GOTO(row);
    EXPECT_FALSE(payments->deleted());
    // A row lock left behind by the refused removal would block other stations from this payment.
    EXPECT_FALSE(payments->isLocked(row));
    EXPECT_TRUE(otherFees->UNLOCK(fee));

    // The fee was released first, so the refusals below can come only from the held payment row.
    auto otherPayments = another(*payments);
    ASSERT_TRUE(otherPayments->RLOCK(row));
    EXPECT_TRUE(
        saveSplitRow(*payments, payerAnchor(), {.participant = "1111111", .name = "Neu", .cash = "9"}, row)
            .is(rt::ErrorKind::Locked));
    EXPECT_TRUE(writeRemark(*payments, row, {"Bemerkung", rt::CodePage::Windows1252}).is(rt::ErrorKind::Locked));
    EXPECT_TRUE(removeSplitRow(*payments, *bookedFees, row).is(rt::ErrorKind::Locked));
    EXPECT_EQ(field(row, "NAME"), "Eins");
    EXPECT_EQ(field(row, "BEMERKUNG"), "");
    EXPECT_TRUE(otherPayments->UNLOCK(row));

    // The same remark succeeds once the row is free, so the refusal above came from the lock and
    // not from the text.
    ASSERT_TRUE(writeRemark(*payments, row, {"Bemerkung", rt::CodePage::Windows1252}).ok());
    EXPECT_EQ(field(row, "BEMERKUNG"), "Bemerkung");
}

}  // namespace
}  // namespace velm::tournament::fees::test
