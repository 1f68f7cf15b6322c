#include "tournament/aufteilungdlg.h"

#include "data/referenced_row.h"
#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/edit_text.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/server_row_source.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "toolkit/browse_grid.h"
#include "toolkit/edit_owner.h"
#include "toolkit/ini_file.h"
#include "toolkit/entry_check.h"
#include "toolkit/message_boxes.h"
#include "toolkit/search_term_dialogs.h"
#include "tournament/chosen_records.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fee_table_access.h"
#include "tournament/fee_messages.h"
#include "tournament/fees/account.h"
#include "tournament/fees/amount_text.h"
#include "tournament/fees/competition_slots.h"
#include "tournament/fees/event_accounts.h"
#include "tournament/fees/payment_split.h"
#include "tournament/fees/pre_capture.h"
#include "tournament/fees/rider_lookup.h"
#include "tournament/fees/server_steps.h"
#include "tournament/fees/split_rows.h"
#include "tournament/gebuehrnenner.h"
#include "tournament/geldpruefung.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace velm::tournament {
namespace {

constexpr std::string_view kIniSection = "Aufteilung";
constexpr std::string_view kIniKey =
    "Direkte Pr\xFC"
    "fung";
constexpr std::string_view kEscapeQuestion =
    "Wollen Sie die den Dialog beenden und nicht gespeicherte Daten verwerfen ?";
constexpr std::string_view kRemarkCaption = "Bemerkung (max 100 Zeichen)";
constexpr std::string_view kLocalRiderWarning =
    "HINWEIS! Hier sollen nur die Startpl\xE4tze stehen, f\xFCr welche die Aufteilung gelten soll. \xC4ndern "
    "Sie ggf. dieses Daten ab, sonst kann es sein, dass Ihre Statistik nicht stimmt Dieses w\xE4re der Fall, "
    "wenn Sie bereits Nennergeldeing\xE4nge dieses Teiln. verarbeitet haben !";
constexpr std::string_view kDirectOnText =
    "Nach Best\xE4tingung der Entertaste im Feld Ant.Bar wird Dunap in die Pr\xFC"
    "fungen dieses Teilnehmers verzweigen. Dieses Verhalten wird ausgef\xFChrt bis Sie es wieder abschalten";
constexpr std::string_view kDirectOffText =
    "Sie haben die direkte Verzweigung zur Pr\xFC"
    "fungsauswahl abgeschaltet und m\xFCssen die Schaltfl\xE4"
    "che immer anw\xE4hlen.";

std::unique_ptr<data::tournament::TournamentServer> openTable(std::string_view className,
                                                              const data::DataHost& host)
{
    auto server =
        std::make_unique<data::tournament::TournamentServer>(*data::tournament::findTable(className), host);
    if (!server->isOpen()) {
        toolkit::STOPBOX(server->STATUS());
        return nullptr;
    }
    return server;
}

std::string figure(const dbs::DbServer& server, std::string_view field)
{
    const auto value = dbs::getDecimal(server, field);
    return value ? value->toString() : std::string("0.00");
}

}  // namespace

// The tables of the balance column, opened once for a pre-capture data set; none when
// they could not be opened (said once).
struct AUFTEILUNGDLG::AccountServers {
    std::unique_ptr<fees::EventAccounts> opened;
};

AUFTEILUNGDLG::AUFTEILUNGDLG(QWidget* owner, FeeCaptureHost& host, dbs::DbServer& payer)
    : _AUFTEILUNGDLG(owner), host_(host), payerRecord_(payer.RECNO()), lookUps_(host.dataHost())
{
    payer_ = fees::anchorOf(payer);
    CNENNERPK = fees::text(payer, "RPNR");
    payerName_ = {rt::AllTrim(dbs::asText(payer.FIELDGET("NAME"))), payer.textPage()};
    toolkit::FABINIFILEDUNAP ini(host_.CDUNAPINI().string());
    LDIREKTEPRUEFUNG = rt::Upper(ini.GETSTRING(kIniSection, kIniKey, "Default")) == "TRUE";
    directMode()->setChecked(LDIREKTEPRUEFUNG);
    connect(directMode(), &QCheckBox::clicked, this, [this] { BUTTONCLICK(); });
    connect(grid(), &gui::DataGrid::cellDoubleClicked, this, [this](int, int) { CELLDOUBLECLICK(); });
    edit("NAME")->installEventFilter(this);
}

AUFTEILUNGDLG::~AUFTEILUNGDLG()
{
    grid()->setSource(nullptr, {});
}

