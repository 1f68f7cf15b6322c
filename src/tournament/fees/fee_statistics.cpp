/*
 * Fills the accounts table TKONTO with the money of an event, from which the statistics are shown.
 * VASTATISTIK runs three steps in order and stops at the first failure: the booked fees, the levy
 * per start, and the entry fees, start fees, transfers and prizes of the starters. The last step
 * either lists each open item of a start and adds sums, or writes sums alone. The steps move about
 * in the same shared tables, so they set scope and order themselves under a KeptPosition, and
 * their rows go through append.
 */
#include "tournament/fees/fee_statistics.h"

#include "data/tournament/competition_key.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/print_mark.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/account.h"
#include "tournament/fees/server_steps.h"

#include <array>
#include <optional>
#include <vector>

namespace velm::tournament::fees {
namespace {

using rt::Decimal;

constexpr char kMarkedWithdrawn = '-';
constexpr char kStartedMark = 18;  // SBEREIT of a start that counts for an LK class 1

// One TKONTO row of the statistics. Its texts read from a table (a fee's text, a payer's or
// a starter's name and address, a club) go in as copies from there.
struct StatisticsRow {
    std::string group;
    std::array<dbs::SourcedText, 6> text;  // CData1..CData6
    dbs::SourcedText name, postcode, place, street;
    Decimal count;                         // NData1
    Decimal total;                         // NData2
    // Left empty, the column is not written at all, which differs from writing a zero.
    std::optional<Decimal> credit, debit;  // GUT, LAST
};

std::string caption(const CaptionText& hook, std::string_view defaultText, int number)
{
    // An empty hook is allowed and gives the default text; otherwise the hook picks the text, with
    // the number to go by.
    return hook ? hook(defaultText, number) : std::string(defaultText);
}

std::string storedText(const dbs::DbServer& server, std::string_view field)
{
    return dbs::asText(server.FIELDGET(field));
}

// A text field read as a number, as VAL reads it.
Decimal number(const dbs::DbServer& server, std::string_view field)
{
    return Decimal::leadingNumber(storedText(server, field));
}

Decimal stored(const dbs::DbServer& server, std::string_view field)
{
    // A field without a value counts as zero, so sums and comparisons need no special case.
    auto value = dbs::getDecimal(server, field);
    return value ? *value : Decimal();
}

char charAt(std::string_view text, std::size_t at)
{
    // A field shorter than the position asked for reads as blank there, so an empty mark field and
    // one filled with blanks are treated alike.
    return at < text.size() ? text[at] : ' ';
}

// TKONTO shows the letters of the payers' table, else of the first of the others marked with
// a page the program does not convert (852); each step takes that mark before its rows.
rt::Status takeStatisticsMark(const StatisticsTables& tables, dbs::DbServer& accounts)
{
    return dbs::takePrintMark(accounts, {&tables.payments, &tables.starters, &tables.riders, &tables.bookedFees,
                                         &tables.catalogue, &tables.competitions});
}

rt::Status append(dbs::DbServer& accounts, const StatisticsRow& row)
{
    if (!accounts.APPEND())
        return rt::fail(accounts.statusKind(), accounts.STATUS());
    dbs::RecordWrite written(accounts);
    written.put("GRUPPE", dbs::FieldValue(row.group));
    // The array counts from 0 and the fields from 1: text[0] goes to CData1, text[5] to CData6.
    for (std::size_t i = 0; i < row.text.size(); ++i)
        written.putText("CData" + std::to_string(i + 1), row.text[i]);
    written.putText("NAME", row.name).putText("PLZ", row.postcode).putText("ORT", row.place).putText("STRA", row.street);
    written.putDecimal("NData1", row.count).putDecimal("NData2", row.total);
    if (row.credit)
        written.putDecimal("GUT", *row.credit);
    if (row.debit)
        written.putDecimal("LAST", *row.debit);
    // The puts above are not checked one by one; the status of the commit is what the caller sees.
    return written.commit();
}

// Seeks the competition of the starter's current row, its number in the form the starter
// holds it first, then in the others ("05", "5 ", " 5") another program may have stored the
// competition in; false (blank fields) when missing.
bool seekCompetition(StatisticsTables& tables)
{
    return data::tournament::seekNumberForms(tables.competitions, tables.eventKey,
                                             storedText(tables.starters, "PRNUM"),
                                             storedText(tables.starters, "ABTEILUNG"))
        .has_value();
}

// The starters in natural order, each visited with its competition sought (or missing).
template <typename Visit>
void forEachStart(StatisticsTables& tables, const ProgressReport& progress, Visit visit)
{
    // Both tables are moved and reordered below, so both positions are kept before the first
    // change.
    KeptPosition keptStarters(tables.starters);
    KeptPosition keptCompetitions(tables.competitions);
    tables.starters.clearScope();
    tables.starters.SETORDER(0);
    tables.competitions.clearScope();
    // seekCompetition looks up by number and so depends on this order being set before the loop.
    tables.competitions.SETORDER("NUMMER");
    const int total = static_cast<int>(tables.starters.LASTREC());
    int step = 0;
    // Goes by record numbers and positions the table anew for each. The visitor has no way to end
    // the loop, so one that fails must remember it and do nothing from then on.
    for (std::uint32_t record : visibleRecords(tables.starters)) {
        progress.count(++step, total);
        tables.starters.GOTO(record);
        visit(seekCompetition(tables));
    }
}

// What one start owes and has paid, as both starter variants read it.
struct StartFigures {
    Decimal entryFee, startFee;
    bool entryAtStart = false;
    bool withdrawn = false;
    char entryMark = ' ', prizeMark = ' ', startMark = ' ';
    Decimal lateDue, latePaid, takeoverDue, takeoverPaid, prize;

