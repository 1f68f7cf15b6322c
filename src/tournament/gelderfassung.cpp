/*
 * Drives the fee-capture window: two lists over the same payments table, and the commands that act
 * on the payer current in the left one. The constructor builds the form, applies the host's modes
 * and opens the lists; a relation then makes the right list follow the left. Commands arrive by
 * name through callMethod. One on the chosen payer first checks table access, then that the record
 * still exists, and where a rule applies asks the fees functions for a refusal before it opens a
 * dialog or writes. When the tables cannot be opened the window still stands, with payments_ null.
 */
#include "tournament/gelderfassung.h"

#include "data/text_helpers.h"
#include "data/tournament/tournament_access.h"
#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "langlib/resource_strings.h"
#include "platform/gui/data_grid.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/resource_dialog.h"
#include "platform/gui/server_row_source.h"
#include "platform/gui/edit_text.h"
#include "platform/gui/text.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/strings.h"
#include "toolkit/edit_owner.h"
#include "toolkit/entry_check.h"
#include "toolkit/message_boxes.h"
#include "toolkit/table_access_boxes.h"
#include "tournament/aufteilungdlg.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fee_help.h"
#include "tournament/fee_prints.h"
#include "tournament/fee_table_access.h"
#include "tournament/fees/fee_table_preparation.h"
#include "tournament/fees/payer_operations.h"
#include "tournament/fees/pre_capture.h"
#include "tournament/gelderfassung_form.h"
#include "tournament/geldpruefung.h"
#include "tournament/nenndlg.h"
#include "tournament/settlement_commands.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace velm::tournament {
namespace {

// SCH order 2 (tag NAM, key SUCHNAME): every record of the payments table by search name.
constexpr std::string_view kPayersTag = "NAM";
// SCH order 6 (tag BSRT, key BUCHART2 + ARPNR): a payer's split records under "R" + his key.
constexpr std::string_view kSplitTag = "BSRT";
// Evaluated on the current payments row: a payer with ARPNR "0012" gives "R0012". It has to match
// the key of the split tag, so a change to either needs the same change in the other.
constexpr std::string_view kSplitRelation = "'R'+ARPNR";

// The names under which commands can be called from outside. callMethod and hasMethod both ask
// this table first, so a command not entered here is answered by the base window or not at all.
const gui::MethodTable<GELDERFASSUNG>& gelderfassungMethods()
{
    using W = GELDERFASSUNG;
    // Built at the first call and shared by all windows of this class. The two casts pick the
    // overloads without arguments: NENNERNEU then starts with an empty participant key, and
    // DOPATCH reports its result.
    static const gui::MethodTable<W> table{
        {"NENNERNEU", static_cast<void (W::*)()>(&W::NENNERNEU)},
        {"NENNEREDIT", &W::NENNEREDIT},
        {"NENNERDELETE", &W::NENNERDELETE},
        {"PRUEFUNG", &W::PRUEFUNG},
        {"STARTEREDIT", &W::STARTEREDIT},
        {"VAVORERFASSUNG", &W::VAVORERFASSUNG},
        {"DOPATCH", static_cast<void (W::*)()>(&W::DOPATCH)},
        {"HILFE", &W::HILFE},
        {"LOADHELP2", &W::LOADHELP2},
        {"GEBART", &W::GEBART},
        {"SCHECKEIN", &W::SCHECKEIN},
        {"GETKWETSTAT", &W::GETKWETSTAT},
        {"GETKWETRUECK", &W::GETKWETRUECK},
        {"PRUEFUNGSSTATISTIK", &W::PRUEFUNGSSTATISTIK},
        {"DOBANKDISK", &W::DOBANKDISK},
        {"KEYF10", &W::KEYF10},
        {"FILECLOSE", &W::FILECLOSE},
        {"KABUEINNAHME", &W::KABUEINNAHME},
        {"KABUAUSGABE", &W::KABUAUSGABE},
        {"DRUCKKASSE", &W::DRUCKKASSE},
        {"KABUDRUCK", &W::KABUDRUCK},
        {"DOINFOGELD", &W::DOINFOGELD},
        {"DOAUFTEILUNGSLISTE", &W::DOAUFTEILUNGSLISTE},
        {"DOABRECHNUNG", &W::DOABRECHNUNG},
        {"DOALLEABRECHNUNG", &W::DOALLEABRECHNUNG},
        {"DOGLOBALKONTO", &W::DOGLOBALKONTO},
        {"GUTLASTSCHRIFTEN", &W::GUTLASTSCHRIFTEN},
    };
    return table;
}

}  // namespace

