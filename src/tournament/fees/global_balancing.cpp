#include "tournament/fees/global_balancing.h"

#include "data/text_helpers.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/record_write.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees {
namespace {

rt::Decimal amountOr0(const dbs::DbServer& table, std::string_view field)
{
    auto value = dbs::getDecimal(table, field);
    return value ? *value : rt::Decimal();
}

}  // namespace

rt::Result<int> bookGlobalBalancing(dbs::DbServer& bookedFees, dbs::DbServer& openItems,
                                    std::string_view stamp)
{
    const std::string text = std::string(kBalancingText) + std::string(stamp);
    int written = 0;
    for (openItems.GOTOP(); !openItems.eof(); openItems.SKIP(1)) {
        const rt::Decimal debt = amountOr0(openItems, "LAST");
        const rt::Decimal credit = amountOr0(openItems, "GUT");
        if (debt.isZero() && credit.isZero())
            continue;
        if (!bookedFees.APPEND())
            return rt::fail(bookedFees.statusKind(), bookedFees.STATUS());
        dbs::RecordWrite row(bookedFees);
        const auto put = [&](std::string_view field, std::string value) {
            row.put(field, dbs::FieldValue(std::move(value)));
        };
        put("RPNR", fees::text(openItems, "RPNR"));
        put("GEBART", text);
        put("GEBSUCH", data::MAKESUCHNAME(text));
        put("GEBIDENT", "--");
        row.putDecimal("GEBDM", debt.isZero() ? credit : debt.abs()).putDecimal("ANZAHL", rt::Decimal::fromInteger(1));
        put("RESDAT3", debt.isZero() ? "L" : "G");
        put("RESDAT4", "  000.00");
        put("BUKEY", fees::text(openItems, "BUKEY"));
        const rt::Status amount = row.commit();
        (void)bookedFees.UNLOCK();  // committed (and checked) above, or the refusal is the answer
        if (!amount)
            return amount.failure();
        ++written;
    }
    return written;
}

}  // namespace velm::tournament::fees
