// The cash book and the fee statistics of the fee-capture window.
#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fee_prints.h"
#include "tournament/fee_table_access.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/cash_book_choices.h"
#include "tournament/gelderfassung.h"
#include "tournament/kabueinaus.h"

#include <QLineEdit>

namespace velm::tournament {

// Both cash buttons end here and differ only in the expense flag, which goes on to SETDATA. A
// refusal for writing SCHECK leaves before any table or dialog is opened.
void GELDERFASSUNG::openCashEntry(bool expense)
{
    if (refuseFeeTables(host_, {writes("SCHECK")}))
        return;
    std::vector<fees::CashBookChoice> choices;
    {
        // The inner block destroys the GST server before the dialog is built; only the choices
        // outlive it.
        data::tournament::TournamentServer catalogue(*data::tournament::findTable("GST"), host_.dataHost());
        choices = fees::windowCashBookChoices(catalogue);
    }
    KABUEINAUS dialog(host_, this);
    dialog.FILLAUSWAHL(choices);
    dialog.SETDATA("", rt::Date(), "", expense, std::string(fees::kCashBookKey), host_.CKABUNUM(),
                   std::string(fees::kCashBookClass));
    // A booking shows in both lists at once, as a saved payment does: the payers list is read
    // anew and stands on it, and the split list beside it follows.
    if (dialog.Show() == 1)
        rereadPayers(dialog.bookedRecord());
    // Runs however the dialog ended; the payers list is reread only for the result 1.
    afterDialog();
}

void GELDERFASSUNG::KABUEINNAHME()
{
    openCashEntry(false);
}

void GELDERFASSUNG::KABUAUSGABE()
{
    openCashEntry(true);
}

void GELDERFASSUNG::KABUDRUCK()
{
    if (refuseFeeTables(host_, {reads("SCHECK")}))
        return;
    // The namespace qualifier is needed: inside this member a bare KABUDRUCK would find the member
    // itself, which takes no arguments.
    if (auto printed = tournament::KABUDRUCK(host_, this); !printed)
        toolkit::STOPBOX(printed.failure());
    focusSearch();
}

// The form's print button carries this name, the menu item for the cash overview carries
// KABUDRUCK; both names lead to the same print.
void GELDERFASSUNG::DRUCKKASSE()
{
    KABUDRUCK();
}

void GELDERFASSUNG::VASTATISTIK(const std::filesystem::path& report, bool preview, bool overview)
{
    if (auto printed = tournament::VASTATISTIK(host_, this, report, preview, overview); !printed)
        toolkit::STOPBOX(printed.failure());
}

void GELDERFASSUNG::DOINFOGELD()
{
    if (refuseFeeTables(host_, {reads("SCHECK")}))
        return;
    tournament::DOINFOGELD(host_, this);
    focusSearch();
}

void GELDERFASSUNG::DOAUFTEILUNGSLISTE()
{
    if (refuseFeeTables(host_, {reads("SCHECK")}))
        return;
    // Without a payments table the payer is the empty string; otherwise it is RPNR of the current
    // record, its trailing blanks cut.
    const std::string payer = payments_ ? rt::RTrim(dbs::asText(payments_->FIELDGET("RPNR"))) : std::string();
    tournament::AUFTEILUNGSLISTE(host_, this, payer);
    focusSearch();
}

}  // namespace velm::tournament