// The payers list NENNER: the record's kind, name, the Kwet mark and a returned debit.
const std::vector<gui::ColumnSpec>& feeCapturePayerColumns()
{
    // clang-format off
    static const std::vector<gui::ColumnSpec> columns{
        {.field = "BUCHART", .caption = "St", .width = 4, .readOnly = true},
        {.field = "NAME", .caption = "Nenner", .width = 35, .readOnly = true},
        {.field = "XKWET", .caption = "Kwet", .width = 8, .readOnly = true,
         .compute = [](const gui::RowSource& source, int row) {
             // Only the first letter of DTAUS counts: "N" and "N1" both show the mark, and an
             // empty field leaves the cell blank.
             return source.fieldValue(row, "DTAUS").starts_with("N") ? std::string("KWET") : std::string();
         }},
        {.field = "XRLAST", .caption = "R\xFC" "cklast", .width = 11, .align = gui::ColumnAlign::Right,
         .readOnly = true, .compute = [](const gui::RowSource& source, int row) {
             // The number is read just to decide whether the cell shows something; what appears is
             // the stored text, trimmed. A field "  25 " shows "25", while zero or a negative
             // amount leaves the cell empty.
             const std::string value = source.fieldValue(row, "SCHECKPL");
             return rt::Decimal::leadingNumber(value).sign() > 0 ? rt::AllTrim(value) : std::string();
         }},
    };
    // clang-format on
    return columns;
}

// The starter-account list STARTERKONTO: the split records of the selected payer.
const std::vector<gui::ColumnSpec>& feeCaptureAccountColumns()
{
    // clang-format off
    static const std::vector<gui::ColumnSpec> columns{
        {.field = "BUCHART", .caption = "S", .width = 3, .readOnly = true},
        {.field = "NAME", .caption = "Starter", .width = 26, .readOnly = true},
        {.field = "SCHECK", .caption = "Scheck/Lastschrift", .width = 17, .readOnly = true},
        {.field = "BAR", .caption = "Bar", .width = 13, .readOnly = true},
    };
    // clang-format on
    return columns;
}

// The order matters: controls are looked up in the form, modes are applied to those controls, and
// the lists are opened last. Search and double-clicks are connected only when openLists succeeded,
// so without tables they do nothing.
GELDERFASSUNG::GELDERFASSUNG(FeeCaptureHost& host, QWidget* parent) : gui::DataWindow(parent), host_(host)
{
    gui::ResourceForm* form = setForm(gelderfassungForm());
    setCaption(kFeeCaptureCaption);
    setMenu(GELDMENUE());
    // The bank-disk item leaves the menu; its tool-bar button "DatAus" stays.
    if (QAction* bankDisk = menu()->itemAction(geld::kBankDisk))
        bankDisk->setVisible(false);
    // Runs before applyModes, so the late-entry caption set there is the last one the pre-capture
    // button gets.
    applyLibraryTexts();

    search_ = form->control<QLineEdit>("SUCHNENNER");
    search_->setMaxLength(kSearchLength);
    balance_ = form->control<QLabel>("SALDOTEXT");
    payers_ = new gui::DataGrid(this);
    payers_->setOwner(this);
    payers_->setReadOnly(true);
    // The grid takes the place the form keeps under this name. It has no rows yet; openLists gives
    // it its source. Both grids are read-only because payments are changed through the commands,
    // with their checks.
    form->controls().replace("NENNER", payers_);
    accountsGrid_ = new gui::DataGrid(this);
    accountsGrid_->setOwner(this);
    accountsGrid_->setReadOnly(true);
    form->controls().replace("STARTERKONTO", accountsGrid_);

    const std::string event = host.dataHost().CVANUMMER();
    // Read once and kept: the delete rule, DOPATCH and the settlements all go by this value for as
    // long as the window lives.
    preCaptureDataSet_ = fees::isPreCaptureDataSet(event);
    // Has to be copied before applyModes, which reads the member and not the host.
    LVORERFASSUNG = host.LVORERFASSUNG();
    applyModes();

    if (openLists()) {
        connect(search_, &QLineEdit::textEdited, this,
                [this](const QString&) { SUCHNENNER(gui::editText(search_)); });
        // A double-click on a payer posts the change command; one on a split row opens the
        // split dialog of the current payer.
        connect(payers_, &gui::DataGrid::cellDoubleClicked, this, [this] {
            // The command runs later from the event queue, and the window may be gone by then. The
            // guarded pointer turns null in that case and the click is dropped.
            QPointer<GELDERFASSUNG> self(this);
            gui::postCommand(this, [self] {
                if (self)
                    self->DISPATCH(geld::kEditPayerMessage);
            });
        });
        connect(accountsGrid_, &gui::DataGrid::cellDoubleClicked, this, [this] { STARTEREDIT(); });
    }
}

