// Generated payer keys and the move of a payer's bookings to a changed key, all or nothing.
#include "tournament/fees/payer_keys.h"
#include "fee_tables.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees::test {
namespace {

using PayerKeys = FeeTables;

TEST_F(PayerKeys, GeneratedKeysCountOnFromTheHighestVKey)
{
    EXPECT_EQ(*nextPayerKey(*payments), "V000001");
    add(*payments, {{"RPNR", "1234567"}, {"NAME", "Reiter"}});
    EXPECT_EQ(*nextPayerKey(*payments), "V000001");
    add(*payments, {{"RPNR", "V000123"}});
    add(*payments, {{"RPNR", "V000007"}});
    EXPECT_EQ(*nextPayerKey(*payments), "V000124");
    // Typed keys beginning with "V" but of no generated form sort behind the generated
    // ones and count neither.
    add(*payments, {{"RPNR", "VEREIN1"}});
    add(*payments, {{"RPNR", "V12A456"}});
    EXPECT_EQ(*nextPayerKey(*payments), "V000124");
    EXPECT_TRUE(payerKeyExists(*payments, "V000007"));
    EXPECT_FALSE(payerKeyExists(*payments, "V000008"));
    add(*payments, {{"RPNR", "V999999"}});
    EXPECT_TRUE(nextPayerKey(*payments).is(rt::ErrorKind::Invalid));
}

class PayerKeyChange : public FeeTables {
protected:
    void SetUp() override
    {
        FeeTables::SetUp();
        // The payer's own payment and fees, a split row to a rider, and the rider's own fee.
        add(*payments, {{"RPNR", "V000001"},
                        {"ARPNR", "V000001"},
                        {"BUCHART", "N"},
                        {"BUCHART2", "R"},
                        {"BUKEY", "0001V000001"}});
        splitRow =
            add(*payments, {{"RPNR", "1111111"}, {"ARPNR", "V000001"}, {"BUCHART", "R"}, {"BUCHART2", "R"}});
        payerFee = add(*bookedFees, {{"RPNR", "V000001"}, {"BUKEY", "0001V000001"}, {"GEBDM", "10"}});
        add(*bookedFees, {{"RPNR", "V000001"}, {"BUKEY", "0001V000001"}, {"GEBDM", "20"}});
        riderFee = add(*bookedFees, {{"RPNR", "1111111"}, {"BUKEY", "0002V000001"}, {"GEBDM", "5"}});
    }

    std::string field(dbs::DbServer& table, std::uint32_t record, std::string_view name)
    {
        table.GOTO(record);
        return text(table, name);
    }

    std::uint32_t splitRow = 0;
    std::uint32_t payerFee = 0;
    std::uint32_t riderFee = 0;
};

TEST_F(PayerKeyChange, MovesThePayersFeesAndSplitRowsToTheNewKey)
{
    ASSERT_TRUE(changePayerKey(*bookedFees, *payments, "0001", "V000001", "2222222").ok());
    EXPECT_EQ(field(*bookedFees, payerFee, "RPNR"), "2222222");
    EXPECT_EQ(field(*bookedFees, payerFee, "BUKEY"), "00012222222");
    EXPECT_EQ(field(*bookedFees, payerFee + 1, "BUKEY"), "00012222222");
    EXPECT_EQ(field(*payments, splitRow, "ARPNR"), "2222222");
    // The participants' own bookings stay where they are.
    EXPECT_EQ(field(*bookedFees, riderFee, "RPNR"), "1111111");
    EXPECT_EQ(field(*payments, splitRow, "RPNR"), "1111111");
    EXPECT_FALSE(bookedFees->isLocked(payerFee));
}

TEST_F(PayerKeyChange, ARowLockedElsewhereMovesNothing)
{
    for (const bool feeLocked : {true, false}) {
        SCOPED_TRACE(feeLocked ? "fee locked" : "split row locked");
        auto station = another(feeLocked ? *bookedFees : *payments);
        ASSERT_TRUE(station->RLOCK(feeLocked ? payerFee + 1 : splitRow));
        const rt::Status moved = changePayerKey(*bookedFees, *payments, "0001", "V000001", "2222222");
        EXPECT_TRUE(moved.is(rt::ErrorKind::Locked));
        station.reset();
        EXPECT_EQ(field(*bookedFees, payerFee, "RPNR"), "V000001");
        EXPECT_EQ(field(*bookedFees, payerFee + 1, "BUKEY"), "0001V000001");
        EXPECT_EQ(field(*payments, splitRow, "ARPNR"), "V000001");
        EXPECT_FALSE(bookedFees->isLocked(payerFee));
    }
}

// A payer with two payments: the split rows the user keeps under the old key are held too
// while one payment's key changes, so that a key change of the other payment at another
// station waits; and a row stays only while the other payment still carries the old key.
TEST_F(PayerKeyChange, ARowThatStaysIsHeldAndStaysOnlyUnderAKeyAPaymentCarries)
{
    const std::uint32_t second = add(*payments, {{"RPNR", "V000001"},
                                                 {"ARPNR", "V000001"},
                                                 {"BUCHART", "N"},
                                                 {"BUCHART2", "R"},
                                                 {"BUKEY", "0003V000001"}});
    const std::vector<std::uint32_t> staying;  // "Nein" for the split row
    {
        PayerKeyMove first(*bookedFees, *payments);
        ASSERT_TRUE(first.take("0001", "V000001", &staying, 1).ok());
        EXPECT_TRUE(first.movedUnasked().empty());
        auto otherPayments = another(*payments);
        auto otherFees = another(*bookedFees);
        PayerKeyMove other(*otherFees, *otherPayments);
        EXPECT_TRUE(other.take("0003", "V000001", &staying, second).is(rt::ErrorKind::Locked))
            << "the other payment's change waits for the rows this one holds";
    }

    // The other payment took another key meanwhile: the row cannot stay under V000001.
    auto station = another(*payments);
    ASSERT_TRUE(station->GOTO(second) && station->RLOCK(second));
    ASSERT_TRUE(station->FIELDPUT("RPNR", dbs::FieldValue(std::string("3333333"))) && station->COMMIT() &&
                station->UNLOCK(second));
    PayerKeyMove first(*bookedFees, *payments);
    ASSERT_TRUE(first.take("0001", "V000001", &staying, 1).ok());
    ASSERT_EQ(first.movedUnasked().size(), 1u);
    EXPECT_EQ(first.movedUnasked().front().record, splitRow);
    EXPECT_EQ(first.movedUnasked().front().text, "1111111 , Teilscheck 0.00, Ant.Bar 0.00");
    ASSERT_TRUE(first.moveTo("2222222").ok());
    EXPECT_EQ(field(*payments, splitRow, "ARPNR"), "2222222");
}

}  // namespace
}  // namespace velm::tournament::fees::test
