#include "tournament/fees/account.h"

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/competition_slots.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees {
namespace {

using rt::Decimal;

// A stored amount; a field that holds no number counts nothing.
Decimal amount(const dbs::DbServer& server, std::string_view field)
{
    auto value = dbs::getDecimal(server, field);
    return value ? *value : Decimal();
}

struct FeeTotals {
    Decimal credit;
    Decimal debit;
};

// The fees booked to the participant without an individual tax statement.
FeeTotals bookedFees(dbs::DbServer& fees, std::string_view participant)
{
    FeeTotals totals;
    KeptPosition kept(fees);
    scopeTo(fees, "GBICODE", participant);
    dbs::DataServer::ReadRun run(fees);
    for (fees.GOTOP(); !fees.eof(); fees.SKIP(1)) {
        const std::string kind4 = dbs::asText(fees.FIELDGET("RESDAT4"));
        if (!kind4.empty() && kind4[0] != ' ')
            continue;
        const std::string kind3 = dbs::asText(fees.FIELDGET("RESDAT3"));
        const char kind = kind3.empty() ? ' ' : kind3[0];
        const Decimal fee = amount(fees, "ANZAHL").times(amount(fees, "GEBDM"), 2);
        if (kind == 'G' || kind == 'E')
            totals.credit += fee;
        else if (kind == 'L' || kind == 'A')
            totals.debit += fee;
    }
    return totals;
}

// What the participant's payments were split to other participants.
Decimal splitToOthers(dbs::DbServer& payments, std::string_view participant)
{
    Decimal total;
    KeptPosition kept(payments);
    scopeTo(payments, "BSRT", "R" + std::string(participant));
    dbs::DataServer::ReadRun run(payments);
    for (payments.GOTOP(); !payments.eof(); payments.SKIP(1))
        if (text(payments, "RPNR") != rt::RTrim(participant))
            total += paidOf(payments);
    return total;
}

}  // namespace

Decimal paidOf(const dbs::DbServer& payments)
{
    return amount(payments, "SCHECK") + amount(payments, "BAR");
}

Decimal levyPerStart(dbs::DbServer& catalogue)
{
    KeptPosition kept(catalogue);
    catalogue.clearScope();
    if (!catalogue.SETORDER("Schl") || !catalogue.SEEK(dbs::FieldValue(std::string("LK00"))) ||
        !catalogue.FOUND())
        return Decimal::fromUnits(0, 2);
    return amount(catalogue, "GEBDM");
}

Decimal competitionCharges(AccountTables& tables, std::string_view assignment, const Decimal& levy)
{
    Decimal debit;
    dbs::DbServer& competitions = tables.competitions;
    KeptPosition kept(competitions);
    competitions.clearScope();
    competitions.SETORDER("NUMMER");
    for (const CompetitionSlot& slot : readSlots(assignment)) {
        const Decimal starts = Decimal::fromInteger(slot.starts);
        if (!competitions.SEEK(dbs::FieldValue(tables.eventKey + slot.competition)) ||
            !competitions.FOUND()) {
            debit += levy.times(starts, 2);
            continue;
        }
        if (rt::AllTrim(dbs::asText(competitions.FIELDGET("NENNGSTART"))).empty())
            debit += Decimal::leadingNumber(dbs::asText(competitions.FIELDGET("NENNGELD"))).times(starts, 2);
        if (Decimal::leadingNumber(dbs::asText(competitions.FIELDGET("LK"))).isZero())
            debit += levy.times(starts, 2);
    }
    return debit;
}

Decimal balanceOfRows(AccountTables& tables, std::string_view participant,
                      const std::vector<PaymentRow>& rows, const Decimal& levy)
{
    if (rows.empty())
        return Decimal::fromUnits(0, 2);
    const FeeTotals fees = bookedFees(tables.bookedFees, participant);
    Decimal credit = Decimal::fromUnits(0, 2) + fees.credit;
    Decimal debit = Decimal::fromUnits(0, 2) + fees.debit + splitToOthers(tables.payments, participant);
    for (const PaymentRow& row : rows) {
        credit += row.paid;
        debit += competitionCharges(tables, row.assignment, levy);
    }
    return credit - debit;
}

Decimal GETABRECHNUNGSDATEN4(AccountTables& tables, std::string_view participant)
{
    std::vector<PaymentRow> rows;
    {
        dbs::DbServer& payments = tables.payments;
        KeptPosition kept(payments);
        scopeTo(payments, "RT", participant);
        dbs::DataServer::ReadRun run(payments);
        for (payments.GOTOP(); !payments.eof(); payments.SKIP(1))
            rows.push_back({paidOf(payments), dbs::asText(payments.FIELDGET("PRUEFUNG"))});
    }
    return balanceOfRows(tables, participant, rows, levyPerStart(tables.catalogue));
}

}  // namespace velm::tournament::fees
