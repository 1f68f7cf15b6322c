/*
 * Works out what a payer's payment still has free by reading its amounts and subtracting its split
 * rows, then formats that result as the dialog caption.
 */
#include "tournament/fees/payment_split.h"

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/amount_text.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees {
namespace {

rt::Decimal splitAmount(const dbs::DbServer& payments, std::string_view field)
{
    auto value = dbs::getDecimal(payments, field);
    // An amount that cannot be read counts as 0.00, so it changes neither balance.
    return value ? *value : rt::Decimal::fromUnits(0, 2);
}

}  // namespace

SplitAvailable splitAvailable(dbs::DbServer& payments, std::uint32_t payerRecord)
{
    KeptPosition kept(payments);
    payments.GOTO(payerRecord);
    // Read before the scope and the loop move the server off the payer's record.
    SplitAvailable available{splitAmount(payments, "SCHECK"), splitAmount(payments, "BAR")};
    scopeTo(payments, "BSRT", "R" + dbs::asText(payments.FIELDGET("ARPNR")));
    dbs::DataServer::ReadRun run(payments);
    for (payments.GOTOP(); !payments.eof(); payments.SKIP(1)) {
        if (dbs::asText(payments.FIELDGET("BUCHART")) != "R")
            continue;
        // A cheque of 100.00 with splits of 30.00 and 20.00 leaves 50.00; nothing stops the result
        // going below zero.
        available.cheque -= splitAmount(payments, "SCHECK");
        available.cash -= splitAmount(payments, "BAR");
    }
    return available;
}

std::string splitCaption(std::string_view payerName, const SplitAvailable& available)
{
    return std::string(kSplitCaptionStart) + rt::AllTrim(payerName) + std::string(kSplitCaptionCheque) +
           amountText(available.cheque) + std::string(kSplitCaptionCash) + amountText(available.cash);
}

}  // namespace velm::tournament::fees
