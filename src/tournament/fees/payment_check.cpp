#include "tournament/fees/payment_check.h"

#include "platform/runtime/strings.h"
#include "tournament/fees/amount_text.h"
#include "tournament/fees/bank_checks.h"

#include <algorithm>

namespace velm::tournament::fees {
namespace {

bool isBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// A refusal about one field of the payment dialog (its control's name).
Refusal stop(std::string field, int number, std::string text, std::string caption = {})
{
    return {number, std::move(text), std::move(caption), BoxKind::Stop, std::move(field)};
}

Refusal info(std::string field, std::string text, std::string caption = {})
{
    return {0, std::move(text), std::move(caption), BoxKind::Info, std::move(field)};
}

std::optional<Refusal> checkPaymentKind(const PaymentEntry& entry, const rt::Decimal& cheque)
{
    if (cheque.sign() > 0 && !entry.kwet) {
        if (isBlank(entry.iban))
            return entry.isNew ? stop("IBAN", 851,
                                      "Bei einem Scheckeingang/Lastschrifteinzug mu\xDF IBAN und ggf. die "
                                      "BIC angegeben werden")
                               : stop("IBAN", 858,
                                      "Bei einem Scheckeingang/Lastschrifteinzug mu\xDF die IBAN und ggf. "
                                      "die BIC angegeben werden");
        if (isBlank(entry.chequeNumber) && !entry.directDebit)
            return stop("SCHECKNUM", 852, "Die Schecknummer fehlt.");
        return std::nullopt;
    }
    if (!isBlank(entry.chequeNumber) && entry.kwet)
        return info("SCHECKNUM",
                    "Sie haben bei einer Kwet-Buchung eine Schecknummer angegeben. Dieses wird nicht "
                    "aktzeptiert.",
                    "Information");
    if (entry.directDebit && cheque.isZero())
        return info("SCHECK", "Sie haben Lastschrifteinzug gew\xE4hlt, aber keinen Betrag angegeben");
    return std::nullopt;
}

std::optional<Refusal> checkBankData(const PaymentEntry& entry)
{
    if (!isBlank(entry.iban) && !isValidIban(entry.iban))
        return stop("IBAN", 0, std::string(kInvalidIbanText), "IBAN");
    if (!isBlank(entry.bic) && !isValidBic(entry.bic))
        return stop("BIC", 0, std::string(kInvalidBicText), "BIC");
    return std::nullopt;
}

// The three amount fields, each with its label.
struct AmountField {
    std::string PaymentEntry::*text;
    const char* field;
    const char* label;
};
constexpr AmountField kAmountFields[] = {
    {&PaymentEntry::cash, "BAR", "Bareingang"},
    {&PaymentEntry::cheque, "SCHECK", "Scheckeingang/Lastschrifteinzug"},
    {&PaymentEntry::secondCurrency, "EURO", "W\xE4hrung 2"},
};

}  // namespace

std::optional<Refusal> checkPayment(PaymentEntry& entry)
{
    // An amount is stored as exactly the number its field shows; a text that shows none is
    // refused before anything is changed, and stays as typed.
    for (const AmountField& amount : kAmountFields) {
        const std::string& typed = entry.*amount.text;
        if (!typedAmount(typed))
            return stop(amount.field, 0, notAnAmountText(amount.label, typed));
    }
    for (const AmountField& amount : kAmountFields)
        entry.*amount.text = normalisedAmount(entry.*amount.text);
    const rt::Decimal cash = *typedAmount(entry.cash);
    const rt::Decimal cheque = *typedAmount(entry.cheque);
    if (cash > kMaxPaymentAmount)
        return stop("BAR", 849, "Dieser Betrag ist zu gro\xDF", "Bareingang");
    if (cheque > kMaxPaymentAmount)
        return stop("SCHECK", 850, "Dieser Betrag ist zu gro\xDF", "Scheckeingang");
    // The second currency is stored in a field as wide as the others (SCHECKEU, N 10.2): an
    // amount it cannot hold is refused here, on a new payment and on a change alike, before
    // a changed payer key moves anything.
    if (*typedAmount(entry.secondCurrency) > kMaxSecondCurrencyAmount)
        return stop("EURO", 0, std::string(kSecondCurrencyTooLargeText), "W\xE4hrung 2");
    if (auto refusal = checkPaymentKind(entry, cheque))
        return refusal;
    // A Kwet booking carries the bank data the online entry brought; it needs none, so none
    // of it stops a change (message 844 sends the user here to set its amounts to 0).
    if (!entry.kwet)
        if (auto refusal = checkBankData(entry))
            return refusal;
    // Only a new payment checks the factor.
    if (entry.isNew && typedAmount(entry.secondCurrency)->sign() > 0 && entry.euroFactor.isZero())
        return stop(
            "EURO", 855,
            "Sie haben einen Betrag in Euro eingegeben, aber keine Euro-Umrechnung angegeben. Sie m\xFCssen "
            "diesen erst in den Stammdaten->Geb\xFChren->Veranstaltungsgeb\xFChren bei dem Geb\xFChrensatz "
            "EURO \xFC"
            "ber den Punk -Bearbeiten- anlegen.");
    return std::nullopt;
}

std::optional<Refusal> checkPayerKey(std::string_view key, std::string_view name)
{
    const std::string trimmed = rt::AllTrim(key);
    if (!trimmed.empty() && trimmed.size() < 7)
        return stop("RPNR", 859, "Der Teilnehmerschl\xFCssel muss 7  - stellig sein.");
    if (trimmed.empty() && rt::AllTrim(name).empty())
        return stop("NAME", 856, "Ein Name mu\xDF vergeben werden.");
    return std::nullopt;
}

bool needsGeneratedKey(std::string_view key)
{
    return rt::AllTrim(key).empty();
}

std::optional<rt::Decimal> convertSecondCurrency(std::string_view typed, const rt::Decimal& factor)
{
    const std::optional<rt::Decimal> amount = typedAmount(typed);
    if (factor.sign() <= 0 || !amount)
        return std::nullopt;
    return amount->dividedBy(factor, 2);
}

}  // namespace velm::tournament::fees