    static StartFigures read(const StatisticsTables& tables, bool competitionFound)
    {
        StartFigures f;
        // Without a competition both fees stay zero and the entry counts as not payable at the
        // start, so the start adds nothing to the fee sums.
        if (competitionFound) {
            f.entryFee = number(tables.competitions, "NENNGELD");
            f.startFee = number(tables.competitions, "STARTGELD");
            f.entryAtStart = !rt::AllTrim(storedText(tables.competitions, "NENNGSTART")).empty();
        }
        const dbs::DbServer& s = tables.starters;
        f.withdrawn = charAt(storedText(s, "SBEREIT"), 0) == kMarkedWithdrawn;
        // NGELD holds two marks: the first character is for the entry fee, the second for the paid
        // prize. The start fee has its own field, SGELD.
        const std::string entry = storedText(s, "NGELD");
        f.entryMark = charAt(entry, 0);
        f.prizeMark = charAt(entry, 1);
        f.startMark = charAt(storedText(s, "SGELD"), 0);
        f.lateDue = number(s, "NTSTDMSOLL");
        f.latePaid = number(s, "NTSTDMIST");
        f.takeoverDue = number(s, "RWDMSOLL");
        f.takeoverPaid = number(s, "RWDMIST");
        f.prize = number(s, "GEWINN");
        return f;
    }
};

// The outcome of a fee payable at the start: paid, open, or neither.
enum class Payable { Paid, Open, Neither };

Payable payableAtStart(bool withdrawn, char mark)
{
    // Withdrawal comes before the mark: a withdrawn start is neither paid nor open, even with an
    // X.
    if (withdrawn)
        return Payable::Neither;
    if (mark == 'X')
        return Payable::Paid;
    // A blank means still to be paid; any mark other than X or blank keeps the fee out of both
    // sums.
    return mark == ' ' ? Payable::Open : Payable::Neither;
}

// Late entries are gathered by the amount paid, one class for each amount, with the code under
// which the sum row appears.
struct LateEntryClass {
    std::string code;
    Decimal amount;
    int count = 0;
};

std::vector<LateEntryClass> lateEntryClasses(dbs::DbServer& catalogue)
{
    std::vector<LateEntryClass> classes;
    // The position is kept, but neither order nor scope is set, so the classes come in the order
    // in which the catalogue currently stands.
    KeptPosition kept(catalogue);
    for (std::uint32_t record : visibleRecords(catalogue)) {
        catalogue.GOTO(record);
        const std::string code = text(catalogue, "GEBSCHL");
        // The catalogue's types start with a count of 0 and are filled by countLateEntry.
        if (code.starts_with("NTS"))
            classes.push_back({code, stored(catalogue, "GEBDM"), 0});
    }
    return classes;
}

void countLateEntry(std::vector<LateEntryClass>& classes, const Decimal& paid)
{
    // Only the amount decides. Where two types cost the same, the first in the list takes the
    // start.
    for (LateEntryClass& known : classes)
        if (known.amount == paid) {
            ++known.count;
            return;
        }
    // An amount no type has gets a made-up code from the size of the list: with four classes
    // present it becomes "NT04", with twelve "NT12".
    const std::string digits = std::to_string(classes.size());
    classes.push_back({"NT" + std::string(digits.size() < 2 ? 1 : 0, '0') + digits, paid, 1});
}

}  // namespace

rt::Status writeBookedFeeRows(StatisticsTables& tables, dbs::DbServer& accounts, const CaptionText& hook,
                              const ProgressReport& progress)
{
    const std::string horseLate = caption(hook, "Pferdenachtrag", 876);
    const std::string riderLate = caption(hook, "Teilnehmernachtrag", 877);
    const std::string online = caption(hook, "Nennung Online (NN)", 878);
    const std::string withheld = caption(hook, "Einbehalten:", 1191);
    if (auto marked = takeStatisticsMark(tables, accounts); !marked)
        return marked;

    dbs::DbServer& fees = tables.bookedFees;
    // Five tables are moved here, each either sought in or scoped for the fee at hand, and all are
    // kept before any order changes.
    KeptPosition keptFees(fees), keptPayers(tables.payments), keptTypes(tables.catalogue),
        keptRiders(tables.riders), keptStarters(tables.starters);
    fees.clearScope();
    fees.SETORDER(1);
    tables.payments.clearScope();
    tables.payments.SETORDER("RT");
    tables.catalogue.clearScope();
    tables.catalogue.SETORDER("ICode");
    tables.riders.clearScope();
    tables.riders.SETORDER(2);
    tables.starters.clearScope();

    progress.stage(caption(hook,
                           "Alle Gelddaten - Nennergeb\xFC"
                           "hren...",
                           875));
    const int total = static_cast<int>(fees.LASTREC());
    int step = 0;
    for (std::uint32_t record : visibleRecords(fees)) {
        progress.count(++step, total);
        fees.GOTO(record);
        const std::string kind = storedText(fees, "GEBART");
        // Fourteen characters are just the length of the word, so settlement bookings are passed
        // over whatever follows it and in any letter case.
        if (rt::Upper(kind.substr(0, 14)) == "KONTOAUSGLEICH")
            continue;
        // A fee whose type the catalogue lacks is still listed, with a blank code and therefore a
        // blank group.
        const bool typeFound = tables.catalogue.SEEK(fees.FIELDGET("GEBIDENT")) && tables.catalogue.FOUND();
        const dbs::SourcedText code =
            typeFound ? dbs::sourcedText(tables.catalogue, "GEBSCHL") : dbs::SourcedText{};
        dbs::DbServer& payer = tables.payments;
        // The row needs the payer's name and address, so a fee under a key no payment carries is
        // left out.
        if (!payer.SEEK(fees.FIELDGET("RPNR")) || !payer.FOUND())
            continue;
        dbs::SourcedText club;
        // The key is padded to seven characters for the riders' order. "--" means that the rider
        // is missing, while a blank club means that the payer has no key to look up.
        if (const std::string key = text(payer, "RPNR"); !key.empty())
            club = tables.riders.SEEK(dbs::FieldValue(rt::PadR(key, 7))) && tables.riders.FOUND()
                       ? dbs::sourcedText(tables.riders, "VNAME")
                       : dbs::SourcedText{"--"};
        const std::string marker = storedText(fees, "RESDAT4");
        // Characters 3 to 8 hold the individual tax rate, as individualTaxField writes them. A fee
        // with a rate other than zero, such as 007.50, gets no row.
        if (!Decimal::leadingNumber(marker.size() > 2 ? marker.substr(2, 6) : std::string()).isZero())
            continue;
        // A kind beginning with L sets this flag, and the row then goes into the credit column;
        // any other kind goes into the debit column. The sides are thus the reverse of the flag's
        // name, and must stay so in both branches below.
        const bool debit = storedText(fees, "RESDAT3").starts_with("L");
        const Decimal unit = stored(fees, "GEBDM");
        const Decimal count = stored(fees, "ANZAHL");

        StatisticsRow row;
        row.group = rt::Upper(code.text.substr(0, 2));
        row.text[1] = code;
        row.text[2] = club;
        row.name = dbs::sourcedText(payer, "NAME");
        row.postcode = dbs::sourcedText(payer, "PLZ");
        row.place = dbs::sourcedText(payer, "ORT");
        row.street = dbs::sourcedText(payer, "STRASSE");
        row.count = count;
        const dbs::TextSource fee = dbs::sourceOf(fees);
        // Two blanks mark a plain fee with an amount per unit.
        if (charAt(marker, 0) == ' ' && charAt(marker, 1) == ' ') {
            row.text[0] = {rt::RTrim(kind), fee};
            row.text[4] = {debit ? "E" : "A"};
            // Three codes get a fixed label in CData6 whatever the booking is called; the others
            // repeat their own text.
            row.text[5] = code.text == "NTPF"   ? dbs::SourcedText{horseLate}
                          : code.text == "NTTL" ? dbs::SourcedText{riderLate}
                          : code.text == "NO01" ? dbs::SourcedText{online}
                                                : row.text[0];
            // The total takes in the count, the credit or debit column holds the single amount:
            // three at 12.50 give 37.50 in total and 12.50 in the column.
            row.total = count.times(unit, 2);
            (debit ? row.credit : row.debit) = unit;
        } else if (charAt(marker, 0) == 'G') {
            // A marker beginning with G makes GEBDM a percentage of the winnings, so the prizes of
            // all starts under the payer's key are added up first.
            scopeTo(tables.starters, "VRPNUM", storedText(fees, "RPNR"));
            Decimal prize;
            for (std::uint32_t start : visibleRecords(tables.starters)) {
                tables.starters.GOTO(start);
                prize += number(tables.starters, "GEWINN");
            }
            // Without winnings there is nothing to take a share of, so no row is written.
            if (prize.sign() <= 0)
                continue;
            // With a blank second mark the percentage is taken of the winnings, otherwise the
            // winnings are treated as already containing it. For 200.00 and 10 percent the first
            // gives 20.00 and the second 200 * 10 / 110 = 18.18. The product keeps six decimals so
            // that rounding to cents comes last.
            const Decimal share = charAt(marker, 1) == ' '
                                      ? prize.times(unit, 6).dividedBy(Decimal::fromInteger(100), 2)
                                      : prize.times(unit, 6).dividedBy(Decimal::fromInteger(100) + unit, 2);
            row.text[0] = {withheld + rt::RTrim(kind), fee};
            row.text[4] = {"A"};
            row.text[5] = row.text[0];
            // The share is already the full sum, so it is not multiplied by the count, and total
            // and column agree.
            row.total = share;
            (debit ? row.credit : row.debit) = share;
        } else {
            // Any other marker has no rule here and the fee is passed over.
            continue;
        }
        if (auto written = append(accounts, row); !written)
            return written;
    }
    return {};
}

rt::Status VASTATISTIKLK(StatisticsTables& tables, dbs::DbServer& accounts, const ProgressReport& progress)
{
    const Decimal levy = levyPerStart(tables.catalogue);
    // Without a levy no row is due, and the table's mark is left as it was.
    if (levy.isZero())
        return {};
    if (auto marked = takeStatisticsMark(tables, accounts); !marked)
        return marked;
    progress.stage("Alle Gelddaten - LK-Abgabe...");
    int liable = 0;
    forEachStart(tables, progress, [&](bool found) {
        // A start whose competition is missing is treated like class 0.
        const int lk = found ? static_cast<int>(number(tables.competitions, "LK").rescaled(0).units()) : 0;
        const char ready = charAt(storedText(tables.starters, "SBEREIT"), 0);
        // Class 0 is liable for every start, class 1 once a result above zero or the started mark
        // is there, class 3 unless withdrawn. Any other class is not counted.
        if (lk == 0 ||
            (lk == 1 && (number(tables.starters, "ERGVISUMME").sign() > 0 || ready == kStartedMark)) ||
            (lk == 3 && ready != kMarkedWithdrawn))
            ++liable;
    });
    StatisticsRow row;
    row.group = "LK";
    row.text[0] = {"LK - Abgabe"};
    row.text[1] = {"LK00"};
    row.text[4] = {"E"};
    row.text[5] = {"LK - Abgabe"};
    row.count = Decimal::fromInteger(liable);
    // Credit holds the levy of one start and the total the sum: at 1.50 and 40 liable starts, 1.50
    // and 60.00.
    row.credit = levy;
    row.total = levy.times(row.count, 2);
    return append(accounts, row);
}

rt::Status VASTATISTIKTEILNEHMER(StatisticsTables& tables, dbs::DbServer& accounts,
                                 const ProgressReport& progress)
{
    // Read before the starters are walked, because countLateEntry adds to this list as it meets
    // amounts not yet known.
    std::vector<LateEntryClass> classes = lateEntryClasses(tables.catalogue);
    Decimal paidEntries, paidStarts, paidOut, settledTakeovers;
    rt::Status status = takeStatisticsMark(tables, accounts);
    if (!status)
        return status;
    progress.stage("Nenngeld etc. Teilnehmer...");
    forEachStart(tables, progress, [&](bool found) {
        // The walk cannot be broken off, so after a failed append the remaining starts are passed
        // by without work.
        if (!status)
            return;
        const StartFigures f = StartFigures::read(tables, found);
        const dbs::DbServer& s = tables.starters;
        // Writes the row of one open item, with club, competition and name from the current
        // starter; it must therefore be called while the starters table stands on that start.
        // `credit` chooses the column.
        const auto open = [&](std::string group, std::string what, std::string code, const Decimal& amount,
                              bool credit) {
            StatisticsRow row;
            row.group = std::move(group);
            row.text[0] = {std::move(what)};
            row.text[1] = {std::move(code)};
            row.text[2] = dbs::sourcedText(s, "VNAME");
            // Reads for instance "Prfg: 5/1 [12]". The starters table is named as the source
            // because the numbers in the text come from there.
            row.text[3] = {"Prfg: " + storedText(s, "PRNUM") + "/" + storedText(s, "ABTEILUNG") + " [" +
                               storedText(s, "KOPFNR") + "]",
                           dbs::sourceOf(s)};
            row.name = dbs::sourcedText(s, "NAME");
            row.count = Decimal::fromInteger(1);
            (credit ? row.credit : row.debit) = amount;
            // One start can have several open items, and after one has failed the next must not
            // replace its status.
            if (status)
                status = append(accounts, row);
        };
        // An entry fee not payable at the start counts as paid without a look at mark or
        // withdrawal.
        if (!f.entryAtStart) {
            paidEntries += f.entryFee;
        } else if (const Payable p = payableAtStart(f.withdrawn, f.entryMark); p == Payable::Paid) {
            paidEntries += f.entryFee;
        } else if (p == Payable::Open) {
            open("NG", "Nenngeld bei Start - n.bez.", "NG00", f.entryFee, false);
        }
        if (f.startFee.sign() <= 0) {
            paidStarts += f.startFee;
        } else if (const Payable p = payableAtStart(f.withdrawn, f.startMark); p == Payable::Paid) {
            paidStarts += f.startFee;
        } else if (p == Payable::Open) {
            open("SG", "Startgeld  - n.bez.", "SG00", f.startFee, false);
        }
        // Any difference between paid and due makes the late entry open, and the row shows the
        // whole amount due: 30 due and 10 paid gives a row of 30. If both agree above zero, the
        // start is counted in its class; if both are zero, nothing happens.
        if (!(f.latePaid - f.lateDue).isZero())
            open("ST", "Startplatznachtrag  - n.bez.", text(s, "NTSTGEB"), f.lateDue, false);
        else if (f.latePaid.sign() > 0)
            countLateEntry(classes, f.latePaid);
        // Transfers follow the same comparison, but the settled ones go into a single sum rather
        // than into classes.
        if (!(f.takeoverPaid - f.takeoverDue).isZero())
            open("RW",
                 "Startplatz\xFC"
                 "bernahme  - n.bez.",
                 "RW00", f.takeoverDue, false);
        else
            settledTakeovers += f.takeoverPaid;
        if (f.prize.sign() > 0) {
            // An unpaid prize is money still owed to the starter, and it is the one open item
            // written to the credit column.
            if (f.prizeMark == 'X')
                paidOut += f.prize;
            else
                open("GW", "Gewinngeld n. ausgezahlt", "GW01", f.prize, true);
        }
    });
    if (!status)
        return status;

    // Writes one sum row without name or club. The amount goes into one column, and the total
    // stays zero.
    const auto sum = [&](std::string group, std::string what, std::string code, const Decimal& amount,
                         bool credit, int count = 1) {
        StatisticsRow row;
        row.group = std::move(group);
        row.text[0] = {std::move(what)};
        row.text[1] = {std::move(code)};
        row.count = Decimal::fromInteger(count);
        (credit ? row.credit : row.debit) = amount;
        return append(accounts, row);
    };
    rt::Status written = sum("NB", "Nenngeld Standard", "NG01", paidEntries, true);
    // Each further row depends on the one before, so the first failure is the status returned.
    if (written)
        written = sum("SG", "Startgeld", "SG01", paidStarts, true);
    if (written)
        written = sum("GW", "Gewinngeld ausgezahlt", "GW00", paidOut, false);
    // Classes nobody paid are written too, with a count of 0. Here the column holds the amount of
    // one late entry and the count says how many there were.
    for (const LateEntryClass& late : classes)
        if (written)
            written = sum("ST", "Startplatznachtrag bezahlt", late.code, late.amount, true, late.count);
    if (written)
        written = sum("RW",
                      "Startplatz\xFC"
                      "bernahme bezahlt",
                      "RW01", settledTakeovers, true);
    return written;
}

rt::Status VASTATISTIKTEILNEHMER2(StatisticsTables& tables, dbs::DbServer& accounts,
                                  const std::optional<Decimal>& horseFees,
                                  const CaptionText& hook, const ProgressReport& progress)
{
    // clang-format off
    static constexpr const char* kDefaults[] = {
        "Nenngeld etc. Teilnehmer...", "Automatische Geb\xFChr Pferd", "Nenngeld", "Nenngeld bei Start - n.bez.",
        "Startgeld", "Gewinngeld", "Startplatz\xFC" "bernahme", "Startplatz\xFC" "bernahme - n.bezahlt",
        "Startplatznachtrag", "Startplatznachtrag - n.bezahlt"};
    // clang-format on
    std::array<std::string, 11> heading;  // 1..10 as numbered
    // Heading n has the caption number 1180 + n, so 1181 to 1190. Place 0 of the array stays
    // unused, which lets the code below use the numbers as they are.
    for (int n = 1; n <= 10; ++n)
        heading[n] = caption(hook, kDefaults[n - 1], 1180 + n);
    if (auto marked = takeStatisticsMark(tables, accounts); !marked)
        return marked;

    Decimal paidEntries, openEntries, paidStarts, openStarts, settledLate, openLate, settledTakeovers,
        openTakeovers, paidOut, notPaidOut;
    progress.stage(heading[1]);
    forEachStart(tables, progress, [&](bool found) {
        // Same reading of a start as in the other variant, but open items are added up instead of
        // being listed one by one.
        const StartFigures f = StartFigures::read(tables, found);
        if (!f.entryAtStart) {
            paidEntries += f.entryFee;
        } else if (const Payable p = payableAtStart(f.withdrawn, f.entryMark); p == Payable::Paid) {
            paidEntries += f.entryFee;
        } else if (p == Payable::Open) {
            openEntries += f.entryFee;
        }
        // A start fee of zero or less is left out here, so mark and withdrawal matter only where
        // there is something to pay.
        if (f.startFee.sign() > 0) {
            if (const Payable p = payableAtStart(f.withdrawn, f.startMark); p == Payable::Paid)
                paidStarts += f.startFee;
            else if (p == Payable::Open)
                openStarts += f.startFee;
        }
        // Settled starts add what was paid, the others the full amount due rather than the
        // difference.
        if ((f.latePaid - f.lateDue).isZero())
            settledLate += f.latePaid;
        else
            openLate += f.lateDue;
        if ((f.takeoverPaid - f.takeoverDue).isZero())
            settledTakeovers += f.takeoverPaid;
        else
            openTakeovers += f.takeoverDue;
        // The mark decides between paid and unpaid prizes; both end up in the debit column, since
        // their rows carry the direction A.
        if (f.prize.sign() > 0)
            (f.prizeMark == 'X' ? paidOut : notPaidOut) += f.prize;
    });

    struct SummaryRow {
        const char* group;
        std::string heading;
        const char* code;
        const char* direction;
        // Goes into CData6. The paid and the open row of a kind share it, while their headings may
        // differ.
        std::string label;
        Decimal amount;
    };
    // No caption number exists for this heading, so it is put together from the one for start fees
    // and follows a text chosen by the hook.
    const std::string openStartHeading = heading[5] + " - n.bezahlt";
    // clang-format off
    const SummaryRow rows[] = {
        {"NG", heading[2], "PGIN", "E", heading[2], horseFees.value_or(Decimal()).rescaled(2)},
        {"NB", heading[3], "NG01", "E", heading[3], paidEntries},
        {"NB", heading[4], "NG00", "E", heading[3], openEntries},
        {"SG", heading[5], "SG01", "E", heading[5], paidStarts},
        {"SG", openStartHeading, "SG00", "E", heading[5], openStarts},
        {"GW", heading[6], "GW00", "A", heading[6], paidOut},
        {"GW", heading[6], "GW01", "A", heading[6], notPaidOut},
        {"RW", heading[7], "RW00", "E", heading[7], settledTakeovers},
        {"RW", heading[8], "RW00", "E", heading[7], openTakeovers},
        {"ST", heading[9], "RW01", "E", heading[9], settledLate},
        {"ST", heading[10], "RW01", "E", heading[9], openLate},
    };
    // clang-format on
    for (const SummaryRow& summary : rows) {
        // An absent horse fee total is not the same as zero: zero would still write the row.
        if (!horseFees && std::string_view(summary.code) == "PGIN")
            continue;  // no count of liable horses: no sum rather than a wrong one
        StatisticsRow row;
        row.group = summary.group;
        row.text[0] = {summary.heading};
        row.text[1] = {summary.code};
        row.text[4] = {summary.direction};
        row.text[5] = {summary.label};
        row.count = Decimal::fromInteger(1);
        // With a count of 1, total and column show the same sum.
        row.total = summary.amount;
        (std::string_view(summary.direction) == "A" ? row.debit : row.credit) = summary.amount;
        if (auto written = append(accounts, row); !written)
            return written;
    }
    return {};
}

rt::Status VASTATISTIK(StatisticsTables& tables, dbs::DbServer& accounts, const StatisticsRun& run)
{
    // Rows are committed one at a time, so those of an earlier step stay in the table when a later
    // step fails.
    if (auto written = writeBookedFeeRows(tables, accounts, run.caption, run.progress); !written)
        return written;
    if (auto written = VASTATISTIKLK(tables, accounts, run.progress); !written)
        return written;
    // The horse fees and the captions go to the summary variant alone; the listing variant uses
    // fixed texts.
    return run.overview ? VASTATISTIKTEILNEHMER(tables, accounts, run.progress)
                        : VASTATISTIKTEILNEHMER2(tables, accounts, run.horseFees, run.caption, run.progress);
}

std::filesystem::path statisticsReport(const std::filesystem::path& chosen, bool overview, bool simpleAccount)
{
    // The simple report applies only to the summary variant, and there only when the simple
    // account is in use.
    if (overview || !simpleAccount)
        return chosen;
    std::filesystem::path report = chosen;
    // Folder and extension of the chosen report are kept and only the name is exchanged, so the
    // simple report has to lie beside the chosen one.
    report.replace_filename(std::string(kSimpleStatisticsReport) + chosen.extension().string());
    return report;
}

}  // namespace velm::tournament::fees
