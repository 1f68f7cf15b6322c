#pragma once
// The checks of a payment before it is stored (the payment dialog's "&Speichern"): amount
// limits, the payment kind (cheque, direct debit, Kwet booking), the bank data, the second
// currency and the payer key. The first failing check gives its message and nothing is
// stored. The amount texts are read first: one that shows no amount is refused by name of
// its field; the others are normalised, and the user sees them normalised.

#include "platform/runtime/decimal.h"
#include "tournament/fees/refusal.h"

#include <optional>
#include <string>
#include <string_view>

namespace velm::tournament::fees {

// The largest cash or cheque amount of one payment.
inline constexpr rt::Decimal kMaxPaymentAmount = rt::Decimal::fromInteger(9999999);
// The largest second-currency amount: what its table field (SCHECKEU, N 10.2) holds. Its
// refusal names the field in the text too, as the caption is not always in sight.
inline constexpr rt::Decimal kMaxSecondCurrencyAmount = rt::Decimal::fromUnits(999999999, 2);
inline constexpr std::string_view kSecondCurrencyTooLargeText =
    "Dieser Betrag ist zu gro\xDF: \x84W\xE4hrung 2\x93 nimmt h\xF6""chstens 9999999.99 auf.";

struct PaymentEntry {
    bool isNew = true;  // LNEU: a new payment, else the change of a stored one
    bool kwet = false;  // LKWET: a booking of the online entry service
    bool directDebit = false;
    std::string cash;  // the amount fields as typed; normalised by checkPayment
    std::string cheque;
    std::string secondCurrency;
    std::string chequeNumber;
    std::string iban;
    std::string bic;
    std::string key;  // the payer key field
    std::string name;
    rt::Decimal euroFactor;  // NEURO: the second currency's factor, 0 when none is set
};

// Reads the amount texts (refusing one that is no amount), normalises them (see
// normalisedAmount) and runs the checks in the dialog's order; the
// first refusal, or none. The payer key's checks follow separately (checkPayerKey), since a
// new payment asks for a generated key in between.
std::optional<Refusal> checkPayment(PaymentEntry& entry);

// The payer key checks: a key of 1..6 characters (blanks trimmed) is refused (859); an empty
// key without a name too (856). An empty key with a name passes: a key is generated.
std::optional<Refusal> checkPayerKey(std::string_view key, std::string_view name);
bool needsGeneratedKey(std::string_view key);

// The second-currency amount in the first currency: the typed amount (typedAmount) divided
// by the factor, rounded half away from zero to hundredths. Nothing while the factor is 0
// or the text is no amount.
std::optional<rt::Decimal> convertSecondCurrency(std::string_view typed, const rt::Decimal& factor);

}  // namespace velm::tournament::fees