GELDERFASSUNG::~GELDERFASSUNG()
{
    // The grids are child widgets, destroyed by the base class after this class's members. They
    // must let go of the row sources here, or they would still point to sources already freed.
    payers_->setSource(nullptr, {});
    accountsGrid_->setSource(nullptr, {});
    // The relation was given a plain pointer to accounts_, which is declared after payments_ and
    // so destroyed before it. Clearing it keeps payments_ from holding a server that no longer
    // exists.
    if (payments_)
        payments_->CLEARRELATION();
    accountsSource_.reset();
    payersSource_.reset();
}

// Replaces the form's captions and tooltips by the texts of the resource library; each entry
// brings a default text along with its number. An entry whose control the form lacks is skipped.
void GELDERFASSUNG::applyLibraryTexts()
{
    for (const LibraryText& text : gelderfassungLibraryTexts()) {
        QWidget* widget = control(text.control);
        if (!widget)
            continue;
        const QString caption =
            gui::toQt(langlib::loadResourceString(text.captionDefault, text.captionNumber));
        // Buttons take the text directly. Other widgets get it through the Qt property "title", as
        // group boxes have; on a widget without such a property the call changes nothing visible.
        if (auto* button = qobject_cast<QPushButton*>(widget))
            button->setText(caption);
        else
            widget->setProperty("title", caption);
        // Description number 0 stands for no description, and the tooltip is then left as it was.
        if (text.descriptionNumber != 0)
            widget->setToolTip(
                gui::toQt(langlib::loadResourceString(text.descriptionDefault, text.descriptionNumber)));
    }
}

// Hides or renames what the host's modes do not offer. It affects the controls and one menu item;
// the methods behind them stay callable by name and make their own checks.
void GELDERFASSUNG::applyModes()
{
    if (!LVORERFASSUNG) {
        if (QAction* command = menu()->itemAction(geld::kPreCaptureCommand))
            command->setEnabled(false);
        control(geld::kPreCapture)->hide();
    }
    // Back entry and late entry share one button: LLATEENTRY picks the caption, but is asked only
    // when LNACHERFASSUNG is set.
    if (host_.LNACHERFASSUNG()) {
        const std::uint32_t number = host_.LLATEENTRY() ? kLateEntryCaptionNumber : kBackEntryCaptionNumber;
        static_cast<QPushButton*>(control(geld::kPreCapture))
            ->setText(gui::toQt(toolkit::GETDLLTEXT(number)));
    }
    // The delete button stays only for an event number whose value is zero. NENNERDELETE does not
    // rely on this and asks deleteRefusal itself.
    if (!fees::eventValueIsZero(host_.dataHost().CVANUMMER()))
        control(geld::kDeletePayer)->hide();
    if (!host_.GETKABUSTAT())
        for (int id :
             {geld::kCashBox, geld::kCashIncome, geld::kCashExpense, geld::kCashPrint, geld::kCashHelp})
            control(id)->hide();
}

