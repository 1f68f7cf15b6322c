// The checks of a payment before it is stored, in their order, with the numbered messages.
#include "tournament/fees/payment_check.h"

#include "tournament/fees/amount_text.h"

#include <gtest/gtest.h>

namespace velm::tournament::fees {
namespace {

// Runs payment entries through the check made before storing and compares the message number, box,
// caption and field of the refusal. Two helpers build entries that pass, and the tests then spoil
// one property at a time, so a refusal can be put down to that property. The check also rewrites
// the amount texts in the entry it is given, which is why tests that look at the entry afterwards
// keep their own variable. Currency conversion and payer keys are tested directly at the end.
constexpr const char* kIban = "DE89370400440532013000";

PaymentEntry cashPayment(std::string cash)
{
    PaymentEntry entry;
    entry.cash = std::move(cash);
    entry.key = "1234567";
    entry.name = "Muster";
    return entry;
}

// Leaves the cash amount empty and fills in the IBAN and cheque number, because a new cheque
// payment without them is refused with 851 or 852.
PaymentEntry chequePayment(std::string cheque)
{
    PaymentEntry entry = cashPayment("");
    entry.cheque = std::move(cheque);
    entry.iban = kIban;
    entry.chequeNumber = "4711";
    return entry;
}

// Takes a copy, so the check's rewriting does not reach the caller's entry. Accepted gives -1
// because 0 is already the number of refusals without a message number.
int refusalNumber(PaymentEntry entry)
{
    const auto refusal = checkPayment(entry);
    return refusal ? refusal->number : -1;
}

TEST(PaymentCheck, AmountLimitsCountAfterNormalising)
{
    PaymentEntry entry = cashPayment("2.500,75");
    EXPECT_FALSE(checkPayment(entry));
    EXPECT_EQ(entry.cash, "2500.75");  // the user sees the normalised text

    // The limit itself is still accepted; one cent more is refused.
    EXPECT_EQ(refusalNumber(cashPayment("9999999")), -1);
    EXPECT_EQ(refusalNumber(cashPayment("9999999,01")), 849);
    EXPECT_EQ(refusalNumber(cashPayment("10000000")), 849);
    EXPECT_EQ(refusalNumber(chequePayment("9999999.01")), 850);
    PaymentEntry big = cashPayment("10000000");
    EXPECT_EQ(checkPayment(big)->caption, "Bareingang");

    // The second currency has its field's limit (N 10.2), on a change too, named by its
    // field.
    PaymentEntry second = cashPayment("");
    // As a change the entry needs no euro factor; a new one would be refused with 855 before
    // showing anything about the limit.
    second.isNew = false;
    // Seven digits, the point and two decimals fill the ten places exactly; 10000000.00 would need
    // eleven.
    second.secondCurrency = "9999999,99";
    EXPECT_EQ(refusalNumber(second), -1);
    second.secondCurrency = "10000000";
    const auto tooBig = checkPayment(second);
    ASSERT_TRUE(tooBig);
    EXPECT_EQ(tooBig->text, kSecondCurrencyTooLargeText);
    EXPECT_EQ(tooBig->caption, "W\xE4hrung 2");
    EXPECT_EQ(tooBig->field, "EURO");
}

// An amount field whose text shows no amount is refused by its name before anything else,
// with the texts left as typed: never read as its leading digits or its digits alone.
TEST(PaymentCheck, AnAmountThatShowsNoNumberIsRefusedByNameOfItsField)
{
    struct Case {
        std::string PaymentEntry::*amount;
        const char* typed;
        const char* field;
        const char* label;
    };
    // Reading leading digits would turn the first text into 12,5, and keeping digits alone into
    // 1259. Repeated points without a comma, two commas, or a point followed by one digit before
    // the comma are no amounts either.
    for (const Case& c : {Case{&PaymentEntry::cash, "12,5ab-c9", "BAR", "Bareingang"},
                          Case{&PaymentEntry::cash, "9.999.999", "BAR", "Bareingang"},
                          Case{&PaymentEntry::cheque, "1.2,5", "SCHECK", "Scheckeingang/Lastschrifteinzug"},
                          Case{&PaymentEntry::secondCurrency, "0,5,0", "EURO", "W\xE4hrung 2"}}) {
        // The cheque amount 1,5 is valid and would become 1.5 if normalised, so finding it
        // unchanged shows that the refusal came before any rewriting.
        PaymentEntry entry = chequePayment("1,5");
        entry.*c.amount = c.typed;
        const auto refusal = checkPayment(entry);
        ASSERT_TRUE(refusal) << c.typed;
        EXPECT_EQ(refusal->field, c.field);
        EXPECT_EQ(refusal->text, notAnAmountText(c.label, c.typed));
        EXPECT_EQ(entry.*c.amount, c.typed);
        EXPECT_EQ(entry.cheque, c.amount == &PaymentEntry::cheque ? c.typed : "1,5") << "nothing normalised";
    }
}

TEST(PaymentCheck, PaymentKindRules)
{
    struct Case {
        const char* what;
        PaymentEntry entry;
        int number;  // -1: accepted, 0: an information box
    };
    PaymentEntry noIban = chequePayment("150");
    noIban.iban.clear();
    PaymentEntry noIbanChange = noIban;
    noIbanChange.isNew = false;
    PaymentEntry noNumber = chequePayment("150");
    noNumber.chequeNumber.clear();
    // Copied from the entry without a cheque number, so the direct debit flag alone turns 852 into
    // acceptance.
    PaymentEntry directDebit = noNumber;
    directDebit.directDebit = true;
    PaymentEntry kwetWithNumber = cashPayment("10");
    kwetWithNumber.kwet = true;
    kwetWithNumber.chequeNumber = "1";
    PaymentEntry kwetCheque = chequePayment("150");
    kwetCheque.kwet = true;
    kwetCheque.iban.clear();
    kwetCheque.chequeNumber.clear();
    // The 20 is cash; a direct debit's amount belongs in the cheque field, which is empty here.
    PaymentEntry debitWithoutAmount = cashPayment("20");
    debitWithoutAmount.directDebit = true;
    PaymentEntry badIban = chequePayment("150");
    // Differs from kIban in its check digits alone, 88 instead of 89, so length and country still
    // fit.
    badIban.iban = "DE88370400440532013000";
    PaymentEntry badBic = chequePayment("150");
    badBic.bic = "COBADEF";
    // A Kwet booking brought its bank data from the online entry: none of it stops a change
    // (the way to set its amounts to 0 that message 844 names).
    PaymentEntry kwetBadBank = cashPayment("0");
    kwetBadBank.isNew = false;
    kwetBadBank.kwet = true;
    kwetBadBank.iban = "DE88370400440532013000";
    kwetBadBank.bic = "COBADEF";
    const Case cases[] = {
        {"cheque without IBAN, new", noIban, 851},
        {"cheque without IBAN, change", noIbanChange, 858},
        {"cheque without number", noNumber, 852},
        {"direct debit needs no number", directDebit, -1},
        {"Kwet booking with a cheque number", kwetWithNumber, 0},
        {"Kwet cheque needs neither IBAN nor number", kwetCheque, -1},
        {"direct debit without an amount", debitWithoutAmount, 0},
        {"IBAN failing its check", badIban, 0},
        {"BIC of 7 characters", badBic, 0},
        {"Kwet booking with bank data the check refuses", kwetBadBank, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusalNumber(c.entry), c.number) << c.what;

    PaymentEntry wrong = badIban;
    const auto refusal = checkPayment(wrong);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->box, BoxKind::Stop);
    EXPECT_EQ(refusal->caption, "IBAN");
    // The message must not repeat the IBAN that was typed.
    EXPECT_EQ(refusal->text.find("DE88"), std::string::npos);
}

TEST(PaymentCheck, SecondCurrencyNeedsAFactorOnlyWhenNew)
{
    PaymentEntry entry = cashPayment("");
    entry.secondCurrency = "12,50";
    EXPECT_EQ(refusalNumber(entry), 855);
    entry.isNew = false;
    EXPECT_EQ(refusalNumber(entry), -1);
    // Read as the amount it shows: 0,50 is more than 0, too.
    entry.isNew = true;
    entry.secondCurrency = "0,50";
    EXPECT_EQ(refusalNumber(entry), 855);
    entry.secondCurrency = "12,50";
    entry.euroFactor = rt::Decimal::fromInteger(2);
    EXPECT_EQ(refusalNumber(entry), -1);

    // The amount is divided by the factor and rounded to two decimals: 12.50 / 2 = 6.25, and 100 /
    // 1.955830 = 51.129… gives 51.13.
    EXPECT_EQ(convertSecondCurrency("12,50", rt::Decimal::fromInteger(2))->toString(), "6.25");
    EXPECT_EQ(convertSecondCurrency("100", *rt::Decimal::parse("1.955830"))->toString(), "51.13");
    // A default Decimal is zero, and a zero factor yields no result instead of a division.
    EXPECT_FALSE(convertSecondCurrency("12,50", rt::Decimal()));
}

TEST(PaymentCheck, PayerKeyChecks)
{
    EXPECT_EQ(checkPayerKey("123456", "Muster")->number, 859);
    // Seven characters as typed but five without the blanks: the length is counted after trimming.
    EXPECT_EQ(checkPayerKey(" 12345 ", "")->number, 859);
    EXPECT_EQ(checkPayerKey("", " ")->number, 856);
    // An empty key is accepted when there is a name, since a key can then be generated; a complete
    // key needs no name.
    EXPECT_FALSE(checkPayerKey("", "Muster"));
    EXPECT_FALSE(checkPayerKey("1234567", ""));
    EXPECT_TRUE(needsGeneratedKey("   "));
    EXPECT_FALSE(needsGeneratedKey("1234567"));
}

}  // namespace
}  // namespace velm::tournament::fees
