// The payer operations' rules: the pre-capture data set, the refusals of change, split,
// competitions and delete, the delete all-or-nothing under locks, the participant count.
#include "tournament/fees/payer_operations.h"
#include "fee_tables.h"
#include "tournament/fees/pre_capture.h"

namespace velm::tournament::fees::test {
namespace {

// Checks which events count as a pre-capture data set, which kinds of payer record an operation
// refuses and by what message number, and how deleting a payer and counting names work on tables.
// The first two tests compare plain values. The others share a fixture with the two payers V000001
// and V000002, where a second server on the same table plays the other station.
TEST(PreCaptureDataSet, IsAnEventWhoseNineCharactersHaveTheValueZero)
{
    struct Case {
        std::string_view event;
        bool preCapture;
    };
    // S000000000 is expected to be no pre-capture set although its digits are zero, while
    // S0000000AB is one because of the letters among them.
    for (const Case& c :
         {Case{"S000000001", false}, Case{"S100000000", false}, Case{"S000000000", false},
          Case{"SA00000001", true}, Case{"S0000000AB", true}, Case{"", true}, Case{"SX12345678", true}})
        EXPECT_EQ(isPreCaptureDataSet(c.event), c.preCapture) << c.event;
}

TEST(PayerRefusals, NameTheRecordKindsEachOperationRefuses)
{
    const PayerRecord payer{"N", "1234567", "1234567", "0001V000001"};
    const PayerRecord split{"R", "1111111", "1234567", ""};
    const PayerRecord cashBook{"N", "KBX0001", "", "0001KBX0001"};
    const PayerRecord kwet{"N", "2222222", "2222222", "I0012222222"};
    // Turns "no refusal" into 0, so an expected 0 means the operation may go ahead.
    const auto number = [](const std::optional<Refusal>& refusal) { return refusal ? refusal->number : 0; };

    EXPECT_EQ(number(changeRefusal(payer)), 0);
    EXPECT_EQ(number(changeRefusal(split)), 847);
    EXPECT_EQ(number(changeRefusal(cashBook)), 848);
    EXPECT_EQ(number(competitionsRefusal(cashBook)), 848);
    EXPECT_EQ(number(competitionsRefusal(split)), 0);
    EXPECT_EQ(number(splitRefusal(payer)), 0);
    EXPECT_EQ(number(splitRefusal(split)), 865);
    EXPECT_EQ(number(splitRefusal(cashBook)), 0);
    EXPECT_EQ(number(deleteRefusal(payer, false)), 842);
    EXPECT_EQ(deleteRefusal(payer, false)->caption, "Nur in Vorerfassung m\xF6glich !");
    EXPECT_EQ(number(deleteRefusal(split, true)), 843);
    EXPECT_EQ(number(deleteRefusal(kwet, true)), 844);
    EXPECT_EQ(number(deleteRefusal(payer, true)), 0);
}

class PayerDelete : public FeeTables {
protected:
    void SetUp() override
    {
        FeeTables::SetUp();
        // Becomes record 1, which later tests address by that literal number, so it has to stay
        // the first payment added.
        add(*payments, {{"RPNR", "V000001"}, {"ARPNR", "V000001"}, {"BUCHART", "N"}, {"BUCHART2", "R"}});
        split =
            add(*payments, {{"RPNR", "1111111"}, {"ARPNR", "V000001"}, {"BUCHART", "R"}, {"BUCHART2", "R"}});
        other =
            add(*payments, {{"RPNR", "V000002"}, {"ARPNR", "V000002"}, {"BUCHART", "N"}, {"BUCHART2", "R"}});
        add(*bookedFees, {{"RPNR", "V000001"}, {"BUKEY", "0001V000001"}, {"GEBDM", "10"}});
        // The second of the payer's two fees: holding it elsewhere shows that the free first one
        // is not deleted on its own.
        fee = add(*bookedFees, {{"RPNR", "V000001"}, {"BUKEY", "0001V000001"}, {"GEBDM", "20"}});
        add(*bookedFees, {{"RPNR", "V000002"}, {"BUKEY", "0002V000002"}, {"GEBDM", "5"}});
    }

