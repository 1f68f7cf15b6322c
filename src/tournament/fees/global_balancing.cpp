#include "tournament/fees/global_balancing.h"

#include "data/text_helpers.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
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
        const auto put = [&](std::string_view field, std::string value) {
            bookedFees.FIELDPUT(field, dbs::FieldValue(std::move(value)));
        };
        put("RPNR", fees::text(openItems, "RPNR"));
        put("GEBART", text);
        put("GEBSUCH", data::MAKESUCHNAME(text));
        put("GEBIDENT", "--");
        auto amount = dbs::putDecimal(bookedFees, "GEBDM", debt.isZero() ? credit : debt.abs());
        if (amount)
            amount = dbs::putDecimal(bookedFees, "ANZAHL", rt::Decimal::fromInteger(1));
        put("RESDAT3", debt.isZero() ? "L" : "G");
        put("RESDAT4", "  000.00");
        put("BUKEY", fees::text(openItems, "BUKEY"));
        bookedFees.COMMIT();
        bookedFees.UNLOCK();
        if (!amount)
            return amount.failure();
        ++written;
    }
    return written;
}

}  // namespace velm::tournament::fees
