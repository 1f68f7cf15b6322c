// The payment dialog's look-ups while the user types: a person number (or "#" key) fills
// the payer's data from the rider archive or the event's riders, the look-up buttons and
// the host's rider choosers, and the bank-code completion from the bank table.
#include "data/referenced_row.h"
#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "platform/runtime/strings.h"
#include "toolkit/edit_owner.h"
#include "toolkit/message_boxes.h"
#include "tournament/chosen_records.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fees/rider_lookup.h"
#include "tournament/fees/server_steps.h"
#include "tournament/nenndlg.h"

#include "platform/gui/edit_text.h"

#include <QLineEdit>
#include <iterator>
#include <utility>

namespace velm::tournament {
namespace {

constexpr int kKeyLength = 7;
// The fields a typed key's look-up fills, in the order they are put back: the bank code
// before the bank and place its own look-up brings.
constexpr std::string_view kLookUpFields[] = {"NAME",      "STRASSE", "PLZ",  "ORT",
                                              "BANKKONTO", "BLZ",     "BANK", "BANKORT"};
constexpr int kPersonNumberOrder = 2;

}  // namespace

std::string NENNDLG::lookupKey() const
{
    return rt::PadR(rt::Left(controlText("RPNR"), kKeyLength), kKeyLength);
}

bool NENNDLG::keyIsLookedUp() const
{
    const std::string key = lookupKey();
    return rt::Val(key) > 0 || key.starts_with('#');
}

bool NENNDLG::seekRider(dbs::DbServer& riders, const std::string& key)
{
    if (!riders.isOpen())
        return false;
    riders.clearScope();
    riders.SETORDER(kPersonNumberOrder);
    return riders.SEEK(dbs::FieldValue(key)) && riders.FOUND();
}

void NENNDLG::takeRider(const dbs::DbServer& riders, bool withKey)
{
    const fees::RiderData rider = fees::riderData(riders);
    setControlText("NAME", rider.name, riders.textPage());
    if (withKey)
        setControlText("RPNR", rider.key);
    setControlText("STRASSE", rider.street, riders.textPage());
    setControlText("PLZ", rider.postcode, riders.textPage());
    setControlText("ORT", rider.place, riders.textPage());
    setControlText("BLZ", rider.bankCode);
    setControlText("BANKKONTO", rider.account);
    setTaxKind(rider.taxKind);
    // A rider taken with his key is the user's choice, not a typed key's passing find.
    if (withKey)
        typedLookUp_.reset();
    const auto* table = dynamic_cast<const data::tournament::TournamentServer*>(&riders);
    riderTable_ = table ? std::string(table->table().className) : std::string();
    riderKey_ = rider.key;
    riderRow_ = {riders.RECNO(), rt::AllTrim(rider.name)};
    riderTaken_ = fees::takenNameAndAddress(rider, riders);
}

bool NENNDLG::holdRider(toolkit::BoxesAfterRelease& boxes, TakenRiderHold& hold)
{
    const std::string key = rt::AllTrim(controlText("RPNR"));
    if (riderTable_.empty() || key.empty() || key != rt::AllTrim(riderKey_))
        return true;
    // The save writes the rider's tax kind and bank data and says so when another station
    // holds his row: such a row is taken as read.
    return holdTakenRider(boxes, control("RPNR"), host_.dataHost(), riderTable_, riderRow_.taken(key), hold, true);
}

void NENNDLG::READARCHIV(const dbs::DbServer& riders)
{
    takeRider(riders, true);
}

void NENNDLG::READARCHIVSLE(const dbs::DbServer& riders)
{
    takeRider(riders, false);
}

void NENNDLG::lookUpRider(bool eventRiders)
{
    const std::string_view table = eventRiders ? "RT" : "REITER";
    if (keyIsLookedUp()) {
        auto riders = lookUps_.open(table, control("NAME"));
        if (!riders)
            return;  // named once; the key stays for the user to go on by hand
        if (seekRider(*riders, lookupKey())) {
            READARCHIV(*riders);
            control("BAR")->setFocus();
        } else {
            toolkit::MessageBeep(toolkit::kSimpleBeep);
            control("NAME")->setFocus();
        }
        return;
    }
    if (!eventRiders) {
        if (const dbs::ListedRecord chosen = host_.PARCHIVREITER(this); !chosen.empty()) {
            if (auto riders = lookUps_.open(table, control("RPNR"))) {
                if (findChosenRider(*riders, chosen))
                    READARCHIV(*riders);
                control("BAR")->setFocus();
            }
        }
    } else {
        const EventRiderChoice choice = host_.GELDREITERAUSWAHL(this);
        if (!choice.rider.empty()) {
            bool taken = false;
            if (auto riders = lookUps_.open(table, control("RPNR"))) {
                taken = true;
                if (findChosenRider(*riders, choice.rider))
                    READARCHIV(*riders);
            }
            if (choice.NGELDRECNO > 0)
                switchToPayment(choice.NGELDRECNO);
            if (taken)
                control("BAR")->setFocus();
        }
    }
    raise();
}

void NENNDLG::ARCHIVGLOBAL()
{
    lookUpRider(false);
}

void NENNDLG::ARCHIVLOKAL()
{
    lookUpRider(true);
}

void NENNDLG::switchToPayment(std::uint32_t record)
{
    // The payment loaded before gives up its lock first.
    payment_.reset();
    ISLOCKED = false;
    control("SPEICHERN")->show();
    LNEU = false;
    NRECNO = record;
    READDATA();
}

void NENNDLG::bankCodeChanged()
{
    const std::string code = controlText("BLZ");
    if (code.empty() || LNOCHANGE || !banks_->isOpen())
        return;
    fees::scopeTo(*banks_, "BLZ", code);
    const bool found = !banks_->eof();
    // The bank's texts show and keep the letters of the banks table.
    const rt::TextPage page = found ? banks_->textPage() : paymentsPage_;
    setControlText("BANK", found ? rt::AllTrim(fees::text(*banks_, "KBZ")) : std::string(), page);
    setControlText("BANKORT", found ? rt::AllTrim(fees::text(*banks_, "ORT")) : std::string(), page);
}

void NENNDLG::bankCodeLeft()
{
    const std::string code = controlText("BLZ");
    if (code.empty() || !banks_->isOpen())
        return;
    const std::string bankCode = banks_->eof() ? std::string() : rt::AllTrim(fees::text(*banks_, "BLZ"));
    if (rt::AllTrim(code).size() == bankCode.size())
        return;
    LSTOPEDITCHANGE = true;
    setControlText("BLZ", bankCode);
}

void NENNDLG::EDITCHANGE(std::string_view field)
{
    // The focus stays in the key field while the user types: keys typed on after the key
    // is found stay where the user sees them. Tab or Enter then goes on to the cash field
    // (keyLeft).
    if (field == "RPNR") {
        riderOfKeyTaken_ = false;
        if (loading_)
            typedLookUp_.reset();  // the form shows a stored payment now
    }
    if (loading_)
        return;
    if (LSTOPEDITCHANGE) {
        LSTOPEDITCHANGE = false;
        return;
    }
    if (field == "RPNR") {
        if (keyIsLookedUp()) {
            const std::string key = lookupKey();
            for (dbs::DbServer* riders : {archiveRiders_.get(), eventRiders_.get()})
                if (seekRider(*riders, key)) {
                    if (!typedLookUp_) {
                        typedLookUp_ = LookUpFill{.before = lookUpFieldTexts(), .taxKindBefore = taxKind()};
                        for (std::string_view name : kLookUpFields)
                            typedLookUp_->beforePages.push_back(gui::editPage(control(name)));
                    }
                    READARCHIVSLE(*riders);
                    typedLookUp_->taken = lookUpFieldTexts();
                    typedLookUp_->taxKindTaken = taxKind();
                    riderOfKeyTaken_ = true;
                    return;
                }
        }
        takeBackTypedLookUp();
    } else if (field == "EURO") {
        secondCurrencyChanged();
    } else if (field == "BLZ") {
        bankCodeChanged();
    }
}

std::vector<std::string> NENNDLG::lookUpFieldTexts() const
{
    std::vector<std::string> texts;
    for (std::string_view name : kLookUpFields)
        texts.push_back(controlText(name));
    return texts;
}

void NENNDLG::takeBackTypedLookUp()
{
    if (!typedLookUp_)
        return;
    const LookUpFill fill = *std::exchange(typedLookUp_, std::nullopt);
    for (std::size_t i = 0; i < std::size(kLookUpFields); ++i)
        if (controlText(kLookUpFields[i]) == fill.taken[i])
            setControlText(kLookUpFields[i], fill.before[i], fill.beforePages[i]);
    if (taxKind() == fill.taxKindTaken)
        setTaxKind(fill.taxKindBefore);
}

bool NENNDLG::keyLeft()
{
    if (!riderOfKeyTaken_)
        return false;
    control("BAR")->setFocus(Qt::TabFocusReason);
    return true;
}

void NENNDLG::EDITFOCUSCHANGE(std::string_view field)
{
    if (field == "BAR" || field == "SCHECK")
        GETKONTO();
    if (field == "BLZ" && !LSTOPFOCUSCHANGE)
        bankCodeLeft();
    else
        LSTOPFOCUSCHANGE = false;
}

}  // namespace velm::tournament