    // A deleted record is marked but still counted by LASTREC, so the mark decides here. The loop
    // moves the table's record position; callers must GOTO again before reading a row.
    static int liveRecords(dbs::DbServer& table)
    {
        int count = 0;
        for (std::uint32_t record = 1; record <= table.LASTREC(); ++record) {
            table.GOTO(record);
            count += table.deleted() ? 0 : 1;
        }
        return count;
    }

    std::uint32_t split = 0;
    std::uint32_t other = 0;
    std::uint32_t fee = 0;
};

TEST_F(PayerDelete, RemovesThePayersPaymentsSplitsAndFeesOnly)
{
    // V000001 owns two of the three payments and two of the three fees, so one of each remains,
    // both belonging to V000002.
    ASSERT_EQ(*deletePayer(*payments, *bookedFees, "V000001"), 0);
    EXPECT_EQ(liveRecords(*payments), 1);
    EXPECT_EQ(liveRecords(*bookedFees), 1);
    payments->GOTO(other);
    EXPECT_FALSE(payments->deleted());
    // No lock is left behind: another station can take every record.
    auto station = another(*payments);
    EXPECT_TRUE(station->RLOCK(other));
}

TEST_F(PayerDelete, DeletesNothingWhileARecordIsHeldElsewhere)
{
    for (const bool lockFee : {false, true}) {
        auto station = lockFee ? another(*bookedFees) : another(*payments);
        ASSERT_TRUE(station->RLOCK(lockFee ? fee : split));
        // A record held elsewhere gives the value 1, not a failed result. The second pass reuses
        // the same rows, so it relies on the first having deleted nothing.
        EXPECT_EQ(*deletePayer(*payments, *bookedFees, "V000001"), 1) << lockFee;
        EXPECT_EQ(liveRecords(*payments), 3);
        EXPECT_EQ(liveRecords(*bookedFees), 3);
        // Every lock the attempt took is released again.
        EXPECT_TRUE(station->UNLOCK());
        auto check = another(*payments);
        EXPECT_TRUE(check->RLOCK(1));
        EXPECT_TRUE(check->RLOCK(split));
    }
}

using ParticipantCount = PayerDelete;

TEST_F(ParticipantCount, CountsTheNamesInARangeAndSelection)
{
    payments->GOTO(1);
    EXPECT_TRUE(payments->RLOCK());
    EXPECT_TRUE(payments->FIELDPUT("NAME", dbs::FieldValue(std::string("M\xFCller"))));
    EXPECT_TRUE(payments->COMMIT());
    EXPECT_TRUE(payments->UNLOCK());
    payments->GOTO(split);
    EXPECT_TRUE(payments->RLOCK());
    EXPECT_TRUE(payments->FIELDPUT("NAME", dbs::FieldValue(std::string("Mayer"))));
    EXPECT_TRUE(payments->COMMIT());
    EXPECT_TRUE(payments->UNLOCK());
    payments->GOTO(other);
    EXPECT_TRUE(payments->RLOCK());
    EXPECT_TRUE(payments->FIELDPUT("NAME", dbs::FieldValue(std::string("Zander"))));
    EXPECT_TRUE(payments->COMMIT());
    EXPECT_TRUE(payments->UNLOCK());

    EXPECT_EQ(countParticipants(*payments, "", "", {}), 3);
    EXPECT_EQ(countParticipants(*payments, "M", "", {}), 3);
    // The upper bound takes in names that begin with it, so Mayer and Müller both lie within M to
    // M.
    EXPECT_EQ(countParticipants(*payments, "M", "M", {}), 2);
    // Müller compares as MUELLER, regardless of case, and so falls within MUE to MUE; Mayer does
    // not.
    EXPECT_EQ(countParticipants(*payments, "MUE", "MUE", {}), 1);
    EXPECT_EQ(countParticipants(*payments, "N", "ZZ", {}), 1);
    // An empty list, as above, selects no particular records; this one limits the count to Mayer
    // and Zander.
    EXPECT_EQ(countParticipants(*payments, "", "", {split, other}), 2);
}

}  // namespace
}  // namespace velm::tournament::fees::test