const gui::MethodTable<AUFTEILUNGDLG>& AUFTEILUNGDLG::methods()
{
    static const gui::MethodTable<AUFTEILUNGDLG> table{
        {"ARCHIVGLOBAL", &AUFTEILUNGDLG::ARCHIVGLOBAL},
        {"ARCHIVLOKAL", &AUFTEILUNGDLG::ARCHIVLOKAL},
        {"SPEICHERN", &AUFTEILUNGDLG::SPEICHERN},
        {"EDIT", &AUFTEILUNGDLG::EDIT},
        {"VERWERFEN", &AUFTEILUNGDLG::VERWERFEN},
        {"DELETE", &AUFTEILUNGDLG::DELETE},
        {"NENNERGEBUEHREN", &AUFTEILUNGDLG::NENNERGEBUEHREN},
        {"PRUEFUNG", &AUFTEILUNGDLG::PRUEFUNG},
        {"BEENDEN", &AUFTEILUNGDLG::BEENDEN},
        {"ABBRUCH", &AUFTEILUNGDLG::BEENDEN},
    };
    return table;
}

void AUFTEILUNGDLG::SETDATAAUFTEILUNG()
{
    const data::DataHost& tables = host_.dataHost();
    list_ = openTable("SCHECK", tables);
    if (!list_)
        return;
    list_->GOTO(payerRecord_);
    fees::scopeTo(*list_, "BSRT", "R" + fees::storedKey(fees::text(*list_, "ARPNR")));
    source_ = std::make_unique<gui::ServerRowSource>(*list_);
    payerGone_ = false;

    // clang-format off
    static const std::vector<gui::ColumnSpec> columns{
        {.field = "BUCHART", .caption = "S", .width = 3},
        {.field = "NAME", .caption = "Name", .width = 30},
        {.field = "SCHECK", .caption = "Teilscheck", .width = 11, .align = gui::ColumnAlign::Right},
        {.field = "BAR", .caption = "Baranteil", .width = 11, .align = gui::ColumnAlign::Right},
    };
    // clang-format on
    columns_ = columns;
    if (fees::isPreCaptureDataSet(tables.CVANUMMER()))
        columns_.push_back({.field = "XSALDO",
                            .caption = "Last/Gut",
                            .width = 10,
                            .align = gui::ColumnAlign::Right,
                            .compute = [this](const gui::RowSource& source, int row) {
                                return balanceOf(rt::RTrim(source.fieldValue(row, "RPNR")));
                            }});
    grid()->setSource(source_.get(), columns_);
    grid()->freezeColumns(4);
    grid()->setToolTip(gui::toQt("F\xFCr Bemerkungen klicken Sie doppelt mit der Maus den Teilnehmer"));
    AUFCALC();
    list_->GOTOP();
    setChanging(false, true);
    edit("RPNR")->setFocus();
}

void AUFTEILUNGDLG::AUFCALC()
{
    if (!list_)
        return;
    list_->SUSPENDNOTIFICATION();
    const fees::SplitAvailable available = fees::splitAvailable(*list_, payerRecord_);
    list_->RESETNOTIFICATION();
    NSCHECK = available.cheque;
    NBAR = available.cash;
    const std::string caption = fees::splitCaption(payerName_.text, available);
    setCaption(caption);
    setWindowTitle(gui::toQt(caption, rt::HeldTexts{payerName_}));
}

std::string AUFTEILUNGDLG::balanceOf(const std::string& participant)
{
    if (!accounts_) {
        accounts_ = std::make_unique<AccountServers>();
        auto opened = fees::EventAccounts::open(host_.dataHost(), host_.competitionTableWait());
        if (opened)
            accounts_->opened = std::move(*opened);
        else
            toolkit::STOPBOX(opened.failure());
    }
    if (!accounts_->opened)
        return fees::amountText(rt::Decimal::fromUnits(0, 2));
    return fees::amountText(fees::GETABRECHNUNGSDATEN4(accounts_->opened->tables(), participant));
}

