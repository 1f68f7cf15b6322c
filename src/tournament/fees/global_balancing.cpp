#include "tournament/fees/global_balancing.h"

#include "data/text_helpers.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/server_steps.h"

#include <optional>

namespace velm::tournament::fees {
namespace {

rt::Decimal amountOr0(const dbs::DbServer& table, std::string_view field)
{
    auto value = dbs::getDecimal(table, field);
    return value ? *value : rt::Decimal();
}

// The payments row that carries the participant key and the booking key, if one still does.
std::optional<std::uint32_t> rowOf(dbs::DbServer& payments, const std::string& key, const std::string& bookingKey)
{
    KeptPosition kept(payments);
    scopeTo(payments, "BRPNR", bookingKey);
    dbs::DataServer::ReadRun run(payments);
    for (payments.GOTOP(); !payments.eof(); payments.SKIP(1))
        if (fees::text(payments, "BUKEY") == bookingKey && fees::text(payments, "RPNR") == key)
            return payments.RECNO();
    return std::nullopt;
}

}  // namespace

rt::Result<Balancing> bookGlobalBalancing(dbs::DbServer& bookedFees, dbs::DbServer& payments,
                                          dbs::DbServer& openItems, std::string_view stamp)
{
    const std::string text = std::string(kBalancingText) + std::string(stamp);
    Balancing run;
    for (openItems.GOTOP(); !openItems.eof(); openItems.SKIP(1)) {
        const rt::Decimal debt = amountOr0(openItems, "LAST");
        const rt::Decimal credit = amountOr0(openItems, "GUT");
        if (debt.isZero() && credit.isZero())
            continue;
        const std::string key = fees::text(openItems, "RPNR");
        const std::string bookingKey = fees::text(openItems, "BUKEY");
        const std::string named = key + " " + rt::AllTrim(fees::text(openItems, "NAME")) + " (Buchung " + bookingKey + ")";
        // The row the key came from, held while the entry is written: another station's
        // change of the key waits for it, or has changed it before.
        const std::optional<std::uint32_t> row = rowOf(payments, key, bookingKey);
        if (!row) {
            run.leftOut.push_back(named + ": inzwischen an einer anderen Station ge\xE4ndert oder gel\xF6scht");
            continue;
        }
        HeldRecords held(payments);
        if (!held.take({*row})) {
            run.leftOut.push_back(named + ": wird gerade an einer anderen Station bearbeitet");
            continue;
        }
        payments.GOTO(*row);
        if (fees::text(payments, "RPNR") != key || fees::text(payments, "BUKEY") != bookingKey) {
            run.leftOut.push_back(named + ": inzwischen an einer anderen Station ge\xE4ndert oder gel\xF6scht");
            continue;
        }
        if (!bookedFees.APPEND())
            return rt::fail(bookedFees.statusKind(), bookedFees.STATUS());
        dbs::RecordWrite entry(bookedFees);
        const auto put = [&](std::string_view field, std::string value) {
            entry.put(field, dbs::FieldValue(std::move(value)));
        };
        put("RPNR", key);
        put("GEBART", text);
        put("GEBSUCH", data::MAKESUCHNAME(text));
        put("GEBIDENT", "--");
        entry.putDecimal("GEBDM", debt.isZero() ? credit : debt.abs()).putDecimal("ANZAHL", rt::Decimal::fromInteger(1));
        put("RESDAT3", debt.isZero() ? "L" : "G");
        put("RESDAT4", "  000.00");
        put("BUKEY", bookingKey);
        const std::uint32_t record = bookedFees.RECNO();
        const rt::Status amount = entry.commit();
        (void)bookedFees.UNLOCK(record);  // committed (and checked) above, or the refusal is the answer
        if (!amount)
            return amount.failure();
        ++run.written;
    }
    return run;
}

std::string leftOutText(const Balancing& run)
{
    std::string text = "Der globale Kontoausgleich hat " + std::to_string(run.written) +
                       " Konten ausgeglichen. Nicht ausgeglichen wurden:";
    for (const std::string& line : run.leftOut)
        text += "\r\n" + line;
    return text + "\r\nStarten Sie den globalen Kontoausgleich erneut, sobald diese Zahlungen an den anderen "
                  "Stationen gespeichert sind: er gleicht sie dann unter ihrem jetzigen Schl\xFCssel aus.";
}

}  // namespace velm::tournament::fees
