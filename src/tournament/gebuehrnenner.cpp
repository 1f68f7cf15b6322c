/*
 * Lists the fees booked under one payment and lets the user add, change or delete them.
 * GEBUEHRNENNER opens NENNGB, scopes it to the payment's key and shows it in a grid through a row
 * source. NEU and EDIT fill the entry form NGEBUEHR with SETDATA and give it a store callback
 * before showing it. The form checks what was typed and calls that callback while still open, and
 * it closes only when the callback returns true, so a failed write need not lose the entry. When
 * the list closes, AGEBUEHREN receives the records visible in its scope.
 */
#include "tournament/gebuehrnenner.h"

#include "data/tournament/tournament_access.h"
#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/gui/edit_text.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/server_row_source.h"
#include "platform/runtime/strings.h"
#include "platform/win/profile.h"
#include "toolkit/browse_grid.h"
#include "toolkit/entry_check.h"
#include "toolkit/message_boxes.h"
#include "toolkit/number_fields.h"
#include "toolkit/table_access_boxes.h"
#include "toolkit/sle.h"
#include "toolkit/typing_limit.h"
#include "tournament/chosen_records.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fee_messages.h"
#include "tournament/fees/amount_text.h"
#include "tournament/fees/fee_bookings.h"
#include "tournament/fees/server_steps.h"

#include <QLineEdit>
#include <QRadioButton>