// Opens both lists or neither. On false the user has already been told why, and payments_,
// accounts_ and the sources are still null, which the helpers below test for.
bool GELDERFASSUNG::openLists()
{
    const data::DataHost& tables = host_.dataHost();
    // Comes before the tables are opened, because this step makes the event's fee tables ready.
    if (auto prepared = fees::prepareFeeTables(tables.CDATAPATH(), tables.CVANUMMER(), host_.competitionTableWait());
        !prepared) {
        toolkit::STOPBOX(prepared.failure());
        return false;
    }
    // The payments are listed also from a table that takes no writes; the window then says
    // why once, and each command that writes it refuses at once.
    auto payers = data::tournament::openReadable("SCHECK", tables);
    const bool listed = toolkit::announceTableAccess(payers.access, data::kListStaysEmptyText);
    announceFeeTables(host_);
    if (!listed)
        return false;
    // A second server on the same table, because a server has one order and one position: the
    // payers run by name while the split records stand on the selected payer's key.
    auto split = data::tournament::openReadable("SCHECK", tables);
    if (!split.readable()) {
        toolkit::announceTableAccess(split.access, data::kListStaysEmptyText);
        return false;
    }
    // Taken over only once both openings have succeeded, so a failure of the second never leaves a
    // half-built pair.
    payments_ = std::move(payers.server);
    // Typed as the payments table holds its letters, every letter taken (gui::setSearchPage).
    if (search_)
        gui::setSearchPage(search_, payments_->textPage());
    accounts_ = std::move(split.server);
    // Both orders are set before the relation, which looks up its key in the order active on
    // accounts_.
    payments_->SETORDER(kPayersTag);
    accounts_->SETORDER(kSplitTag);
    accounts_->GOTOP();
    payments_->SETSELECTIVERELATION(accounts_.get(), kSplitRelation);
    // Moving to the top after the relation is set makes accounts_ follow to the first payer's
    // split records before the grids read them.
    payments_->GOTOP();
    payersSource_ = std::make_unique<gui::ServerRowSource>(*payments_);
    payers_->setSource(payersSource_.get(), feeCapturePayerColumns());
    accountsSource_ = std::make_unique<gui::ServerRowSource>(*accounts_);
    accountsGrid_->setSource(accountsSource_.get(), feeCaptureAccountColumns());
    return true;
}

// Null when no form is set or the form has no control of this id; applyLibraryTexts depends on
// that for its skip.
QWidget* GELDERFASSUNG::control(int id) const
{
    return surface() ? surface()->controls().byId(id) : nullptr;
}

// The base window is asked only when the own table did not take the name, so an entry here wins
// over a base method of the same name.
bool GELDERFASSUNG::callMethod(std::string_view name)
{
    return gelderfassungMethods().call(*this, name) || gui::DataWindow::callMethod(name);
}

// Must look in the same two places as callMethod, or a command would be announced that cannot run.
bool GELDERFASSUNG::hasMethod(std::string_view name) const
{
    return gelderfassungMethods().has(name) || gui::DataWindow::hasMethod(name);
}

void GELDERFASSUNG::showRefusal(const fees::Refusal& refusal)
{
    if (refusal.box == fees::BoxKind::Info)
        toolkit::INFOBOX(refusal.text, refusal.caption);
    else
        toolkit::STOPBOXNR(refusal.text, refusal.caption, refusal.number);
}

void GELDERFASSUNG::focusSearch()
{
    if (search_)
        search_->setFocus();
}

void GELDERFASSUNG::rereadPayers(std::uint32_t recordNumber)
{
    if (!payments_)
        return;
    // The position is noted before GOTOP leaves it. A number beyond the last record leaves the
    // list at the top: with 118 records, 120 ends on the first payer.
    const std::uint32_t record = recordNumber != 0 ? recordNumber : payments_->RECNO();
    payments_->GOTOP();
    if (record != 0 && record <= payments_->LASTREC())
        payments_->GOTO(record);
}