bool AUFTEILUNGDLG::followPayer()
{
    if (!list_)
        return false;
    const auto now = fees::anchorNow(*list_, payerRecord_);
    if (now && now->key == rt::AllTrim(payer_.key))
        return false;
    if (!now) {
        // The payment was deleted at another station: nothing more can be split from it.
        payerGone_ = true;
        return true;
    }
    // Another station gave the payer another key: the list shows him under it now, and the
    // next save books under it.
    if (!LNEU && taken_.payer == rt::AllTrim(payer_.key))
        taken_.payer = now->key;  // the row being changed is the payer's: it moves with him
    payer_ = *now;
    CNENNERPK = now->key;
    list_->SUSPENDNOTIFICATION();
    list_->clearScope();
    list_->GOTO(payerRecord_);
    fees::scopeTo(*list_, "BSRT", "R" + fees::storedKey(fees::text(*list_, "ARPNR")));
    list_->RESETNOTIFICATION();
    source_->NOTIFY(*list_, dbs::Notice::FileChange, 0);
    AUFCALC();
    return true;
}

void AUFTEILUNGDLG::followPayerAfterWindow()
{
    const fees::PaymentAnchor taken = payer_;
    if (!followPayer())
        return;
    if (payerGone_)
        toolkit::STOPBOX(fees::paymentDeletedText(taken) + "\r\n" + payerChangedWayOn());
    else
        toolkit::INFOBOX(fees::payerKeyMovedText(taken, CNENNERPK) + "\r\nDie Liste zeigt den Nenner jetzt unter " +
                         CNENNERPK + "; was Sie speichern, wird unter diesem Schl\xFCssel gebucht.");
}

std::string AUFTEILUNGDLG::payerChangedWayOn() const
{
    if (payerGone_)
        return "Schlie\xDF"
               "en Sie die Geldaufteilung; die Zahlung ist nicht mehr in der Liste.";
    return "Die Liste zeigt den Nenner jetzt unter " + CNENNERPK +
           ": speichern Sie erneut, um unter diesem Schl\xFCssel zu buchen.";
}

std::uint32_t AUFTEILUNGDLG::currentRecord() const
{
    return list_ && !list_->eof() ? list_->RECNO() : 0;
}

bool AUFTEILUNGDLG::rowThere()
{
    return list_ && toolkit::currentStillThere(*list_, kSplitRowGoneText, [this] {
               source_->NOTIFY(*list_, dbs::Notice::FileChange, 0);
           });
}

void AUFTEILUNGDLG::backTo(std::uint32_t record)
{
    list_->GOTOP();
    if (record != 0)
        list_->GOTO(record);
}

bool AUFTEILUNGDLG::onPayerRow(bool removing)
{
    if (fees::text(*list_, "BUCHART") != "N")
        return false;
    showRefusal(fees::payerRowRefusal(removing));
    return true;
}

void AUFTEILUNGDLG::lookUpRider(bool local, bool pressed)
{
    forgetLookUpOfAnotherPerson();
    const std::string typed = controlText("RPNR");
    std::unique_ptr<data::tournament::TournamentServer> riders;
    if (rt::AllTrim(typed).empty()) {
        const dbs::ListedRecord chosen = local ? host_.GELDREITERAUSWAHL(this).rider : host_.PARCHIVREITER(this);
        if (!chosen.empty() &&
            (riders = lookUps_.open(local ? "RT" : "REITER", pressed ? edit("RPNR") : nullptr)) &&
            findChosenRider(*riders, chosen)) {
            LLOCAL = LLOCAL || local;
            READARCHIV(*riders);
            edit("TEILSCHECK")->setFocus();
        }
        raise();
        return;
    }
    const auto take = [&](data::tournament::TournamentServer& table) {
        table.SETORDER(2);
        table.GOTOP();
        if (!table.SEEK(dbs::FieldValue(rt::PadR(rt::Left(typed, 7), 7))) || !table.FOUND())
            return false;
        LLOCAL = LLOCAL || local;
        READARCHIV(table);
        edit("TEILSCHECK")->setFocus();
        return true;
    };
    if ((riders = lookUps_.open(local ? "RT" : "REITER", pressed ? edit("NAME") : nullptr)) && take(*riders))
        return;
    // A key the rider archive lacks may be one of the event's riders, as the payment dialog
    // seeks it there too: looked up quietly where the event has no riders table.
    if (!local) {
        riders = std::make_unique<data::tournament::TournamentServer>(*data::tournament::findTable("RT"),
                                                                      host_.dataHost());
        if (riders->isOpen() && take(*riders))
            return;
    }
    toolkit::MessageBeep(toolkit::kSimpleBeep);
    if (!local)
        toolkit::MessageBeep(toolkit::kSimpleBeep);
}

void AUFTEILUNGDLG::ARCHIVGLOBAL()
{
    lookUpRider(false);
}

