// The amounts of a payment still free for splitting, and the split dialog's caption.
#include "tournament/fees/payment_split.h"
#include "fee_tables.h"

namespace velm::tournament::fees::test {
namespace {

using PaymentSplit = FeeTables;

// What is free is the payer's amount less the split rows that carry his key in ARPNR and "R" in
// BUCHART: 150 - 60.50 = 89.50 by cheque and 20 - 20 = 0.00 in cash. The payer's own row carries
// his key there too, but its "N" keeps it from being deducted from itself.
TEST_F(PaymentSplit, SplitRowsOfThePayerReduceWhatIsAvailable)
{
    const std::uint32_t payer = add(*payments, {{"RPNR", "V000001"},
                                                {"ARPNR", "V000001"},
                                                {"BUCHART", "N"},
                                                {"BUCHART2", "R"},
                                                {"NAME", " Muster "},
                                                {"SCHECK", "150"},
                                                {"BAR", "20"}});
    // With no split row yet, the full amounts are free. The caption drops the blanks around the
    // name and sets both amounts right-aligned to one width.
    EXPECT_EQ(splitCaption(" Muster ", splitAvailable(*payments, payer)),
              "Geldaufteilung: Muster - Verf\xFCgbar: Scheck:  150.00 - Bar :   20.00");

    add(*payments, {{"RPNR", "1111111"},
                    {"ARPNR", "V000001"},
                    {"BUCHART", "R"},
                    {"BUCHART2", "R"},
                    {"SCHECK", "60.50"}});
    add(*payments,
        {{"RPNR", "2222222"}, {"ARPNR", "V000001"}, {"BUCHART", "R"}, {"BUCHART2", "R"}, {"BAR", "20"}});
    // Another payer's split row and a row of another kind count nothing.
    add(*payments,
        {{"RPNR", "3333333"}, {"ARPNR", "V000002"}, {"BUCHART", "R"}, {"BUCHART2", "R"}, {"SCHECK", "5"}});
    // Taken by mistake, this row would lower the cheque amount to 84.50.
    add(*payments,
        {{"RPNR", "4444444"}, {"ARPNR", "V000001"}, {"BUCHART", "X"}, {"BUCHART2", "R"}, {"SCHECK", "5"}});
    // Another order is chosen beforehand to show that the calculation leaves the caller's order in
    // place.
    payments->SETORDER("NAM");
    const SplitAvailable available = splitAvailable(*payments, payer);
    EXPECT_EQ(available.cheque.toString(), "89.50");
    EXPECT_EQ(available.cash.toString(), "0.00");
    EXPECT_EQ(payments->ORDERNAME(), "NAM");
}

}  // namespace
}  // namespace velm::tournament::fees::test