bool GELDERFASSUNG::payerThere()
{
    // Covers an empty table as well as tables that were never opened; in both cases no payer can
    // be current.
    if (!payments_ || payments_->eof()) {
        toolkit::STOPBOX(kNoPayerChosenText);
        return false;
    }
    // The callback refreshes through the row source, since that is what the grid draws from.
    // payersSource_ exists whenever payments_ does, as openLists sets both.
    return toolkit::currentStillThere(*payments_, kPayerGoneText, [this] {
        payersSource_->NOTIFY(*payments_, dbs::Notice::FileChange, 0);
    });
}

void GELDERFASSUNG::afterDialog()
{
    focusSearch();
}

// ---- Payer operations ---------------------------------------------------------------

void GELDERFASSUNG::NENNERNEU(const std::string& participantKey)
{
    if (refuseFeeTables(host_, {writes("SCHECK")}))
        return;
    // Stays 0 unless the dialog saves. After a cancel the list is not reread and keeps its place.
    std::uint32_t record = 0;
    if (paymentDialog(true, participantKey, record) == 1)
        rereadPayers(record);
    afterDialog();
}

void GELDERFASSUNG::NENNEREDIT()
{
    // A payment that can only be read is shown without "Speichern".
    if (refuseFeeTables(host_, {reads("SCHECK")}) || !payerThere())
        return;
    if (auto refusal = fees::changeRefusal(fees::payerRecordOf(*payments_))) {
        showRefusal(*refusal);
        return;
    }
    // Goes in as the payment to change and comes back as the one saved. After a cancel the list is
    // reread too, with 0, which keeps the present record.
    std::uint32_t record = payments_->RECNO();
    const bool saved = paymentDialog(false, {}, record) == 1;
    rereadPayers(saved ? record : 0);
    afterDialog();
}

// Deletes in stages: access and presence, the rule for this data set, a reading of the records
// concerned, two questions, a second look at the payment, and only then the delete. Every early
// way out puts the focus back into the search.
void GELDERFASSUNG::NENNERDELETE()
{
    if (refuseFeeTables(host_, {writes("SCHECK"), writes("NENNGB")}) || !payerThere()) {
        focusSearch();
        return;
    }
    // Kept from before the questions, so that payerUnchanged can compare it with what the record
    // holds after them.
    const fees::PayerRecord record = fees::payerRecordOf(*payments_);
    if (auto refusal = fees::deleteRefusal(record, preCaptureDataSet_)) {
        showRefusal(*refusal);
        focusSearch();
        return;
    }
    const data::DataHost& tables = host_.dataHost();
    // Servers of their own on both tables, so looking up and deleting the payer's records does not
    // move the list's server or its relation.
    data::tournament::TournamentServer payments(*data::tournament::findTable("SCHECK"), tables);
    data::tournament::TournamentServer bookedFees(*data::tournament::findTable("NENNGB"), tables);
    if (!payments.isOpen() || !bookedFees.isOpen()) {
        toolkit::STOPBOX(!payments.isOpen() ? payments.STATUS() : bookedFees.STATUS());
        focusSearch();
        return;
    }
    // What the questions are about: the delete takes these records, or none when another
    // station deleted or added one of them meanwhile.
    const auto asked = fees::payerRecords(payments, bookedFees, record.payerKey);
    // A failed reading ends here without a question. Otherwise the condition runs from left to
    // right: a "no" to either question stops silently, and the payment is looked at again only
    // after both were answered "yes".
    if (!asked) {
        toolkit::STOPBOX(asked.failure());
    } else if (toolkit::QUESTBOXNR(fees::kDeleteQuestion, "", fees::kDeleteQuestionNumber) &&
               toolkit::QUESTBOXNR(fees::kDeleteWarning, "", fees::kDeleteWarningNumber) && payerUnchanged(record)) {
        rt::HeldTexts quoted;
        if (auto deleted = fees::deletePayer(payments, bookedFees, record.payerKey, &*asked, &quoted);
            !deleted) {
            // The list is refreshed before the box opens, so the present rows already show behind
            // the message.
            if (deleted.is(rt::ErrorKind::NotFound))
                payersSource_->NOTIFY(*payments_, dbs::Notice::FileChange, 0);
            toolkit::STOPBOX(deleted.error(), std::nullopt, quoted);
        } else if (*deleted > 0) {
            // A successful call returns a count: 0 needs no message, while 1 or 5 records held
            // elsewhere both lead here.
            toolkit::DATENSATZBELEGT();  // one box, however many records another station holds
        }
    }
    // Reached whether the delete went through, failed or was declined, so the list ends on its
    // first payer in each case.
    payments_->GOBOTTOM();
    payments_->GOTOP();
    focusSearch();
}