void AUFTEILUNGDLG::ARCHIVLOKAL()
{
    lookUpRider(true);
}

void AUFTEILUNGDLG::READARCHIV(dbs::DbServer& riders)
{
    if (LLOCAL)
        CPRUEFUNG = fees::assignmentOfRider(dbs::asText(riders.FIELDGET("PRUEF")));
    const fees::RiderData rider = fees::riderData(riders);
    setControlText("NAME", rider.name, riders.textPage());
    setControlText("RPNR", rider.key);
    CSTRASSE = rider.street;
    CPLZ = rider.postcode;
    CORT = rider.place;
    addressKey_ = rt::AllTrim(controlText("RPNR"));
    addressName_ = rt::AllTrim(controlText("NAME"));
    const auto* table = dynamic_cast<const data::tournament::TournamentServer*>(&riders);
    addressTable_ = table ? std::string(table->table().className) : std::string();
    addressRow_ = {riders.RECNO(), rt::AllTrim(rider.name)};
    addressTaken_ = fees::takenNameAndAddress(rider, riders);
}

bool AUFTEILUNGDLG::holdRider(toolkit::BoxesAfterRelease& boxes, TakenRiderHold& hold)
{
    const std::string key = rt::AllTrim(controlText("RPNR"));
    if (addressTable_.empty() || key.empty() || key != addressKey_)
        return true;
    return holdTakenRider(boxes, edit("RPNR"), host_.dataHost(), addressTable_, addressRow_.taken(key), hold);
}

void AUFTEILUNGDLG::forgetLookUpOfAnotherPerson()
{
    if (rt::AllTrim(controlText("RPNR")) == addressKey_ && rt::AllTrim(controlText("NAME")) == addressName_)
        return;
    CSTRASSE.clear();
    CPLZ.clear();
    CORT.clear();
    CPRUEFUNG.clear();
    LLOCAL = false;
    addressKey_.clear();
    addressName_.clear();
    addressTable_.clear();
    addressTaken_.clear();
}

bool AUFTEILUNGDLG::entryLineEmpty() const
{
    for (const char* name : {"RPNR", "NAME", "TEILSCHECK", "TEILBAR"})
        if (!rt::AllTrim(controlText(name)).empty())
            return false;
    return true;
}

void AUFTEILUNGDLG::SPEICHERN()
{
    if (!list_)
        return;
    // Every row entered is stored as it is taken: an empty entry line leaves nothing to
    // store, and the split is done.
    if (LNEU && entryLineEmpty()) {
        BEENDEN();
        return;
    }
    forgetLookUpOfAnotherPerson();
    // A save refused after the row's checks (a lock held elsewhere, the payer changed) keeps
    // the typed row, and the keyboard stays where the save was asked for: Enter there tries
    // again, and moves on to nothing (the list behind "Ant.Bar" would change the payer's row).
    const QPointer<QWidget> askedIn = focusWidget();
    const auto backToAskedIn = [askedIn] {
        if (askedIn)
            gui::focusControl(askedIn);
    };
    fees::SplitShare share{.participant = controlText("RPNR"),
                           .name = controlText("NAME"),
                           .postcode = CPLZ,
                           .place = CORT,
                           .street = CSTRASSE,
                           .cheque = controlText("TEILSCHECK"),
                           .cash = controlText("TEILBAR"),
                           .taken = addressTaken_,
                           .nameReadBy = gui::editPage(control("NAME"))};
    if (LLOCAL)
        share.assignment = CPRUEFUNG;
    // A share refused for what was typed is said before any row is held.
    if (auto refused = fees::checkSplitShare(share, CNENNERPK)) {
        showRefusal(*refused, *this);
        return;
    }
    // The boxes of a refused save come up once the rows below are let go: another station
    // saving this rider or one of his competitions meanwhile is not kept waiting for a box.
    toolkit::BoxesAfterRelease boxes;
    // The rider the share names is held in his table until the share is written.
    TakenRiderHold riderHold;
    if (!holdRider(boxes, riderHold))
        return;
    // So are the competitions his row takes from the event's riders.
    AssignedCompetitionsHold competitionsHold;
    if (LLOCAL &&
        !holdAssignedCompetitions(boxes, control("RPNR"), host_.dataHost(), CPRUEFUNG, competitionsHold))
        return;
    list_->SUSPENDNOTIFICATION();
    rt::HeldTexts quoted;
    const auto saved =
        fees::saveSplitRow(*list_, payer_, share, LNEU ? 0 : changing_, LNEU ? nullptr : &taken_, &quoted);
    list_->RESETNOTIFICATION();
    if (!saved && followPayer()) {
        // The payer's key was changed or his payment deleted at another station: nothing
        // was booked, and the typed row stays for the next save.
        boxes.add([text = saved.error() + "\r\n" + payerChangedWayOn(), held = rt::heldTexts(saved.failure()),
                   backToAskedIn] {
            toolkit::STOPBOX(text, std::nullopt, held);
            backToAskedIn();
        });
        return;
    }
    if (!saved) {
        if (!LNEU && (saved.is(rt::ErrorKind::NotFound) || saved.is(rt::ErrorKind::Invalid))) {
            // The row was deleted or changed at another station: the list shows what is
            // stored now, and the change is left.
            source_->NOTIFY(*list_, dbs::Notice::FileChange, 0);
            AUFCALC();
            boxes.stop(saved.error() + "\r\n" + std::string(toolkit::kListShownAnewText), std::nullopt,
                       quoted);
            VERWERFEN();
            return;
        }
        boxes.add([failure = saved.failure(), backToAskedIn] {
            showFailure(failure);
            backToAskedIn();
        });
        return;
    }
    AUFCALC();
    BLANKSLE();
    backTo(*saved);
    LNEU = true;
    setChanging(false, true);
    if (LDIREKTEPRUEFUNG)
        QTimer::singleShot(0, this, [this] { PRUEFUNG(); });
    else  // the next row starts at "PK", also after Enter in "Ant.Bar": the keys after it land there
        gui::focusControl(edit("RPNR"));
}

