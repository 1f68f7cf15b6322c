// Restoring a server's position after a step: the scope a step set on another order must
// not stay behind on that order, where a later seek there would miss every other key.

#include "tournament/fees/server_steps.h"

#include "fee_tables.h"
#include "platform/dbserver/decimal_field.h"

namespace velm::tournament::fees::test {
namespace {

using KeptPositionTest = FeeTables;

TEST_F(KeptPositionTest, AStepsScopeOnAnotherOrderGoesWithIt)
{
    add(*bookedFees, {{"RPNR", "1111111"}, {"GEBDM", "1"}});
    add(*bookedFees, {{"RPNR", "1111111"}, {"GEBDM", "2"}});
    const std::uint32_t other = add(*bookedFees, {{"RPNR", "3333333"}, {"GEBDM", "3"}});
    bookedFees->SETORDER(0);
    bookedFees->GOTO(other);
    {
        KeptPosition kept(*bookedFees);
        ASSERT_TRUE(scopeTo(*bookedFees, "GBICODE", "3333333"));
    }
    EXPECT_EQ(bookedFees->ORDERNUMBER(), 0);
    EXPECT_EQ(bookedFees->RECNO(), other);

    ASSERT_TRUE(bookedFees->SETORDER("GBICODE"));
    EXPECT_TRUE(bookedFees->SEEK(dbs::FieldValue(std::string("1111111")), false, /*last*/ true));
    EXPECT_EQ(dbs::getDecimal(*bookedFees, "GEBDM")->toString(), "2.00");
}

// The caller's own scope on the order it kept is given back.
TEST_F(KeptPositionTest, TheCallersScopeOnItsOrderIsGivenBack)
{
    add(*bookedFees, {{"RPNR", "1111111"}, {"GEBDM", "1"}});
    add(*bookedFees, {{"RPNR", "2222222"}, {"GEBDM", "2"}});
    ASSERT_TRUE(scopeTo(*bookedFees, "GBICODE", "2222222"));
    {
        KeptPosition kept(*bookedFees);
        bookedFees->SETORDER(0);
        bookedFees->GOTOP();
    }
    bookedFees->GOTOP();
    EXPECT_EQ(text(*bookedFees, "RPNR"), "2222222");
}

}  // namespace
}  // namespace velm::tournament::fees::test
