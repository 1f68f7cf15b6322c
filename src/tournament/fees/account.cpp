/*
 * Works out what a participant has paid against what they owe. One walk over booked fees, split
 * rows, payment rows and the competitions of each payment hands its items to a sink; one sink sums
 * them, the other keeps a line per item, so the balance and the account sheet follow the same
 * rule. The table servers are shared, so each reading step keeps the position before it sets its
 * own order or scope. A caller that already holds the payment rows and the levy can pass them in
 * and spare those reads.
 */
#include "tournament/fees/account.h"

#include "data/tournament/competition_key.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/sourced_text.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/competition_slots.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees {
namespace {

constexpr std::string_view kPaymentLineText = "Zahlungseingang";
constexpr std::string_view kSplitLineText = "Aufteilung an ";
constexpr std::string_view kEntryFeeLineText = "Nenngeld Prfg. ";
constexpr std::string_view kLevyLineText = "LK-Abgabe Prfg. ";

using rt::Decimal;

// A stored amount; a field that holds no number counts nothing.
Decimal amount(const dbs::DbServer& server, std::string_view field)
{
    auto value = dbs::getDecimal(server, field);
    return value ? *value : Decimal();
}

// The walk of the account rule hands each item to a sink: its credit, its debit, a
// function that names it (called only by sinks that show lines), its count and key.
// The balance sums; the account sheet keeps lines.
struct BalanceSink {
    Decimal credit = Decimal::fromUnits(0, 2);
    Decimal debit = Decimal::fromUnits(0, 2);

    template <class Name>
    void add(const Decimal& in, const Decimal& out, const Name&, int = 1, std::string_view = {})
    {
        credit += in;
        debit += out;
    }
};

struct LineSink {
    std::vector<AccountLine> lines;

    template <class Name>
    void add(const Decimal& in, const Decimal& out, const Name& name, int count = 1,
             std::string_view key = {})
    {
        // The name has to be taken now, while the server still stands on the item's row; after the
        // next SKIP it would come from another record.
        dbs::SourcedText named = name();
        lines.push_back({std::move(named.text), count, in, out, std::string(key), named.from});
    }
};

const Decimal kNothing = Decimal::fromUnits(0, 2);

// The fees booked to the participant without an individual tax statement.
template <class Sink>
void bookedFees(dbs::DbServer& fees, std::string_view participant, Sink& sink)
{
    // Must come before scopeTo, so that what is restored on leaving is the caller's state and not
    // the scope set here.
    KeptPosition kept(fees);
    scopeTo(fees, "GBICODE", storedKey(participant));
    dbs::DataServer::ReadRun run(fees);
    for (fees.GOTOP(); !fees.eof(); fees.SKIP(1)) {
        const std::string kind4 = dbs::asText(fees.FIELDGET("RESDAT4"));
        if (!kind4.empty() && kind4[0] != ' ')
            continue;
        const std::string kind3 = dbs::asText(fees.FIELDGET("RESDAT3"));
        const char kind = kind3.empty() ? ' ' : kind3[0];
        const bool credit = kind == 'G' || kind == 'E';
        // An empty RESDAT3 was read as a blank and drops out here like any other unlisted code, so
        // neither sum sees it.
        if (!credit && kind != 'L' && kind != 'A')
            continue;
        const Decimal count = amount(fees, "ANZAHL");
        // ANZAHL 3 at GEBDM 12.50 gives 37.50, a credit for G or E and a debit for L or A. The
        // count handed on with it is ANZAHL brought to whole units, while the amount uses ANZAHL
        // as stored.
        const Decimal fee = count.times(amount(fees, "GEBDM"), 2);
        sink.add(
            credit ? fee : kNothing, credit ? kNothing : fee, [&] { return dbs::sourcedText(fees, "GEBART"); },
            static_cast<int>(count.rescaled(0).units()), text(fees, "BUKEY"));
    }
}

// What the participant's payments were split to other participants.
template <class Sink>
void splitToOthers(dbs::DbServer& payments, std::string_view participant, Sink& sink)
{
    KeptPosition kept(payments);
    scopeTo(payments, "BSRT", "R" + storedKey(participant));
    dbs::DataServer::ReadRun run(payments);
    // A row whose RPNR is the participant is money that stayed with them and no debit. Trailing
    // blanks are cut from the given number so that padding alone does not make it look like
    // someone else's.
    for (payments.GOTOP(); !payments.eof(); payments.SKIP(1))
        if (text(payments, "RPNR") != rt::RTrim(participant))
            sink.add(
                kNothing, paidOf(payments),
                [&] {
                    return dbs::SourcedText{std::string(kSplitLineText) + text(payments, "NAME"),
                                            dbs::sourceOf(payments)};
                },
                1,
                text(payments, "BUKEY"));
}

template <class Sink>
void chargeCompetitions(AccountTables& tables, std::string_view assignment, const Decimal& levy, Sink& sink)
{
    dbs::DbServer& competitions = tables.competitions;
    KeptPosition kept(competitions);
    // A scope left by the caller could hide a competition from the seek, which would then be
    // charged as one the event lacks.
    competitions.clearScope();
    competitions.SETORDER("NUMMER");
    for (const CompetitionSlot& slot : readSlots(assignment)) {
        const Decimal starts = Decimal::fromInteger(slot.starts);
        const auto levyLine = [&] { return dbs::SourcedText{std::string(kLevyLineText) + slot.competition}; };
        // The slot holds two digits ("05"); the competition may stand as another program
        // stored it ("5 ").
        if (!data::tournament::seekNumberForms(competitions, tables.eventKey, slot.competition)) {
            sink.add(kNothing, levy.times(starts, 2), levyLine, slot.starts);
            continue;
        }
        if (rt::AllTrim(dbs::asText(competitions.FIELDGET("NENNGSTART"))).empty())
            sink.add(
                kNothing,
                Decimal::leadingNumber(dbs::asText(competitions.FIELDGET("NENNGELD"))).times(starts, 2),
                [&] {
                    return dbs::SourcedText{std::string(kEntryFeeLineText) + slot.competition + " " +
                                                rt::AllTrim(dbs::asText(competitions.FIELDGET("PRFBEZ"))),
                                            dbs::sourceOf(competitions)};
                },
                slot.starts);
        if (Decimal::leadingNumber(dbs::asText(competitions.FIELDGET("LK"))).isZero())
            sink.add(kNothing, levy.times(starts, 2), levyLine, slot.starts);
    }
}

// Booked fees and splits belong to the participant as a whole, so they are taken once before the
// loop; inside it they would count again for each payment. The order of the calls is also the
// order of the lines on the account sheet.
template <class Sink>
void walkAccount(AccountTables& tables, std::string_view participant, const std::vector<PaymentRow>& rows,
                 const Decimal& levy, Sink& sink)
{
    if (rows.empty())
        return;
    bookedFees(tables.bookedFees, participant, sink);
    splitToOthers(tables.payments, participant, sink);
    for (const PaymentRow& row : rows) {
        sink.add(
            row.paid, kNothing, [] { return dbs::SourcedText{std::string(kPaymentLineText)}; }, 1, row.key);
        chargeCompetitions(tables, row.assignment, levy, sink);
    }
}

}  // namespace