bool GELDERFASSUNG::payerUnchanged(const fees::PayerRecord& asked)
{
    // Another station may have deleted the payment or changed its key while the questions
    // were open: the delete goes by what the record holds now.
    if (!payerThere())
        return false;
    const fees::PayerRecord now = fees::payerRecordOf(*payments_);
    // Both keys must agree. If the payer key was "0012" when asked and is "0015" now, nothing is
    // deleted and the box names both.
    if (now.payerKey == asked.payerKey && now.key == asked.key)
        return true;
    payersSource_->NOTIFY(*payments_, dbs::Notice::FileChange, 0);
    toolkit::STOPBOX(payerChangedText(asked.payerKey, now.payerKey));
    return false;
}

void GELDERFASSUNG::PRUEFUNG()
{
    if (refuseFeeTables(host_, {writes("SCHECK")}) || !payerThere())
        return;
    if (auto refusal = fees::competitionsRefusal(fees::payerRecordOf(*payments_))) {
        showRefusal(*refusal);
        return;
    }
    // Noted together with CPRUEFUNG, which the dialog fills. paymentDialog hands both on, so the
    // competitions stay tied to the payment they belong to.
    competitionsRecord = payments_->RECNO();
    editRecordCompetitions(this, host_.dataHost(), *payments_, competitionsRecord, CPRUEFUNG);
    afterDialog();
}

void GELDERFASSUNG::STARTEREDIT()
{
    if (refuseFeeTables(host_, {writes("SCHECK")}) || !payerThere())
        return;
    // A refusal does not return here, unlike in PRUEFUNG: the list is reread and the search gets
    // the focus either way.
    if (auto refusal = fees::splitRefusal(fees::payerRecordOf(*payments_))) {
        showRefusal(*refusal);
    } else {
        splitDialog();
        (void)payments_->UNLOCK();  // the split dialog committed (and checked) each of its writes
    }
    rereadPayers();
    afterDialog();
}

void GELDERFASSUNG::VAVORERFASSUNG()
{
    // Switched off before the host's entry is started; closeEvent switches it on again.
    host_.setLVORERFASSUNGFRAGE(false);
    // The posted command holds the host and not the window, so it uses no member of this window
    // when it runs.
    FeeCaptureHost* host = &host_;
    gui::postCommand(this, [host] { host->preCaptureEntry(); });
    focusSearch();
}

// With report false, the outcome of the host's run is not shown, not even a failure; the
// pre-capture notice appears regardless. The list is reread in each case and then ends at the top,
// not on the former payer.
void GELDERFASSUNG::DOPATCH(bool report)
{
    if (preCaptureDataSet_) {
        toolkit::INFOBOX(kPatchInPreCaptureText);
    } else {
        const rt::Status patched = host_.DOPATCH(report);
        if (report)
            toolkit::INFOBOX(patched ? std::string(kPatchDoneText) : patched.error());
    }
    rereadPayers();
    if (payments_)
        payments_->GOTOP();
}

bool GELDERFASSUNG::DISPATCH(int message)
{
    if (message != geld::kEditPayerMessage)
        return false;
    // Makes its own checks again, which matters after a double-click: the payer may have been
    // deleted between the click and the posted message.
    NENNEREDIT();
    return true;
}