void AUFTEILUNGDLG::EDIT()
{
    if (!rowThere() || onPayerRow(false))
        return;
    changing_ = currentRecord();
    LNEU = false;
    setControlText("NAME", rt::AllTrim(dbs::asText(list_->FIELDGET("NAME"))), list_->textPage());
    setControlText("RPNR", rt::AllTrim(dbs::asText(list_->FIELDGET("RPNR"))));
    // The row's own address; the competitions of an earlier look-up are not this row's.
    forgetLookUpOfAnotherPerson();
    CPLZ = fees::text(*list_, "PLZ");
    CORT = fees::text(*list_, "ORT");
    CSTRASSE = fees::text(*list_, "STRASSE");
    addressKey_ = rt::AllTrim(controlText("RPNR"));
    addressName_ = rt::AllTrim(controlText("NAME"));
    addressTable_.clear();  // the row's own participant, as stored
    addressTaken_.clear();
    setControlText("TEILSCHECK", figure(*list_, "SCHECK"));
    setControlText("TEILBAR", figure(*list_, "BAR"));
    taken_ = fees::splitRowState(*list_);
    setChanging(true, true);
    edit("TEILSCHECK")->setFocus();
}

void AUFTEILUNGDLG::VERWERFEN()
{
    BLANKSLE();
    setChanging(false, true);
    edit("RPNR")->setFocus();
    LNEU = true;
}

void AUFTEILUNGDLG::BLANKSLE()
{
    for (const char* name : {"RPNR", "NAME", "TEILSCHECK", "TEILBAR"})
        edit(name)->clear();
    // A name typed for a new row takes the letters the payments table's page holds.
    if (list_)
        gui::setEditPage(edit("NAME"), list_->textPage());
    CORT.clear();
    CPLZ.clear();
    CSTRASSE.clear();
    addressKey_.clear();
    addressName_.clear();
    addressTaken_.clear();
}

