/*
 * Builds the lists of booking texts the cash book offers, each text tied to the direction it sets.
 * The fee types come from the catalogue on each call, the fixed kinds from two constant tables.
 * Both list builders call the catalogue reader and differ in order: the window puts the fee types
 * first, the dialog puts them last.
 */
#include "tournament/fees/cash_book_choices.h"

#include "platform/dbserver/dbserver.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees {
namespace {

struct FixedKind {
    // Windows-1252 bytes (\xFC is the u umlaut), which matches the default page of CashBookChoice,
    // so the window's fixed kinds are added without naming a page.
    const char* text;
    CashKind kind;
};

// clang-format off
constexpr FixedKind kWindowKinds[] = {
    {"Barauszahlung", CashKind::Expense},
    {"Barauszahlung an weitere Kasse", CashKind::Expense},
    {"Anfangsbestand", CashKind::Income},
    {"Entnahme", CashKind::Income},
    {"Kassenleerung", CashKind::Expense},
    {"Bareinzahlung", CashKind::Income},
    {"Bareinzahlung von weiterer Kasse", CashKind::Income},
    {"Programmheft", CashKind::Income},
    {"Parkgeb\xFChr", CashKind::Income},
    {"Sonstiges", CashKind::Income},
};

// The dialog's own kinds with their caption numbers 1239 to 1243.
constexpr FixedKind kDialogKinds[] = {
    {"Barauszahlung", CashKind::Expense},
    {"Bareinzahlung", CashKind::Income},
    {"Programmheft", CashKind::Income},
    {"Parkgeb\xFChr", CashKind::Income},
    {"Sonstiges", CashKind::Income},
};
// clang-format on
constexpr int kFirstDialogCaption = 1239;

}  // namespace

std::vector<CashBookChoice> cashBookFeeChoices(dbs::DbServer& catalogue)
{
    std::vector<CashBookChoice> choices;
    // Stands before the first GOTO, because the loop moves the server; the position and order come
    // back on every way out.
    KeptPosition kept(catalogue);
    for (std::uint32_t record : visibleRecords(catalogue)) {
        catalogue.GOTO(record);
        if (!dbs::asLogical(catalogue.FIELDGET("KABU")))
            continue;
        // Only a leading capital "L" makes an income; a blank RESDAT3 falls to expense.
        const bool income = dbs::asText(catalogue.FIELDGET("RESDAT3")).starts_with("L");
        choices.push_back({text(catalogue, "GEBSCHL") + "-" + text(catalogue, "GEBART"),
                           income ? CashKind::Income : CashKind::Expense, catalogue.textPage()});
    }
    return choices;
}

std::vector<CashBookChoice> windowCashBookChoices(dbs::DbServer& catalogue)
{
    std::vector<CashBookChoice> choices = cashBookFeeChoices(catalogue);
    for (const FixedKind& fixed : kWindowKinds)
        choices.push_back({fixed.text, fixed.kind});
    return choices;
}

std::vector<CashBookChoice> dialogCashBookChoices(dbs::DbServer& catalogue, const CaptionText& caption)
{
    std::vector<CashBookChoice> choices;
    // Captions are matched by place in kDialogKinds: the first entry takes 1239, the fifth 1243.
    // Reordering or inserting kinds shifts the captions.
    int number = kFirstDialogCaption;
    for (const FixedKind& fixed : kDialogKinds)
        choices.push_back({caption ? caption(fixed.text, number++) : std::string(fixed.text), fixed.kind});
    for (CashBookChoice& fee : cashBookFeeChoices(catalogue))
        choices.push_back(std::move(fee));
    return choices;
}

}  // namespace velm::tournament::fees
