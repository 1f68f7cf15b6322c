// The payment dialog's caption with the payer's balance, in a pre-capture data set: the
// account rule over the stored payments, with the amounts and competitions of the form in
// place of the payment being entered or changed.
#include "data/data_host.h"
#include "platform/runtime/strings.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fees/account.h"
#include "tournament/fees/amount_text.h"
#include "tournament/fees/event_accounts.h"
#include "tournament/fees/pre_capture.h"
#include "tournament/nenndlg.h"

namespace velm::tournament {
namespace {

// The caption shows a balance only in a pre-capture data set ("000000000" included) and for
// a typed key; the amount edits are normalised first, as a save would store them (a text
// that is no amount stays as typed and counts nothing). The tables of the account rule, or
// none.
std::unique_ptr<fees::EventAccounts> accountsFor(NENNDLG& dialog, FeeCaptureHost& host)
{
    const data::DataHost& tables = host.dataHost();
    if (!fees::eventValueIsZero(tables.CVANUMMER()) || rt::AllTrim(dialog.controlText("RPNR")).empty())
        return nullptr;
    for (std::string_view amount : {"BAR", "EURO", "SCHECK"})
        dialog.setControlText(amount, fees::normalisedAmount(dialog.controlText(amount)));
    auto accounts = fees::EventAccounts::open(tables, host.competitionTableWait());
    // The caption is a hint: tables that cannot be opened say so where they are used.
    return accounts ? std::move(*accounts) : nullptr;
}

rt::Decimal typedPayment(const NENNDLG& dialog)
{
    const auto amount = [&](std::string_view field) {
        return fees::typedAmount(dialog.controlText(field)).value_or(rt::Decimal());
    };
    return amount("SCHECK") + amount("BAR");
}

}  // namespace

void NENNDLG::GETKONTO()
{
    if (LNEU)
        GETABRECHNUNGSDATEN2();
    else
        GETABRECHNUNGSDATEN1();
}

void NENNDLG::GETABRECHNUNGSDATEN2()
{
    auto accounts = accountsFor(*this, host_);
    if (!accounts)
        return;
    fees::AccountTables& tables = accounts->tables();
    const std::string participant = rt::AllTrim(controlText("RPNR"));
    const rt::Decimal balance =
        fees::GETABRECHNUNGSDATEN4(tables, participant) + typedPayment(*this) -
        fees::competitionCharges(tables, CPRUEFUNG, fees::levyPerStart(tables.catalogue));
    setCaption(std::string(kNewBalanceCaption) + fees::amountText(balance));
}

void NENNDLG::GETABRECHNUNGSDATEN1()
{
    auto accounts = accountsFor(*this, host_);
    if (!accounts)
        return;
    fees::AccountTables& tables = accounts->tables();
    const std::string participant = rt::AllTrim(controlText("RPNR"));
    std::vector<fees::PaymentRow> rows = fees::paymentRows(tables, participant);
    // The payment being changed counts with the form's amounts and competitions when it is
    // the participant's first row; a later row counts as stored.
    if (!rows.empty() && rows.front().record == NRECNO) {
        rows.front().paid = typedPayment(*this);
        rows.front().assignment = CPRUEFUNG;
    }
    const rt::Decimal balance =
        fees::balanceOfRows(tables, participant, rows, fees::levyPerStart(tables.catalogue));
    setCaption(std::string(kChangedBalanceCaption) + fees::amountText(balance));
}

}  // namespace velm::tournament
