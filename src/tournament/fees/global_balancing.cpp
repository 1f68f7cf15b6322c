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

rt::Result<Balancing> bookGlobalBalancing(AccountTables& accounts, dbs::DbServer& openItems, std::string_view stamp)
{
    dbs::DbServer& bookedFees = accounts.bookedFees;
    dbs::DbServer& payments = accounts.payments;
    const std::string text = std::string(kBalancingText) + std::string(stamp);
    Balancing run;
    for (openItems.GOTOP(); !openItems.eof(); openItems.SKIP(1)) {
        if (amountOr0(openItems, "LAST").isZero() && amountOr0(openItems, "GUT").isZero())
            continue;
        const std::string key = fees::text(openItems, "RPNR");
        const std::string bookingKey = fees::text(openItems, "BUKEY");
        const std::string named = key + " " + rt::AllTrim(fees::text(openItems, "NAME")) + " (Buchung " + bookingKey + ")";
        // The row the key came from and the participant's other rows, held while his balance
        // is computed and its entry written: another station's key change or booking for him
        // waits for them, or has happened before and is in the balance.
        const std::optional<std::uint32_t> row = rowOf(payments, key, bookingKey);
        if (!row) {
            run.leftOut.push_back(named + ": inzwischen an einer anderen Station ge\xE4ndert oder gel\xF6scht");
            continue;
        }
        std::vector<std::uint32_t> rows{*row};
        for (const PaymentRow& other : paymentRows(accounts, key))
            if (other.record != *row)
                rows.push_back(other.record);
        HeldRecords held(payments);
        if (!held.take(rows)) {
            run.leftOut.push_back(named + ": wird gerade an einer anderen Station bearbeitet");
            continue;
        }
        payments.GOTO(*row);
        if (fees::text(payments, "RPNR") != key || fees::text(payments, "BUKEY") != bookingKey) {
            run.leftOut.push_back(named + ": inzwischen an einer anderen Station ge\xE4ndert oder gel\xF6scht");
            continue;
        }
        const rt::Decimal balance = GETABRECHNUNGSDATEN4(accounts, key);
        if (balance.isZero())
            continue;  // settled meanwhile: nothing left to balance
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
        // A debt is cleared by a credit of its amount, a credit by a debit.
        entry.putDecimal("GEBDM", balance.abs()).putDecimal("ANZAHL", rt::Decimal::fromInteger(1));
        put("RESDAT3", balance.sign() < 0 ? "G" : "L");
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