namespace velm::tournament {
namespace {

using gui::ControlKind;
namespace style = gui::style;

// clang-format off
const gui::ControlSpec kListControls[] = {
    {.id = 100, .kind = ControlKind::Custom, .name = "GEBUEHR", .x = 4, .y = 4, .width = 255, .height = 165},
    {.id = 101, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "En&de", .x = 205, .y = 175, .width = 54, .height = 15, .style = style::HyperLabelTip, .description = "Geb\xFChrenerfassung beenden"},
    {.id = 102, .kind = ControlKind::PushButton, .name = "NEU", .caption = "&Neu", .x = 4, .y = 175, .width = 54, .height = 15, .style = style::HyperLabelTip, .description = "Eine neue Geb\xFChr erfassen"},
    {.id = 103, .kind = ControlKind::PushButton, .name = "EDIT", .caption = "\xC4nd&ern", .x = 62, .y = 175, .width = 54, .height = 15, .style = style::HyperLabelTip, .description = "Markierte Geb\xFChr \xE4ndern"},
    {.id = 104, .kind = ControlKind::PushButton, .name = "DEL", .caption = "&L\xF6schen", .x = 120, .y = 175, .width = 54, .height = 15, .style = style::HyperLabelTip, .description = "Markierte Geb\xFChr l\xF6schen"},
};

// GROUP1 and the four radio buttons start hidden, because a fee from the catalogue brings its
// booking kind with it. SETBUCHTEXT shows the group and the first two buttons when the user has to
// choose the kind.
const gui::ControlSpec kFeeControls[] = {
    {.id = 100, .kind = ControlKind::Edit, .name = "GEBART", .x = 8, .y = 10, .width = 180, .height = 12, .style = style::Disabled},
    {.id = 101, .kind = ControlKind::Edit, .name = "ANZAHL", .x = 8, .y = 40, .width = 24, .height = 12},
    {.id = 102, .kind = ControlKind::Edit, .name = "GEBDM", .x = 62, .y = 40, .width = 50, .height = 12},
    {.id = 103, .kind = ControlKind::Edit, .name = "SUMME", .x = 128, .y = 40, .width = 60, .height = 12, .style = style::Disabled},
    {.id = 104, .kind = ControlKind::Edit, .name = "STEUER", .x = 8, .y = 70, .width = 40, .height = 12},
    {.id = 105, .kind = ControlKind::Edit, .name = "BEMERKUNG", .x = 8, .y = 100, .width = 280, .height = 12},
    {.id = 106, .kind = ControlKind::FixedText, .name = "MWST", .caption = "Indiv.Steuer", .x = 8, .y = 58, .width = 60, .height = 10},
    {.id = 107, .kind = ControlKind::FixedText, .name = "ANZAHLTEXT", .caption = "Anzahl", .x = 8, .y = 28, .width = 40, .height = 10},
    {.id = 108, .kind = ControlKind::FixedText, .name = "WAEHRUNG", .caption = "a\xB4" "DM/ %", .x = 36, .y = 42, .width = 24, .height = 10},
    {.id = 109, .kind = ControlKind::FixedText, .name = "GLEICH", .caption = "=", .x = 116, .y = 42, .width = 8, .height = 10},
    {.id = 110, .kind = ControlKind::PushButton, .name = "SPEICHERN", .caption = "&Speichern", .x = 176, .y = 138, .width = 54, .height = 15},
    {.id = 111, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 236, .y = 138, .width = 54, .height = 15},
    {.id = 112, .kind = ControlKind::GroupBox, .name = "GROUP1", .caption = "Bu-Art", .x = 196, .y = 4, .width = 98, .height = 86, .style = style::Hidden},
    {.id = 113, .kind = ControlKind::RadioButton, .name = "LASTSCHRIFT", .caption = "&Lastschrift  Indiv.Steuer n.m\xF6glich", .tooltip = "Kein Steuerausweis m\xF6glich", .x = 200, .y = 14, .width = 92, .height = 16, .style = style::Hidden},
    {.id = 114, .kind = ControlKind::RadioButton, .name = "GUTSCHRIFT", .caption = "&Gutschrift Indiv.Steuer n.m\xF6glich", .tooltip = "Kein Steuerausweis m\xF6glich", .x = 200, .y = 32, .width = 92, .height = 16, .style = style::Hidden},
    {.id = 115, .kind = ControlKind::RadioButton, .name = "EINNAHME", .caption = "Gutschrift &Inidv.Steuer m\xF6glich", .tooltip = "Steuerausweis m\xF6glich", .x = 200, .y = 50, .width = 92, .height = 16, .style = style::Hidden},
    {.id = 116, .kind = ControlKind::RadioButton, .name = "AUSGABE", .caption = "Lastschrift Indiv.Steuer &m\xF6glich", .tooltip = "Steuerausweis m\xF6glich", .x = 200, .y = 68, .width = 92, .height = 16, .style = style::Hidden},
    {.id = 117, .kind = ControlKind::FixedText, .name = "FIXEDTEXT4", .caption = "Bemerkung:", .x = 8, .y = 88, .width = 60, .height = 10},
    {.id = 118, .kind = ControlKind::FixedText, .name = "BEMTXT", .caption = "Fixed Text", .x = 8, .y = 116, .width = 280, .height = 20},
};
// clang-format on

const gui::DialogSpec kListForm{.name = "_NennerGebuehren",
                                .caption = "Geb\xFChren Nenner/Starter (Bei Steuern sind die Angaben %)",
                                .width = 263,
                                .height = 195,
                                .font = gui::kShellDlgFont,
                                .style = gui::dialog_style::Centred,
                                .controls = kListControls};

const gui::DialogSpec kFeeForm{.name = "_NGebuehr",
                               .caption = "Last/Gutschrift",
                               .width = 298,
                               .height = 159,
                               .font = gui::kShellDlgFont,
                               .style = gui::dialog_style::Centred | gui::dialog_style::EntryForm,
                               .controls = kFeeControls};

// The booking kinds in the order the dialog examines its radio buttons.
constexpr std::pair<const char*, const char*> kKinds[] = {
    {"LASTSCHRIFT", "L"}, {"GUTSCHRIFT", "G"}, {"EINNAHME", "E"}, {"AUSGABE", "A"}};

constexpr std::string_view kRemarkHint =
    "Att ! Die Bemerkung ist z.Zt. nur f\xFCr die Geb\xFChrenarten PB,SA,WW zul\xE4ssig und wird in anderen "
    "Listen ignoriert";

// Every amount whole, however wide: a figure cut to "*" would be refused as typed.
std::string trimmedFigure(const rt::Decimal& value)
{
    return fees::fieldAmount(value);
}

// Computes from the text the row source delivers for the row, so the list columns do not move the
// table's record pointer themselves. Blanks are trimmed first because the number is read from the
// start of the text.
rt::Decimal figureOf(const gui::RowSource& source, int row, std::string_view field)
{
    return rt::Decimal::leadingNumber(rt::AllTrim(source.fieldValue(row, field)));
}

}  // namespace

// The symbol comes from the sCurrency entry in the intl section of WIN.INI; "DM" is used when
// there is no such entry.
std::string GETCURRENCYSYMBOL()
{
    return win::getPrivateProfileString("intl", "sCurrency", "DM", "WIN.INI");
}

// The edits are replaced before anything else is attached to them. Number filters, typing limits
// and signal connections made on the old controls would be lost with the replacement, so new
// set-up belongs below the first loop.
NGEBUEHR::NGEBUEHR(QWidget* owner) : ResourceDialog(kFeeForm, owner, gui::DialogMode::Modal)
{
    for (const char* name : {"GEBART", "ANZAHL", "GEBDM", "STEUER"})
        controls().replace(name, new toolkit::SLE1(this, nullptr));
    // The count is a whole number: it takes no decimal mark.
    toolkit::acceptNumbersOnly(control<QLineEdit>("ANZAHL"), data::kWholeNumberFormat);
    for (const char* name : {"GEBDM", "STEUER"})
        toolkit::acceptNumbersOnly(control<QLineEdit>(name));
    control("GEBART")->setEnabled(false);
    // Two characters keep a typed count at 99 or below. The limits of 6 for the tax rate and 70
    // for the remark restrict typing in the same way.
    toolkit::limitTyping(control<QLineEdit>("ANZAHL"), 2);
    toolkit::limitTyping(control<QLineEdit>("STEUER"), 6);
    toolkit::limitTyping(control<QLineEdit>("BEMERKUNG"), 70);
    // Either factor changes the sum, so both fields lead to EDITCHANGE. SETDATA runs after this
    // connection, so SUMME also follows the values it fills in.
    for (const char* name : {"ANZAHL", "GEBDM"})
        connect(control<QLineEdit>(name), &QLineEdit::textChanged, this, [this] { EDITCHANGE(); });
    setControlText("WAEHRUNG", "\xE1 " + GETCURRENCYSYMBOL());
    setControlText("BEMTXT", kRemarkHint);
}

const gui::DialogSpec& NGEBUEHR::form()
{
    return kFeeForm;
}

const gui::MethodTable<NGEBUEHR>& NGEBUEHR::methods()
{
    static const gui::MethodTable<NGEBUEHR> table{{"SPEICHERN", &NGEBUEHR::SPEICHERN},
                                                  {"ABBRUCH", &NGEBUEHR::ABBRUCH}};
    return table;
}

// Fills the form from a catalogue type or a stored booking. The kind and the whole tax field are
// also kept in CRESDAT3 and CRESDAT4, because the controls show only part of them: STEUER holds
// just the rate, and SPEICHERN later merges the typed rate with CRESDAT4. The name and the remark
// have separate pages since they may come from different tables.
void NGEBUEHR::SETDATA(std::string_view name, std::string_view count, std::string_view amount,
                       std::string_view kind, std::string_view taxField, std::string_view remark,
                       rt::TextPage namePage, rt::TextPage remarkPage)
{
    setControlText("GEBART", name, namePage);
    setControlText("ANZAHL", count);
    setControlText("GEBDM", amount);
    setControlText("STEUER", fees::individualTaxRate(taxField).toString());
    setControlText("BEMERKUNG", rt::AllTrim(remark), remarkPage);
    CBEMERKUNG = rt::AllTrim(remark);
    CRESDAT3 = std::string(kind);
    CRESDAT4 = std::string(taxField);
    // A kind that matches none of the four letters checks no button. The check is only for display
    // here: unless LEXTERN is set, SPEICHERN saves the kind from CRESDAT3 and ignores the buttons.
    for (const auto& [button, letter] : kKinds)
        if (rt::AllTrim(kind) == letter)
            control<QRadioButton>(button)->setChecked(true);
}

// The page goes to the store callback together with the remark, so that the code writing it knows
// how its letters are to be read.
rt::TextPage NGEBUEHR::remarkPage() const
{
    return gui::editPage(control("BEMERKUNG"));
}

// Turns the form into one for a freely worded booking. LEXTERN makes SPEICHERN demand a booking
// text and take the kind from the radio buttons instead of CRESDAT3. LASTSCHRIFT is preselected,
// and EINNAHME and AUSGABE stay hidden. The tax field starts as 20 blanks, since no catalogue type
// supplies one.
void NGEBUEHR::SETBUCHTEXT()
{
    LEXTERN = true;
    for (const char* name : {"LASTSCHRIFT", "GUTSCHRIFT", "GROUP1"})
        control(name)->show();
    control<QRadioButton>("LASTSCHRIFT")->setChecked(true);
    control("GEBART")->setEnabled(true);
    CRESDAT4 = std::string(20, ' ');
}

void NGEBUEHR::EDITCHANGE()
{
    // The sum of what the two fields show; none while either shows no number.
    const auto count = data::readTypedNumber(controlText("ANZAHL"), data::kWholeNumberFormat);
    const auto amount = fees::typedAmount(controlText("GEBDM"));
    // A count of 3 and an amount of 12.50 give 37.50. If either field is empty or half typed,
    // SUMME is cleared so that no outdated sum stays beside the new input.
    setControlText("SUMME", count && amount ? count->times(*amount, 2).toString() : std::string());
}

// Runs the checks in a fixed order, and each one that fails returns with the form still open and
// the typed values in place. The result members are assigned only after the last check, so a
// refused entry does not leave them half updated. The form ends with 1 only after the store
// callback, if there is one, has accepted the entry.
void NGEBUEHR::SPEICHERN()
{
    if (LEXTERN && rt::AllTrim(controlText("GEBART")).empty()) {
        toolkit::STOPBOXNR("Sie m\xFCssen einen Buchungstext eingeben", "", 1018);
        gui::focusControl(control("GEBART"));
        return;
    }
    const auto count = toolkit::readNumberField(control("ANZAHL"), "Anzahl", data::kWholeNumberFormat);
    if (!count)
        return;
    const auto amount = toolkit::readNumberField(control("GEBDM"), "Betrag");
    if (!amount)
        return;
    // The number field reader only establishes that the count is a number; whether that number is
    // allowed as a count is decided here.
    if (auto refused = fees::countRefusal(*count)) {
        showRefusal(*refused, *this);
        return;
    }
    // Zero is a permitted amount, but only after the user confirms a booking free of charge.
    // Answering no returns to the amount field.
    if (amount->isZero() &&
        !toolkit::QUESTBOXNR("Der Geldbetrag fehlt. Soll die Buchung geb\xFChrenfrei erfolgen ?", "", 1020)) {
        gui::focusControl(control("GEBDM"));
        return;
    }
    // The rate is worked into the existing tax field instead of replacing it, so CRESDAT4 has to
    // hold the field from SETDATA or SETBUCHTEXT by now. An error is shown at STEUER.
    auto taxField = fees::individualTaxField(CRESDAT4, controlText("STEUER"));
    if (!taxField) {
        toolkit::refuseAt(control("STEUER"), taxField.error());
        return;
    }
    std::string kind = CRESDAT3;
    if (LEXTERN) {
        kind.clear();
        // The first checked button in the order of kKinds decides; the test for an empty kind
        // keeps a later one from overriding it.
        for (const auto& [button, letter] : kKinds)
            if (kind.empty() && control<QRadioButton>(button)->isChecked())
                kind = letter;
        if (kind.empty()) {
            toolkit::STOPBOXNR("Bitte setzen Sie die Buchungsart (Einnahme/Ausgabe etc)", "", 1021);
            gui::focusControl(control(kKinds[0].first));
            return;
        }
        CBUCHTEXT = controlText("GEBART");
    }
    // If the callback refuses, these members keep the refused values. The next attempt reads the
    // controls again, but takes CRESDAT4 as set here as the base for the tax field.
    NANZAHL = *count;
    NDM = *amount;
    CRESDAT4 = *taxField;
    CRESDAT3 = kind;
    CBEMERKUNG = controlText("BEMERKUNG");
    // Without a callback the form simply ends with 1, and the caller takes the entry from the
    // members.
    if (store_ && !store_({NANZAHL, NDM, CRESDAT3, CRESDAT4, CBEMERKUNG, remarkPage()}))
        return;
    endDialog(1);
}

void NGEBUEHR::ABBRUCH()
{
    endDialog(0);
}

// heldPayments is a payments table the caller already has open, or null. It is kept as a plain
// pointer and not owned, so it must stay open as long as this dialog can book.
GEBUEHRNENNER::GEBUEHRNENNER(QWidget* owner, FeeCaptureHost& host, fees::PaymentAnchor payment,
                             dbs::DbServer* heldPayments)
    : ResourceDialog(kListForm, owner, gui::DialogMode::Modal), host_(host), payment_(std::move(payment)),
      heldPayments_(heldPayments)
{
    grid_ = new toolkit::BBROWKEY(this, this);
    grid_->setReadOnly(true);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    controls().replace("GEBUEHR", grid_);

    // If the table cannot be used, the constructor stops here: bookings_ and source_ stay null and
    // the grid has no rows. The other methods therefore test bookings_ before they use it.
    auto bookings = data::tournament::openReadable("NENNGB", host_.dataHost());
    access_ = bookings.access;
    if (!toolkit::announceTableAccess(access_, data::kListStaysEmptyText))
        return;
    bookings_ = std::move(bookings.server);
    // The scope is set before the row source is created, so the grid never shows fees of other
    // payments. The key is converted to its stored form because it is compared with the GBICODE
    // field.
    fees::scopeTo(*bookings_, "GBICODE", fees::storedKey(payment_.key));
    source_ = std::make_unique<gui::ServerRowSource>(*bookings_);
    // clang-format off
    columns_ = {
        {.field = "GEBART", .caption = "Geb\xFChrenart", .width = 30},
        {.field = "XGEBDM", .caption = GETCURRENCYSYMBOL() + "/ %", .width = 10, .align = gui::ColumnAlign::Right,
         .compute = [](const gui::RowSource& source, int row) {
             return trimmedFigure(figureOf(source, row, "GEBDM"));
         }},
        {.field = "XSUMME", .caption = "Summe", .width = 10, .align = gui::ColumnAlign::Right,
         .compute = [](const gui::RowSource& source, int row) {
             // The total is worked out for each row from count and amount, rounded to two places:
             // 2 times 15.00 shows as 30.00.
             return trimmedFigure(figureOf(source, row, "ANZAHL").times(figureOf(source, row, "GEBDM"), 2));
         }},
    };
    // clang-format on
    grid_->setSource(source_.get(), columns_);
}

// Members are destroyed before the base class takes down the child widgets, so the grid would
// outlive source_ and columns_. Detaching it first keeps it from reading a source that is gone.
GEBUEHRNENNER::~GEBUEHRNENNER()
{
    grid_->setSource(nullptr, {});
}

const gui::DialogSpec& GEBUEHRNENNER::form()
{
    return kListForm;
}

const gui::MethodTable<GEBUEHRNENNER>& GEBUEHRNENNER::methods()
{
    static const gui::MethodTable<GEBUEHRNENNER> table{{"NEU", &GEBUEHRNENNER::NEU},
                                                       {"EDIT", &GEBUEHRNENNER::EDIT},
                                                       {"DEL", &GEBUEHRNENNER::DEL},
                                                       {"ABBRUCH", &GEBUEHRNENNER::ABBRUCH}};
    return table;
}

// Covers a table that did not open as well as a scope without bookings, where the pointer stands
// at the end of the file.
bool GEBUEHRNENNER::hasBooking() const
{
    return bookings_ && !bookings_->eof() && bookings_->RECNO() > 0;
}

// Shared entry check of EDIT and DEL. It reports when no booking is chosen, and it also checks
// that the current record has not been deleted in the meantime; for that case the callback makes
// the list read its rows anew.
bool GEBUEHRNENNER::bookingThere()
{
    if (!hasBooking()) {
        toolkit::STOPBOX(kNoBookingChosenText);
        return false;
    }
    return toolkit::currentStillThere(*bookings_, kBookingGoneText,
                                      [this] { source_->NOTIFY(*bookings_, dbs::Notice::FileChange, 0); });
}

// Makes the list read-only and puts the reason in the caption. Hiding the buttons is not enough,
// because NEU, EDIT and DEL can still be called by name through methods(); showsOnly_ makes each
// of them return at once.
void GEBUEHRNENNER::showOnly(std::string_view why)
{
    showsOnly_ = true;
    for (const char* name : {"NEU", "EDIT", "DEL"})
        control(name)->hide();
    setCaption("Geb\xFChren Nenner/Starter - " + std::string(why));
    if (grid_)
        gui::focusControl(grid_);
}

// Books a new fee in steps: choose a type, find it again in the catalogue, check that it may be
// booked here, get a payments table, then run the entry form. Nothing is written before the form's
// store callback runs, so leaving at an earlier step changes nothing.
void GEBUEHRNENNER::NEU()
{
    if (showsOnly_ || toolkit::refuseTableWrite(access_) || !bookings_)
        return;
    // An empty record means that nothing was chosen, so NEU ends without a message.
    const dbs::ListedRecord chosen = host_.GEBARTGELD(this);
    if (chosen.empty())
        return;
    data::tournament::TournamentServer catalogue(*data::tournament::findTable("GST"), host_.dataHost());
    if (!catalogue.isOpen()) {
        toolkit::STOPBOX(catalogue.STATUS());
        return;
    }
    // Found by its key: the catalogue may have been packed since the chooser showed it.
    const auto type = fees::feeTypeAt(catalogue, dbs::findListed(catalogue, chosen, feeTypeKey()));
    if (!type) {
        showFailure(type.failure());
        return;
    }
    if (auto refused = fees::newBookingRefusal(type->code)) {
        showRefusal(*refused);
        return;
    }
    // Uses the caller's payments table when there is one and otherwise opens SCHECK just for this
    // booking. ownPayments has to live in this scope, outside the if, because the callback uses
    // the table through the plain pointer until showModal returns.
    std::unique_ptr<data::tournament::TournamentServer> ownPayments;
    dbs::DbServer* payments = heldPayments_;
    if (!payments) {
        ownPayments = std::make_unique<data::tournament::TournamentServer>(*data::tournament::findTable("SCHECK"),
                                                                           host_.dataHost());
        if (!ownPayments->isOpen()) {
            toolkit::STOPBOX(ownPayments->STATUS());
            return;
        }
        payments = ownPayments.get();
    }
    NGEBUEHR entry(this);
    // The form starts with a count of 1 and the type's own amount, kind and tax. The name is read
    // by the catalogue's page, but the empty remark gets the bookings table's page, since that is
    // where it will be stored.
    entry.SETDATA(type->name, "1", trimmedFigure(type->amount), type->kind, type->tax, "", catalogue.textPage(),
                  bookings_->textPage());
    entry.setCaption(toolkit::GETCAPTIONTEXT(kNewFeeCaption, 947));
    // Booked while the dialog is open: a refusal keeps what was typed for another try.
    entry.setStore([&](const fees::FeeEntry& typed) {
        // Figures that do not fit the table's fields are refused at the amount field before a
        // booking is attempted.
        if (auto fits = fees::checkFigures(*bookings_, typed); !fits)
            return toolkit::refuseAt(entry.control("GEBDM"), fits.error());
        const auto booked = fees::bookFee(*bookings_, *payments, payment_, *type, typed);
        if (booked)
            return true;
        // A failed booking may mean that the payment was deleted or given another key. Then trying
        // again in this form cannot help, so the callback returns true to close it although
        // nothing was booked. An empty text means the payment is unchanged; the failure is shown
        // and the form stays open.
        if (const std::string wayOn = followPayment(*payments); !wayOn.empty()) {
            // The list shows the fees under the payment's new key: the user books there anew.
            toolkit::STOPBOX(booked.error() + "\r\n" + wayOn, std::nullopt, rt::heldTexts(booked.failure()));
            return true;
        }
        showFailure(booked.failure());
        return false;
    });
    entry.showModal();
    bookings_->GOTOP();
}

// Finds the payment by its record number, which still leads to it after its key has changed.
// Returns advice for the user if the payment is gone or has a new key, and an empty text if the
// key is the same. Only for a new key are payment_ and the list changed.
std::string GEBUEHRNENNER::followPayment(dbs::DbServer& payments)
{
    const auto now = fees::anchorNow(payments, payment_.record);
    if (!now)
        return "Schlie\xDF"
               "en Sie die Geb\xFChrenliste: die Zahlung, unter der sie bucht, gibt es nicht mehr.";
    if (now->key == rt::AllTrim(payment_.key))
        return {};
    payment_.key = now->key;
    // Notifications are held back while the scope changes, so the grid does not react to a state
    // in between. The single FileChange notice afterwards makes it read the rows under the new
    // key.
    bookings_->SUSPENDNOTIFICATION();
    fees::scopeTo(*bookings_, "GBICODE", fees::storedKey(payment_.key));
    bookings_->RESETNOTIFICATION();
    source_->NOTIFY(*bookings_, dbs::Notice::FileChange, 0);
    return "Die Liste zeigt jetzt die Geb\xFChren unter " + payment_.key +
           ": w\xE4hlen Sie \x84Neu\x93 erneut, um unter diesem Schl\xFCssel zu buchen.";
}

// Changes the chosen booking with the same entry form as NEU, but fills it from the stored
// booking. The catalogue is asked only whether the fee type still exists; its present amount, kind
// and tax are not carried over.
void GEBUEHRNENNER::EDIT()
{
    if (showsOnly_ || toolkit::refuseTableWrite(access_) || !bookingThere())
        return;
    if (auto refused = fees::changeRefusal(fees::text(*bookings_, "GEBSCHL"))) {
        showRefusal(*refused);
        return;
    }
    data::tournament::TournamentServer catalogue(*data::tournament::findTable("GST"), host_.dataHost());
    // A catalogue that cannot be opened is turned into NotFound, so it ends in the same message as
    // a missing type.
    const auto type = catalogue.isOpen() ? fees::feeTypeByIdent(catalogue, fees::text(*bookings_, "GEBIDENT"))
                                         : rt::Result<fees::FeeType>(rt::fail(rt::ErrorKind::NotFound, ""));
    if (!type) {
        toolkit::STOPBOXNR("Geb\xFChrenart ist nicht mehr vorhanden", "", 948);
        return;
    }
    // Record number and contents are noted before the form opens. changeBooking gets both, so it
    // addresses this record wherever the table's pointer stands and can compare the booking with
    // what the user saw.
    const std::uint32_t record = bookings_->RECNO();
    const fees::BookingState taken = fees::bookingState(*bookings_);
    NGEBUEHR entry(this);
    // A figure that cannot be read from the field is shown as zero.
    const auto figure = [&](std::string_view field) {
        const auto value = dbs::getDecimal(*bookings_, field);
        return trimmedFigure(value ? *value : rt::Decimal());
    };
    entry.SETDATA(fees::text(*bookings_, "GEBART"), figure("ANZAHL"), figure("GEBDM"),
                  fees::text(*bookings_, "RESDAT3"), dbs::asText(bookings_->FIELDGET("RESDAT4")),
                  fees::text(*bookings_, "BEMERKUNG"), bookings_->textPage(), bookings_->textPage());
    entry.setCaption(toolkit::GETCAPTIONTEXT(kChangedFeeCaption, 949));
    // Changed while the dialog is open: figures too large, or the booking held elsewhere, keep
    // what was typed for another try.
    entry.setStore([&](const fees::FeeEntry& typed) {
        if (auto fits = fees::checkFigures(*bookings_, typed); !fits)
            return toolkit::refuseAt(entry.control("GEBDM"), fits.error());
        rt::HeldTexts quoted;
        const rt::Status changed = fees::changeBooking(*bookings_, record, typed, &taken, &quoted);
        if (changed.ok())
            return true;
        // These two errors mean that the form was filled from a booking that no longer exists in
        // that state. The list is refreshed first, then the message is shown and the form closes.
        // With other errors the form stays open for another try.
        if (changed.is(rt::ErrorKind::Invalid) || changed.is(rt::ErrorKind::NotFound)) {
            // Changed or deleted at another station: the list shows what is stored now.
            source_->NOTIFY(*bookings_, dbs::Notice::FileChange, 0);
            toolkit::STOPBOX(changed.error() + "\r\n" + std::string(toolkit::kListShownAnewText),
                             std::nullopt, quoted);
            return true;
        }
        showFailure(changed);
        return false;
    });
    entry.showModal();
    bookings_->GOTOP();
}

// Deletes the chosen booking after two separate refusals: one by the fee type's code, the other by
// the event number, the booking's BUKEY and this payment's key. The question to the user comes
// last, so nobody confirms a deletion that would then be refused.
void GEBUEHRNENNER::DEL()
{
    if (showsOnly_ || toolkit::refuseTableWrite(access_) || !bookingThere())
        return;
    if (auto refused = fees::changeRefusal(fees::text(*bookings_, "GEBSCHL"))) {
        showRefusal(*refused);
        return;
    }
    if (auto refused = fees::deleteRefusal(host_.dataHost().CVANUMMER(), fees::text(*bookings_, "BUKEY"),
                                           payment_.key)) {
        showRefusal(*refused);
        return;
    }
    // The record number is taken before the question is shown, so the answer applies to the
    // booking chosen at that moment.
    const std::uint32_t record = bookings_->RECNO();
    if (!toolkit::FRAGEBOX("Wollen Sie die ausgew\xE4hlte Geb\xFChr l\xF6schen ?"))
        return;
    showFailure(fees::deleteBooking(*bookings_, record));
    bookings_->GOTOP();
}

void GEBUEHRNENNER::ABBRUCH()
{
    endDialog(0);
}

// The records are collected while the table is still open and scoped. If followPayment moved the
// list to a new key, they are the fees under that key; if the table never opened, AGEBUEHREN is
// left as it was.
void GEBUEHRNENNER::dialogClosing()
{
    if (bookings_)
        AGEBUEHREN = fees::visibleRecords(*bookings_);
}

}  // namespace velm::tournament