// Called for each edit the user makes in the search field, so every letter seeks anew from the
// whole text. The text is turned into a search name first, because the active order holds search
// names.
void GELDERFASSUNG::SUCHNENNER(const std::string& text)
{
    if (!payments_)
        return;
    // No soft seek: a search name that begins with the typed text is found, else the list
    // beeps and goes to its top.
    if (payments_->SEEK(dbs::FieldValue(data::searchNameOfTableText(text, payments_->textPage()))) &&
        payments_->FOUND())
        return;
    toolkit::MessageBeep(toolkit::kSimpleBeep);
    payments_->GOTOP();
}

// Uses nothing of the window: server, range and selection all come from the caller.
int GELDERFASSUNG::GETMAXTEILNEHMER(dbs::DbServer& server, const std::string& lowerBound,
                                    const std::string& upperBound,
                                    const std::vector<std::uint32_t>& selection)
{
    return fees::countParticipants(server, lowerBound, upperBound, selection);
}

void GELDERFASSUNG::SETNENNER(const std::string& text)
{
    if (balance_)
        balance_->setText(gui::toQt(text));
}

// Follows the rules of rereadPayers: 0 keeps the present record, and a number past the end goes to
// the top.
void GELDERFASSUNG::GONENNER(std::uint32_t recordNumber)
{
    rereadPayers(recordNumber);
}

// ---- Help, host lists, closing ------------------------------------------------------

void GELDERFASSUNG::HILFE()
{
    openHelpDocument(host_, this, kHelpDocument);
}

void GELDERFASSUNG::LOADHELP2()
{
    host_.LOADHELP(this, kCashHelpFile);
}

void GELDERFASSUNG::LOADHELP(const std::string& helpFile)
{
    host_.LOADHELP(this, helpFile);
}

void GELDERFASSUNG::GEBART()
{
    host_.GEBART();
}

void GELDERFASSUNG::SCHECKEIN()
{
    // A refusal skips just the host's work; the focus returns to the search in both cases. The two
    // commands after this one do the same.
    if (!refuseFeeTables(host_, {reads("SCHECK")}))
        host_.SCHECKEIN(this);
    focusSearch();
}

void GELDERFASSUNG::GETKWETSTAT()
{
    if (!refuseFeeTables(host_, {reads("SCHECK")}))
        host_.GETKWETSTATISTIK(this);
    focusSearch();
}

void GELDERFASSUNG::GETKWETRUECK()
{
    if (!refuseFeeTables(host_, {reads("SCHECK")}))
        host_.GETKWETRUECK(this);
    focusSearch();
}

void GELDERFASSUNG::PRUEFUNGSSTATISTIK()
{
    // The statistics count each competition's starters too: a damaged starters table is
    // refused as the competitions and payments are (a missing one only leaves the count out).
    if (!refuseFeeTables(host_, {reads("PR"), reads("SCHECK")}) && !refuseDamagedFeeTables(host_, {"VAPR"}))
        host_.PRUEFUNGSSTATISTIK(this);
    focusSearch();
}

void GELDERFASSUNG::DOBANKDISK()
{
    host_.DOBANKDISK(this);
    focusSearch();
}

void GELDERFASSUNG::KEYF10()
{
    // Goes through the full command, so the key gets the same table and payer checks as the menu.
    DOABRECHNUNG();
}

void GELDERFASSUNG::FILECLOSE()
{
    closeWindow();
}

// The base class decides first; a refused close leaves window and host as they are. After that
// closed_ lets the hand-back to the host happen once, however many close events arrive.
void GELDERFASSUNG::closeEvent(QCloseEvent* event)
{
    gui::DataWindow::closeEvent(event);
    if (!event->isAccepted() || closed_)
        return;
    // Set before the host is called, so a further close event raised by that call returns early.
    closed_ = true;
    hide();
    host_.REMOVECHILD();
    host_.setLVORERFASSUNGFRAGE(true);
}

// ---- Dialogs of the fee capture -------------------------------------------------------