// Copies the rows out of the server, so that walkAccount can set another scope on the same
// payments server for the splits and still go through these rows afterwards.
std::vector<PaymentRow> paymentRows(AccountTables& tables, std::string_view participant)
{
    std::vector<PaymentRow> rows;
    dbs::DbServer& payments = tables.payments;
    KeptPosition kept(payments);
    scopeTo(payments, "RT", storedKey(participant));
    dbs::DataServer::ReadRun run(payments);
    for (payments.GOTOP(); !payments.eof(); payments.SKIP(1))
        rows.push_back({paidOf(payments), dbs::asText(payments.FIELDGET("PRUEFUNG")), text(payments, "BUKEY"),
                        payments.RECNO()});
    return rows;
}

Decimal paidOf(const dbs::DbServer& payments)
{
    // SCHECK 50.00 and BAR 20.00 give 70.00; a field without a number adds 0 and leaves the other
    // to count.
    return amount(payments, "SCHECK") + amount(payments, "BAR");
}

Decimal levyPerStart(dbs::DbServer& catalogue)
{
    KeptPosition kept(catalogue);
    catalogue.clearScope();
    // A missing order and a missing "LK00" both end in a levy of 0, so entry fees are still
    // charged and no error is reported.
    if (!catalogue.SETORDER("Schl") || !catalogue.SEEK(dbs::FieldValue(std::string("LK00"))) ||
        !catalogue.FOUND())
        return Decimal::fromUnits(0, 2);
    return amount(catalogue, "GEBDM");
}

Decimal competitionCharges(AccountTables& tables, std::string_view assignment, const Decimal& levy)
{
    BalanceSink sink;
    chargeCompetitions(tables, assignment, levy, sink);
    // The credit can be ignored because chargeCompetitions passes kNothing as credit for every
    // item.
    return sink.debit;
}

Decimal balanceOfRows(AccountTables& tables, std::string_view participant,
                      const std::vector<PaymentRow>& rows, const Decimal& levy)
{
    BalanceSink sink;
    walkAccount(tables, participant, rows, levy, sink);
    return sink.credit - sink.debit;
}

Decimal GETABRECHNUNGSDATEN4(AccountTables& tables, std::string_view participant)
{
    return balanceOfRows(tables, participant, paymentRows(tables, participant),
                         levyPerStart(tables.catalogue));
}

std::vector<AccountLine> accountLines(AccountTables& tables, std::string_view participant)
{
    LineSink sink;
    // Items are not filtered by amount: with a levy of 0.00 the sheet still gets its levy lines,
    // each showing 0.00.
    walkAccount(tables, participant, paymentRows(tables, participant), levyPerStart(tables.catalogue), sink);
    return sink.lines;
}

}  // namespace velm::tournament::fees
