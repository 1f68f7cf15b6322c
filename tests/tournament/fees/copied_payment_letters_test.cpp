// A payment whose name another program stored in the code-page-850 payments table with a
// letter Windows-1252 lacks (the dotless i of "Yıldız", byte 0xD5) is copied into the scratch
// tables of the receipt and the lists with the letters the payments table holds.
#include "fee_tables.h"
#include "platform/runtime/codepage.h"
#include "support/another_programs_letters.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/scratch_payments.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees::test {
namespace copied_payment_letters {

class CopiedPaymentLetters : public FeeTables {};

TEST_F(CopiedPaymentLetters, TheReceiptsCopyOfThePaymentHoldsTheStoredLetters)
{
    const std::uint32_t record =
        add(*payments, {{"RPNR", "V000001"}, {"ARPNR", "V000001"}, {"NAME", std::string(velm::test::kYildizMarker)}});
    payments.reset();
    const std::filesystem::path paymentsFile =
        *data::tournament::pathIn(*data::tournament::findTable("SCHECK"), dataFolder(), kEvent);
    velm::test::storeYildizAsAnotherProgram(paymentsFile);
    payments = open("SCHECK");

    std::filesystem::create_directories(scratchFolder());
    const rt::Status copied = COPYSCHECKRECNO(*payments, record, scratchFolder());
    ASSERT_TRUE(copied.ok()) << copied.error();
    const std::filesystem::path receipt = scratchFolder() / std::string(kScratchPaymentsFile);
    EXPECT_NE(velm::test::tableFileBytes(receipt).find(velm::test::kYildizIn850), std::string::npos);
}

}  // namespace copied_payment_letters
}  // namespace velm::tournament::fees::test