int GELDERFASSUNG::paymentDialog(bool isNew, const std::string& participantKey, std::uint32_t& recordNumber)
{
    // Gets the competitions last taken and the record they belong to, besides the pre-capture
    // mode. The participant key is used for a new payment only.
    NENNDLG dialog(this, host_, LVORERFASSUNG, CPRUEFUNG, competitionsRecord);
    if (isNew) {
        if (!participantKey.empty())
            dialog.SETRPNR(participantKey);
        dialog.setCaption("Neuanlage : " + gui::fromQt(dialog.windowTitle()));
        dialog.READDATANEU();
    } else {
        // READDATA takes no argument, so the record number has to be set before it.
        dialog.NRECNO = recordNumber;
        dialog.READDATA();
        dialog.setCaption("Bearbeiten : " + gui::fromQt(dialog.windowTitle()));
    }
    const int result = dialog.showModal();
    // The caller's number changes only after a save; NENNERNEU and NENNEREDIT count on that when
    // they reposition the list.
    if (result == 1)
        recordNumber = dialog.NRECNO;
    return result;
}

void GELDERFASSUNG::splitDialog()
{
    // The dialog works on the list's own server, not on a copy. That is why STARTEREDIT afterwards
    // releases locks and rereads the list.
    AUFTEILUNGDLG split(this, host_, *payments_);
    split.SETDATAAUFTEILUNG();
    split.showModal();
}

// ---- Cash book, statistics and overview lists: gelderfassung_cash.cpp --------------------

// ---- Settlements, open items, global balancing -----------------------------------------

void GELDERFASSUNG::DOABRECHNUNG()
{
    // One settlement for the current payer: the bookings are only read, and a payer must be
    // chosen. The runs over many payers below need write access to NENNGB instead and do not ask
    // for a current payer.
    if (refuseFeeTables(host_, {reads("SCHECK"), reads("NENNGB"), reads("GST"), reads("PR")}) ||
        !payerThere()) {
        focusSearch();
        return;
    }
    // The qualifier is needed: inside the class the plain name would find this method and not the
    // free function. The same holds for the three commands below.
    tournament::DOABRECHNUNG(
        {.host = host_, .window = this, .payers = OSRV(), .preCapture = preCaptureDataSet_});
    focusSearch();
}

void GELDERFASSUNG::DOALLEABRECHNUNG()
{
    // The run books the handling fees it is given.
    if (refuseFeeTables(host_, {writes("NENNGB"), reads("SCHECK"), reads("GST"), reads("PR")}))
        return;
    tournament::DOALLEABRECHNUNG(
        {.host = host_, .window = this, .payers = OSRV(), .preCapture = preCaptureDataSet_});
    focusSearch();
}

void GELDERFASSUNG::DOGLOBALKONTO()
{
    if (refuseFeeTables(host_, {writes("NENNGB"), reads("SCHECK"), reads("GST"), reads("PR")}))
        return;
    tournament::DOGLOBALKONTO(
        {.host = host_, .window = this, .payers = OSRV(), .preCapture = preCaptureDataSet_});
    focusSearch();
}

void GELDERFASSUNG::GUTLASTSCHRIFTEN()
{
    // Every evaluation of the catalogue reads the accounts; its lists read the riders,
    // starters and accounts besides.
    if (refuseFeeTables(host_, {reads("SCHECK"), reads("NENNGB"), reads("GST"), reads("PR")}) ||
        refuseDamagedFeeTables(host_, {"RT", "VAPR", "KONTO"}))
        return;
    // The box lists, cash payments and fee statistics of the catalogue print as the fee prints do.
    SettlementContext context{
        .host = host_, .window = this, .payers = OSRV(), .preCapture = preCaptureDataSet_};
    // Both callbacks hold this window and are set before the call that uses the context. List
    // evaluations pass true where the statistics pass on the caller's overview choice.
    context.listEvaluation = [this](std::string_view code, const std::vector<std::string>& reports,
                                    bool preview) {
        printFeeEvaluation(host_, this, code, reports, preview, true);
    };
    // The statistics use the fixed code "G" and a single report, wrapped into a list because the
    // print function takes several.
    context.feeStatistics = [this](const std::string& report, bool preview, bool overview) {
        printFeeEvaluation(host_, this, "G", {report}, preview, overview);
    };
    tournament::GUTLASTSCHRIFTEN(context);
    focusSearch();
}

}  // namespace velm::tournament