void AUFTEILUNGDLG::DELETE()
{
    // The row's fees go with it: nothing is asked while they could not be deleted.
    if (!rowThere() || onPayerRow(true) || refuseFeeTableWrite(host_, "NENNGB"))
        return;
    auto bookedFees = openTable("NENNGB", host_.dataHost());
    if (!bookedFees)
        return;
    const std::uint32_t record = currentRecord();
    // Both questions name the fees that go with the row (also those booked on the
    // participant's own payment); the removal deletes those or nothing.
    const fees::ParticipantFees asked = fees::participantFees(*bookedFees, fees::text(*list_, "RPNR"));
    std::string named;
    for (const std::string& line : asked.lines)
        named += "\r\n" + line;
    const std::string feesText = asked.lines.empty() ? std::string("\r\nDer Teilnehmer hat keine Geb\xFChren.")
                                                     : "\r\nGel\xF6scht werden die Geb\xFChren:" + named;
    if (!toolkit::QUESTBOXNR("Wollen Sie diesen Teilnehmer aus der Aufteilungsliste entfernen ?\r\n"
                             "Dann werden auch alle Geb\xFChren gel\xF6scht !!" +
                                 feesText,
                             "", 840, asked.held))
        return;
    if (!toolkit::QUESTBOXNR("Sind Sie sicher ??" + feesText, "Aufteilung entfernen", 841, asked.held))
        return;
    list_->SUSPENDNOTIFICATION();
    rt::HeldTexts quoted;
    const rt::Status removed = fees::removeSplitRow(*list_, *bookedFees, record, &asked, &quoted);
    list_->RESETNOTIFICATION();
    if (removed.is(rt::ErrorKind::NotFound) || removed.is(rt::ErrorKind::Invalid)) {
        source_->NOTIFY(*list_, dbs::Notice::FileChange, 0);
        toolkit::STOPBOX(removed.error() + "\r\n" + std::string(toolkit::kListShownAnewText), std::nullopt,
                         quoted);
    } else {
        showFailure(removed, quoted);
    }
    AUFCALC();
    list_->GOTOP();
}

void AUFTEILUNGDLG::NENNERGEBUEHREN()
{
    if (refuseFeeTables(host_, {reads("NENNGB")}) || !rowThere() || onPayerRow(false))
        return;
    const std::uint32_t record = currentRecord();
    CRPNR = fees::text(*list_, "RPNR");
    CBUKEY = rt::Left(dbs::asText(list_->FIELDGET("BUKEY")), 4);
    {
        GEBUEHRNENNER fees(this, host_, fees::anchorOf(*list_));
        fees.showModal();
    }
    followPayerAfterWindow();
    AUFCALC();
    backTo(record);
}

void AUFTEILUNGDLG::PRUEFUNG()
{
    if (!rowThere())
        return;
    const std::uint32_t record = currentRecord();
    editRecordCompetitions(this, host_.dataHost(), *list_, record, CPRUEFUNG, LLOCAL ? kLocalRiderWarning : std::string_view());
    followPayerAfterWindow();
    AUFCALC();
    backTo(record);
    LLOCAL = false;
}

void AUFTEILUNGDLG::CELLDOUBLECLICK()
{
    if (!rowThere() || fees::text(*list_, "BUCHART").empty())
        return;
    const std::uint32_t record = currentRecord();
    toolkit::SUCHDLG remark(this);
    // Shown and read by the payments table's page: the letters it holds that Windows-1252 lacks
    // go back as they are, changed remark or not.
    remark.editStoredText(rt::AllTrim(dbs::asText(list_->FIELDGET("BEMERKUNG"))), list_->textPage(),
                          list_->filePath().filename().string());
    remark.setCaption(toolkit::GETCAPTIONTEXT(kRemarkCaption, 1234));
    // Written while the dialog is open: a refusal (the row held elsewhere) keeps the typed remark.
    remark.setStore([&] {
        const rt::Status written = fees::writeRemark(*list_, record, remark.edited());
        showFailure(written);
        return written.ok();
    });
    remark.showModal();
}

void AUFTEILUNGDLG::BUTTONCLICK()
{
    LDIREKTEPRUEFUNG = directMode()->isChecked();
    toolkit::INFOBOX(LDIREKTEPRUEFUNG ? kDirectOnText : kDirectOffText);
    toolkit::FABINIFILEDUNAP(host_.CDUNAPINI().string())
        .SETSTRING(kIniSection, kIniKey, LDIREKTEPRUEFUNG ? "True" : "Default");
}

void AUFTEILUNGDLG::BEENDEN()
{
    endDialog(0);
}

void AUFTEILUNGDLG::SLEUSERAKTION(QWidget* field)
{
    if (field == edit("TEILBAR"))
        SPEICHERN();
}

void AUFTEILUNGDLG::reject()
{
    if (toolkit::QUESTBOXNR(kEscapeQuestion, "", 1229))
        BEENDEN();
}

// The automatic look-up in the rider master when the user moves the focus into or out of the
// name field with a key typed. A box or menu opening over the dialog and closing again moves
// no focus the user asked for: it looks nothing up, so that a look-up's own box never brings
// itself back.
bool AUFTEILUNGDLG::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit("NAME") && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            !rt::AllTrim(controlText("RPNR")).empty())
            lookUpRider(false, false);
    }
    return _AUFTEILUNGDLG::eventFilter(watched, event);
}

}  // namespace velm::tournament
