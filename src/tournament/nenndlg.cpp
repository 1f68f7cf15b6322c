#include "tournament/nenndlg.h"

#include "data/lock_retry.h"
#include "data/tournament/tournament_access.h"
#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/edit_text.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "toolkit/edit_owner.h"
#include "toolkit/message_boxes.h"
#include "toolkit/sle.h"
#include "toolkit/sle_numeric.h"
#include "tournament/auswahl.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fee_help.h"
#include "tournament/fee_messages.h"
#include "tournament/fee_table_access.h"
#include "tournament/fees/amount_text.h"
#include "tournament/fees/booking_numbers.h"
#include "tournament/fees/fee_bookings.h"
#include "tournament/fees/payer_keys.h"
#include "tournament/fees/payment_check.h"
#include "tournament/fees/payment_record.h"
#include "tournament/fees/rider_tax.h"
#include "tournament/fees/server_steps.h"
#include "tournament/gebuehrnenner.h"
#include "tournament/gelderfassung.h"
#include "tournament/geldpruefung.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShortcut>

namespace velm::tournament {
namespace {

using gui::ControlKind;
namespace style = gui::style;

constexpr gui::FontSpec kNenndlgDialogFont{"MS Shell Dlg", 8, false, false};
constexpr gui::FontSpec kArial{"Arial", 9, false, false};
constexpr gui::FontSpec kArialBold{"Arial", 9, true, false};
constexpr int kCompetitionsLength = 396;

// The form "_NennDlg": payer data on the left, amounts and bank data on the right, the
// buttons along the bottom. The amount labels are wide enough for "Scheckeingang/
// Lastschrifteinzug :" on one line; the amount edits beside them still show ten digits.
// clang-format off
constexpr gui::ControlSpec kNenndlgControls[] = {
    {.id = 137, .kind = ControlKind::GroupBox, .name = "THEGROUPBOX1", .caption = "Nennerdaten", .x = 4, .y = 2,
     .width = 190, .height = 118, .font = kArialBold},
    {.id = 119, .kind = ControlKind::FixedText, .name = "THEFIXEDTEXT4", .caption = "PNR", .x = 10, .y = 16,
     .width = 36, .height = 10, .font = {"Arial", 8, false, false}},
    {.id = 100, .kind = ControlKind::Edit, .name = "RPNR", .x = 50, .y = 14, .width = 60, .height = 12,
     .font = kArial, .description = "Personenkennzifer Reiter wenn bekannt - sonst leer lassen"},
    {.id = 141, .kind = ControlKind::PushButton, .name = "ARCHIVGLOBAL", .caption = "A", .x = 114, .y = 13,
     .width = 16, .height = 14},
    {.id = 142, .kind = ControlKind::PushButton, .name = "ARCHIVLOKAL", .caption = "&V", .x = 132, .y = 13,
     .width = 16, .height = 14},
    {.id = 120, .kind = ControlKind::FixedText, .name = "THEFIXEDTEXT1", .caption = "Name", .x = 10, .y = 32,
     .width = 36, .height = 10, .font = kArial},
    {.id = 101, .kind = ControlKind::Edit, .name = "NAME", .x = 50, .y = 30, .width = 138, .height = 12,
     .font = kArial},
    {.id = 121, .kind = ControlKind::FixedText, .name = "THEFIXEDTEXT3", .caption = "Strasse", .x = 10, .y = 48,
     .width = 36, .height = 10, .font = kArial},
    {.id = 102, .kind = ControlKind::Edit, .name = "STRASSE", .x = 50, .y = 46, .width = 138, .height = 12,
     .font = kArial},
    {.id = 122, .kind = ControlKind::FixedText, .name = "THEFIXEDTEXT2", .caption = "Plz / Ort", .x = 10,
     .y = 64, .width = 36, .height = 10, .font = kArial},
    {.id = 103, .kind = ControlKind::Edit, .name = "PLZ", .x = 50, .y = 62, .width = 30, .height = 12,
     .font = kArial},
    {.id = 104, .kind = ControlKind::Edit, .name = "ORT", .x = 84, .y = 62, .width = 104, .height = 12,
     .font = kArial},
    {.id = 138, .kind = ControlKind::RadioButton, .name = "KEINESTEUER", .caption = "&Keine Umsatzsteuer",
     .x = 10, .y = 80, .width = 90, .height = 10, .font = kArial},
    {.id = 139, .kind = ControlKind::RadioButton, .name = "INLAND", .caption = "&Inland Umsatzsteuer", .x = 10,
     .y = 92, .width = 90, .height = 10, .font = kArial},
    {.id = 140, .kind = ControlKind::RadioButton, .name = "AUSLAND", .caption = "A&usland Steuerabzug", .x = 10,
     .y = 104, .width = 100, .height = 10, .font = kArial},
    {.id = 147, .kind = ControlKind::CheckBox, .name = "GAST", .caption = "Gast&reiter", .x = 110, .y = 80,
     .width = 70, .height = 10, .font = kArial},
    {.id = 118, .kind = ControlKind::GroupBox, .name = "GROUPBOX118", .caption = "Zahlungsdaten", .x = 198,
     .y = 2, .width = 196, .height = 118},
    {.id = 124, .kind = ControlKind::FixedText, .name = "THEFIXEDTEXT9", .caption = "Bareingang", .x = 204,
     .y = 16, .width = 122, .height = 10, .font = kArial},
    {.id = 105, .kind = ControlKind::Edit, .name = "BAR", .x = 330, .y = 14, .width = 58, .height = 12,
     .font = kArial},
    {.id = 123, .kind = ControlKind::FixedText, .name = "THEFIXEDTEXT8",
     .caption = "Scheckeingang/Lastschrifteinzug :", .x = 204, .y = 32, .width = 122, .height = 10,
     .font = kArial},
    {.id = 106, .kind = ControlKind::Edit, .name = "SCHECK", .x = 330, .y = 30, .width = 58, .height = 12,
     .font = kArial},
    {.id = 134, .kind = ControlKind::FixedText, .name = "THEFIXEDTEXT13", .caption = "W\xE4hrung 2", .x = 204,
     .y = 48, .width = 60, .height = 10, .font = kArial},
    {.id = 136, .kind = ControlKind::FixedText, .name = "WAEHRUNG", .caption = "EU", .x = 268, .y = 48,
     .width = 40, .height = 10, .font = kArial},
    {.id = 107, .kind = ControlKind::Edit, .name = "EURO", .x = 330, .y = 46, .width = 58, .height = 12,
     .font = kArial},
    {.id = 129, .kind = ControlKind::FixedText, .name = "THEFIXEDTEXT11", .caption = "Schecknr.", .x = 204,
     .y = 64, .width = 60, .height = 10, .font = kArial},
    {.id = 108, .kind = ControlKind::Edit, .name = "SCHECKNUM", .x = 268, .y = 62, .width = 120, .height = 12,
     .font = kArial},
    {.id = 150, .kind = ControlKind::FixedText, .name = "THEFIXEDTEXT14", .caption = "IBAN", .x = 204, .y = 80,
     .width = 30, .height = 10, .font = kArial},
    {.id = 109, .kind = ControlKind::Edit, .name = "IBAN", .x = 238, .y = 78, .width = 150, .height = 12,
     .font = kArial},
    {.id = 149, .kind = ControlKind::FixedText, .name = "THEFIXEDTEXT12", .caption = "BIC", .x = 204, .y = 96,
     .width = 30, .height = 10, .font = kArial},
    {.id = 110, .kind = ControlKind::Edit, .name = "BIC", .x = 238, .y = 94, .width = 150, .height = 12,
     .font = kArial, .style = style::HyperLabelTip, .description = "F2 f\xFCr alle Banken dieser Bankleitzahl"},
    {.id = 143, .kind = ControlKind::CheckBox, .name = "LASTSCHRIFT", .caption = "&Lastschriftverfahren verwenden",
     .x = 204, .y = 108, .width = 150, .height = 10, .font = kArial, .style = style::Hidden},
    {.id = 135, .kind = ControlKind::GroupBox, .name = "THEGROUPBOX4", .caption = "Alte Kontodaten", .x = 4,
     .y = 124, .width = 390, .height = 48, .font = kArialBold},
    {.id = 125, .kind = ControlKind::FixedText, .name = "THEFIXEDTEXT10", .caption = "Konto", .x = 10, .y = 138,
     .width = 30, .height = 10, .font = kArial},
    {.id = 114, .kind = ControlKind::Edit, .name = "BANKKONTO", .x = 44, .y = 136, .width = 100, .height = 12,
     .font = kArial},
    {.id = 126, .kind = ControlKind::FixedText, .name = "THEFIXEDTEXT5", .caption = "BLZ", .x = 150, .y = 138,
     .width = 20, .height = 10, .font = kArial},
    {.id = 115, .kind = ControlKind::Edit, .name = "BLZ", .x = 174, .y = 136, .width = 70, .height = 12,
     .font = kArial, .style = style::HyperLabelTip, .description = "F2 f\xFCr alle Banken dieser Bankleitzahl"},
    {.id = 127, .kind = ControlKind::FixedText, .name = "THEFIXEDTEXT6", .caption = "Bank", .x = 10, .y = 154,
     .width = 30, .height = 10, .font = kArial},
    {.id = 117, .kind = ControlKind::Edit, .name = "BANK", .x = 44, .y = 152, .width = 140, .height = 12,
     .font = kArial},
    {.id = 128, .kind = ControlKind::FixedText, .name = "THEFIXEDTEXT7", .caption = "in", .x = 190, .y = 154,
     .width = 12, .height = 10, .font = kArial},
    {.id = 116, .kind = ControlKind::Edit, .name = "BANKORT", .x = 206, .y = 152, .width = 180, .height = 12,
     .font = kArial},
    {.id = 144, .kind = ControlKind::GroupBox, .name = "GROUPBOX4",
     .caption = "F\xFCr Scheck bezogener Teilnehmer - wenn abweichend.", .x = 4, .y = 176, .width = 390,
     .height = 28, .font = kArialBold},
    {.id = 111, .kind = ControlKind::Edit, .name = "NAME2", .x = 10, .y = 188, .width = 378, .height = 12,
     .font = kArial},
    {.id = 130, .kind = ControlKind::GroupBox, .name = "THEGROUPBOX5", .caption = "Bemerkung", .x = 4, .y = 208,
     .width = 390, .height = 52, .font = kArial},
    {.id = 112, .kind = ControlKind::MultiLineEdit, .name = "BEMERKUNG", .x = 10, .y = 220, .width = 378,
     .height = 36, .font = kArial},
    {.id = 145, .kind = ControlKind::CheckBox, .name = "DRUCK", .caption = "&bereits gedruckt", .x = 10,
     .y = 266, .width = 80, .height = 10, .font = kArial, .style = style::Hidden | style::HyperLabelTip,
     .description = "wurde bereits in der Scheckeinreicherliste gedruckt. "},
    {.id = 146, .kind = ControlKind::PushButton, .name = "PROZX", .caption = "&x", .x = 92, .y = 266,
     .width = 12, .height = 12, .style = style::Hidden},
    {.id = 148, .kind = ControlKind::PushButton, .name = "HILFE", .caption = "?", .x = 110, .y = 266,
     .width = 16, .height = 16, .image = "ICO_QUESTION"},
    {.id = 132, .kind = ControlKind::PushButton, .name = "NENNERGEBUEHREN", .caption = "Direkte &Geb\xFChren",
     .x = 132, .y = 266, .width = 70, .height = 16, .style = style::HyperLabelTip,
     .description = "Nennerbezogene Geb\xFChren wie Boxen/St\xE4nder -Keine Einzelabrechng."},
    {.id = 133, .kind = ControlKind::PushButton, .name = "PRUEFUNG", .caption = "&Pr\xFC" "fung", .x = 206,
     .y = 266, .width = 56, .height = 16, .style = style::HyperLabelTip,
     .description = "Zuordnen oder \xE4ndern der Pr\xFC" "fungen"},
    {.id = 113, .kind = ControlKind::DefaultButton, .name = "SPEICHERN", .caption = "&Speichern", .x = 266,
     .y = 266, .width = 62, .height = 16, .style = style::HyperLabelTip,
     .description = "Speichern des Zahlungseingangs"},
    {.id = 131, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "&Abbruch", .x = 332, .y = 266,
     .width = 62, .height = 16, .style = style::HyperLabelTip,
     .description = "Zahlungseingang/\xC4nderungen verwerfen"},
};
// clang-format on

}  // namespace

const gui::DialogSpec& nennDlgForm()
{
    static const gui::DialogSpec spec{
        .name = "_NennDlg",
        .caption = kPaymentDialogCaption,
        .width = 399,
        .height = 291,
        .font = kNenndlgDialogFont,
        .style = gui::dialog_style::Centred | gui::dialog_style::EntryForm,
        .controls = kNenndlgControls,
    };
    return spec;
}

namespace {

// Maximum lengths of the edits.
struct EditLength {
    std::string_view name;
    int length;
};
constexpr EditLength kEditLengths[] = {
    {"RPNR", 7},  {"NAME", 32}, {"STRASSE", 35},   {"PLZ", 5},  {"ORT", 35},     {"BAR", 10},  {"SCHECK", 10}, {"EURO", 10},
    {"IBAN", 60}, {"BIC", 60},  {"BANKKONTO", 60}, {"BLZ", 16}, {"BANKORT", 35}, {"BANK", 25},
};

constexpr std::string_view kAmountEdits[] = {"BAR", "SCHECK", "EURO"};

// The other single-line edits: Enter, Down and Up move on as Tab and Shift+Tab do, so that
// Enter after the IBAN leads to the BIC instead of saving the payment without it.
constexpr std::string_view kMovingEdits[] = {"RPNR", "NAME",  "STRASSE",   "PLZ", "ORT",  "SCHECKNUM", "IBAN",
                                             "BIC",  "NAME2", "BANKKONTO", "BLZ", "BANK", "BANKORT"};

constexpr std::string_view kTaxButtons[] = {"KEINESTEUER", "INLAND", "AUSLAND"};
// The edits whose texts the payments table stores with the letters of the page they were read
// by, and their fields.
constexpr std::pair<std::string_view, std::string_view> kLetterFields[] = {
    {"NAME", "NAME"},         {"NAME2", "NAME2"},     {"STRASSE", "STRASSE"},    {"PLZ", "PLZ"},
    {"ORT", "ORT"},           {"BANK", "BANKNAME"},   {"BANKORT", "BANKORT"}, {"BEMERKUNG", "BEMERKUNG"},
};

const gui::MethodTable<NENNDLG>& nenndlgMethods()
{
    static const gui::MethodTable<NENNDLG> table{
        {"SPEICHERN", &NENNDLG::SPEICHERN},
        {"ABBRUCH", &NENNDLG::ABBRUCH},
        {"GETBANK", &NENNDLG::GETBANK},
        {"PRUEFUNG", &NENNDLG::PRUEFUNG},
        {"NENNERGEBUEHREN", &NENNDLG::NENNERGEBUEHREN},
        {"ARCHIVGLOBAL", &NENNDLG::ARCHIVGLOBAL},
        {"ARCHIVLOKAL", &NENNDLG::ARCHIVLOKAL},
        {"HILFE", &NENNDLG::HILFE},
        {"PROZX", &NENNDLG::PROZX},
    };
    return table;
}

rt::Decimal amountField(const dbs::DbServer& payments, std::string_view field)
{
    auto amount = dbs::getDecimal(payments, field);
    return amount ? *amount : rt::Decimal();
}

// An amount as the form shows it: two decimals, "." and no blanks.
std::string shownAmount(const dbs::DbServer& payments, std::string_view field)
{
    return fees::fieldAmount(amountField(payments, field));
}

}  // namespace

NENNDLG::NENNDLG(QWidget* owner, FeeCaptureHost& host, bool preCapture, std::string ownerCompetitions,
                 std::uint32_t ownerCompetitionsRecord)
    : gui::ResourceDialog(nennDlgForm(), owner, gui::DialogMode::Modal), host_(host), preCapture_(preCapture),
      ownerCompetitions_(std::move(ownerCompetitions)), ownerCompetitionsRecord_(ownerCompetitionsRecord),
      lookUps_(host.dataHost())
{
    // The amount fields take digits, "," and "." only, typed or pasted.
    for (std::string_view amount : kAmountEdits)
        controls().replace(amount, new toolkit::SLENUMERIC(this));
    for (std::string_view edit : kMovingEdits)
        controls().replace(edit, new toolkit::SLE1(this));
    for (const EditLength& edit : kEditLengths)
        if (auto* line = control<QLineEdit>(edit.name))
            line->setMaxLength(edit.length);
    CPRUEFUNG = std::string(kCompetitionsLength, ' ');
    {
        // The number is reserved when the payment is saved; one that cannot be drawn now is
        // drawn then, and a save that cannot have one says why.
        data::tournament::TournamentServer payments(*data::tournament::findTable("SCHECK"), host_.dataHost());
        if (payments.isOpen()) {
            paymentsPage_ = payments.textPage();
            if (auto number = fees::nextBookingNumber(payments))
                CBUKEY = *number;
        }
    }
    setControlText("WAEHRUNG", GETCURRENCYSYMBOL());
    euroFactor_ = host_.NEUROFAKTOR();
    if (euroFactor_.sign() > 0) {
        setCaption(toolkit::GETCAPTIONTEXT(kPaymentDialogCaption, 1220));
    } else {
        toolkit::MessageBeep(toolkit::kSimpleBeep);
        setCaption(toolkit::GETCAPTIONTEXT("Zahlungeingang - Nenner   !! KEIN EUROFAKTOR ANGEGEBEN!!", 1221));
    }
    setTaxKind(0);

    const data::DataHost& tables = host_.dataHost();
    const auto open = [&](std::string_view className) -> std::unique_ptr<dbs::DbServer> {
        return std::make_unique<data::tournament::TournamentServer>(*data::tournament::findTable(className),
                                                                    tables);
    };
    banks_ = open("BANKEN");
    archiveRiders_ = open("REITER");
    eventRiders_ = open("RT");

    // Every change of these fields' texts is handled, the dialog's own assignments too.
    for (std::string_view name : {"RPNR", "EURO", "BLZ"})
        connect(control<QLineEdit>(name), &QLineEdit::textChanged, this, [this, name] { EDITCHANGE(name); });
    for (const EditLength& edit : kEditLengths)
        control(edit.name)->installEventFilter(this);
    auto* bankKey =
        new QShortcut(QKeySequence(Qt::Key_F2), control("BLZ"), nullptr, nullptr, Qt::WidgetShortcut);
    connect(bankKey, &QShortcut::activated, this, [this] { GETBANK(); });
    // The balance once the creator has loaded the payment and the dialog runs.
    gui::postCommand(this, [this] { DISPATCH(kBalanceCommand); });
}

NENNDLG::~NENNDLG() = default;

bool NENNDLG::callMethod(std::string_view name)
{
    return nenndlgMethods().call(*this, name) || gui::ResourceDialog::callMethod(name);
}

bool NENNDLG::hasMethod(std::string_view name) const
{
    return nenndlgMethods().has(name) || gui::ResourceDialog::hasMethod(name);
}

bool NENNDLG::checked(std::string_view name) const
{
    auto* button = control<QAbstractButton>(name);
    return button && button->isChecked();
}

void NENNDLG::setChecked(std::string_view name, bool on)
{
    if (auto* button = control<QAbstractButton>(name))
        button->setChecked(on);
}

int NENNDLG::taxKind() const
{
    return checked("INLAND") ? 1 : checked("AUSLAND") ? 2 : 0;
}

void NENNDLG::setTaxKind(int kind)
{
    const int pressed = kind == 1 || kind == 2 ? kind : 0;
    for (int button = 0; button < 3; ++button)
        setChecked(kTaxButtons[button], button == pressed);
}

void NENNDLG::SETRPNR(const std::string& key)
{
    setControlText("RPNR", key);
    ARCHIVLOKAL();
}

void NENNDLG::READDATANEU()
{
    LNEU = true;
    // Before a rider is taken, what is typed goes into the payments table: its letters are taken.
    for (const auto& [controlName, field] : kLetterFields)
        gui::setEditPage(control(controlName), paymentsPage_);
    if (preCapture_)
        CPRUEFUNG = ownerCompetitions_;
    setChecked("DRUCK", false);
    control("DRUCK")->hide();
    loadedState_ = formState();
}

void NENNDLG::READDATA()
{
    LNEU = false;
    // A payments table that takes no writes shows the payment as a record held elsewhere
    // does, without "Speichern"; the fee-capture window has named the table and the reason.
    auto payment = data::tournament::openReadable("SCHECK", host_.dataHost());
    payment_ = std::move(payment.server);
    if (!payment_->isOpen() || !payment_->GOTO(NRECNO)) {
        toolkit::STOPBOX(payment_->STATUS());
        ISLOCKED = true;
    } else if (!payment.access.writable()) {
        ISLOCKED = true;
    } else if (!data::lockRecordForSave(*payment_, NRECNO)) {
        // Held elsewhere (named, with the way on), or deleted meanwhile.
        refuseHeldRecord(*payment_, kShownOnlyConsequence, kPayerGoneText);
        ISLOCKED = true;
    }
    if (payment_->isOpen() && payment_->RECNO() == NRECNO) {
        // The stored data as they are: no rider or bank look-up replaces them.
        loading_ = true;
        const dbs::DbServer& record = *payment_;
        LKWET = fees::text(record, "DTAUS") == "N";
        ORIGRPNR = rt::AllTrim(fees::text(record, "RPNR"));
        // clang-format off
        const std::pair<std::string_view, std::string_view> fields[] = {
            {"RPNR", "RPNR"}, {"NAME", "NAME"}, {"NAME2", "NAME2"}, {"STRASSE", "STRASSE"}, {"PLZ", "PLZ"},
            {"ORT", "ORT"}, {"BANK", "BANKNAME"}, {"BANKORT", "BANKORT"}, {"IBAN", "IBAN"}, {"BIC", "BIC"},
            {"SCHECKNUM", "SCHECKNUM"}, {"BLZ", "BANLZAHL"}, {"BANKKONTO", "BANKKONTO"},
            {"BEMERKUNG", "BEMERKUNG"},
        };
        // clang-format on
        for (const auto& [controlName, field] : fields)
            setControlText(controlName, rt::AllTrim(fees::text(record, field)), record.textPage());
        setChecked("GAST", fees::text(record, "GAST") == "G");
        const bool noCash = amountField(record, "BAR").isZero();
        setAmountText("BAR", noCash ? std::string() : shownAmount(record, "BAR"));
        setAmountText("SCHECK", shownAmount(record, "SCHECK"));
        setAmountText("EURO", shownAmount(record, "SCHECKEU"));
        setChecked("DRUCK", !rt::AllTrim(fees::text(record, "DRKSTATUS")).empty());
        const bool ownersAreThese =
            preCapture_ && ownerCompetitionsRecord_ != 0 && ownerCompetitionsRecord_ == NRECNO;
        CPRUEFUNG = ownersAreThese ? ownerCompetitions_
                                   : rt::PadR(dbs::asText(record.FIELDGET("PRUEFUNG")), kCompetitionsLength);
        CPFANZ = rt::AllTrim(fees::text(record, "PFANZ"));
        const std::string bookingKey = fees::text(record, "BUKEY");
        if (LKWET) {
            CBUKEY = bookingKey;
            for (std::string_view name : {"RPNR", "ARCHIVGLOBAL", "ARCHIVLOKAL", "LASTSCHRIFT"})
                control(name)->setEnabled(false);
        } else {
            setChecked("LASTSCHRIFT", fees::text(record, "DTAUS") == "J");
            CBUKEY = bookingKey.substr(0, 4);
        }
        setTaxKind(fees::storedTaxKind(record));
        loading_ = false;
    }
    if (ISLOCKED)
        showOnly();
    loadedState_ = formState();
    GETKONTO();
}

void NENNDLG::showOnly()
{
    ISLOCKED = true;
    control("SPEICHERN")->hide();
    for (auto* line : findChildren<QLineEdit*>())
        line->setReadOnly(true);
    for (auto* text : findChildren<QPlainTextEdit*>())
        text->setReadOnly(true);
    for (auto* box : findChildren<QAbstractButton*>())
        if (qobject_cast<QCheckBox*>(box) || qobject_cast<QRadioButton*>(box))
            box->setEnabled(false);
    // The look-ups and the bank choice would fill the form with another rider's or bank's data.
    for (std::string_view name : {"ARCHIVGLOBAL", "ARCHIVLOKAL", "PROZX"})
        control(name)->setEnabled(false);
}

std::vector<std::string> NENNDLG::formState() const
{
    std::vector<std::string> state;
    for (const auto* line : findChildren<QLineEdit*>())
        state.push_back(gui::fromQt(line->text()));
    for (const auto* text : findChildren<QPlainTextEdit*>())
        state.push_back(gui::fromQt(text->toPlainText()));
    for (const auto* box : findChildren<QAbstractButton*>())
        state.push_back(box->isChecked() ? "1" : "0");
    state.push_back(CPRUEFUNG);
    state.push_back(CPFANZ);
    return state;
}

void NENNDLG::setAmountText(std::string_view name, const std::string& amount)
{
    // An amount the program puts into a field is shown whole: a field cut to its typing
    // length would show, and store, another amount.
    auto* field = control<QLineEdit>(name);
    if (field && static_cast<int>(amount.size()) > field->maxLength())
        field->setMaxLength(static_cast<int>(amount.size()));
    setControlText(name, amount);
}

void NENNDLG::secondCurrencyChanged()
{
    const std::string typed = controlText("EURO");
    const std::optional<rt::Decimal> amount = fees::typedAmount(typed);
    if (!amount || amount->sign() <= 0)
        return;
    if (auto converted = fees::convertSecondCurrency(typed, euroFactor_))
        setAmountText("SCHECK", fees::fieldAmount(*converted));
    else
        setCaption(kNoFactorText);
}

void NENNDLG::SPEICHERN()
{
    LCLOSE = true;
    LSTOPFOCUSCHANGE = true;
    if (!store())
        LCLOSE = false;
}

std::map<std::string, rt::TextPage, std::less<>> NENNDLG::readPages() const
{
    std::map<std::string, rt::TextPage, std::less<>> pages;
    for (const auto& [controlName, field] : kLetterFields)
        pages.emplace(field, gui::editPage(control(controlName)));
    return pages;
}

bool NENNDLG::store()
{
    fees::PaymentEntry entry{.isNew = LNEU,
                             .kwet = LKWET,
                             .directDebit = checked("LASTSCHRIFT"),
                             .cash = controlText("BAR"),
                             .cheque = controlText("SCHECK"),
                             .secondCurrency = controlText("EURO"),
                             .chequeNumber = controlText("SCHECKNUM"),
                             .iban = controlText("IBAN"),
                             .bic = controlText("BIC"),
                             .key = controlText("RPNR"),
                             .name = controlText("NAME"),
                             .euroFactor = euroFactor_};
    const std::optional<fees::Refusal> refusal = fees::checkPayment(entry);
    // The user sees the amounts normalised, whether the save goes on or not.
    setControlText("SCHECK", entry.cheque);
    setControlText("BAR", entry.cash);
    const std::optional<fees::Refusal> keyRefusal =
        refusal ? refusal : fees::checkPayerKey(entry.key, entry.name);
    if (keyRefusal) {
        showRefusal(*keyRefusal, *this);
        return false;
    }
    const std::string key = rt::AllTrim(entry.key);
    fees::PaymentRecord payment{
        .key = key,
        .name = controlText("NAME"),
        .name2 = controlText("NAME2"),
        .street = controlText("STRASSE"),
        .postcode = controlText("PLZ"),
        .place = controlText("ORT"),
        .bankName = controlText("BANK"),
        .bankPlace = controlText("BANKORT"),
        .bankCode = controlText("BLZ"),
        .account = controlText("BANKKONTO"),
        .iban = entry.iban,
        .bic = entry.bic,
        .chequeNumber = entry.chequeNumber,
        .cash = entry.cash,
        .cheque = entry.cheque,
        .secondCurrency = entry.secondCurrency,
        .remark = controlText("BEMERKUNG"),
        .assignment = CPRUEFUNG,
        .places = CPFANZ,
        .bookingNumber = CBUKEY,
        .taxKind = taxKind(),
        .directDebit = entry.directDebit,
        .kwet = LKWET,
        .guest = checked("GAST"),
        .printed = checked("DRUCK"),
        .taken = riderTaken_,
        .readBy = readPages(),
    };
    // What the save asks, it asks before any row is held: no other station waits on the
    // answer.
    std::unique_ptr<data::tournament::TournamentServer> payments;
    std::unique_ptr<data::tournament::TournamentServer> bookedFees;
    std::optional<std::vector<std::uint32_t>> splitsMoving;
    if (LNEU) {
        payments = std::make_unique<data::tournament::TournamentServer>(*data::tournament::findTable("SCHECK"),
                                                                        host_.dataHost());
        if (!payments->isOpen()) {
            toolkit::STOPBOX(payments->STATUS());
            return false;
        }
        if (!key.empty() && fees::payerKeyExists(*payments, key) &&
            !toolkit::QUESTBOXNR(kDuplicatePayerQuestion, "", 857))
            return false;
    } else {
        if (!payment_ || ISLOCKED)
            return false;
        // A change with the key emptied gets a new key as a new payment does, drawn and
        // settled by the save that stores it: the field stays empty until then, so that a
        // refused save keeps no key another station's new payer may take.
        if (fees::movesPayerKey(payment, ORIGRPNR)) {
            // The split rows belong to the payer's key, not to one payment: when the old key
            // keeps another payment, the user says which of them go with this one.
            splitsMoving = chooseSplitsMoving(key);
            toolkit::SHOWINFOTEXT(fees::kPayerKeyChangeInfo, fees::kPayerKeyChangeCaption,
                                  fees::kPayerKeyChangeNumber);
            bookedFees = std::make_unique<data::tournament::TournamentServer>(
                *data::tournament::findTable("NENNGB"), host_.dataHost());
            if (!bookedFees->isOpen()) {
                toolkit::STOPBOX(bookedFees->STATUS());
                return false;
            }
        }
    }
    // The rider the payment names is looked up under his row's lock, held while the payment
    // that stores his key is written; the save then writes his tax kind and bank data itself,
    // under a lock of its own, so the row is let go before that.
    // The boxes of a refused save come up once the rider and the competitions are let go:
    // another station saving one of them meanwhile is not kept waiting for a box.
    toolkit::BoxesAfterRelease boxes;
    TakenRiderHold riderHold;
    if (!holdRider(boxes, riderHold))
        return false;
    // A rider another station held through the look-up's wait is not waited for again when
    // his tax kind is written: one save shows one wait.
    data::SavePatience riderPatience;
    if (riderHold.row && riderHold.row->found() == data::ReferenceFound::Locked)
        riderPatience = data::SavePatience(std::chrono::milliseconds::zero());
    // The competitions the payment names are held in their table until it is written.
    AssignedCompetitionsHold competitionsHold;
    if (!holdAssignedCompetitions(boxes, control("RPNR"), host_.dataHost(), CPRUEFUNG, competitionsHold))
        return false;

    if (LNEU) {
        auto stored = fees::appendPayment(*payments, payment);
        if (!stored) {
            boxes.add([failure = stored.failure()] { showFailure(failure); });
            return false;
        }
        NRECNO = stored->record;
        CBUKEY = stored->bookingNumber;
        setControlText("RPNR", stored->key);
        riderHold.release();
        competitionsHold.release();
        UPDATESTEUERN(riderPatience);
        if (LNOENDDIALOG)
            return true;
    } else {
        std::vector<fees::PayerSplitRow> movedUnasked;
        auto changed = fees::changePayment(*payment_, bookedFees.get(), NRECNO, payment, ORIGRPNR,
                                           splitsMoving ? &*splitsMoving : nullptr, &movedUnasked);
        if (!changed) {
            boxes.add([failure = changed.failure()] { showFailure(failure); });
            return false;
        }
        setControlText("RPNR", *changed);
        payment_.reset();
        riderHold.release();
        competitionsHold.release();
        if (!movedUnasked.empty())
            tellSplitRowsMovedUnasked(movedUnasked, *changed);
        UPDATESTEUERN(riderPatience);
    }
    endDialog(1);
    return true;
}

std::optional<std::vector<std::uint32_t>> NENNDLG::chooseSplitsMoving(const std::string& newKey)
{
    if (!payment_ || fees::otherPaymentsOf(*payment_, ORIGRPNR, NRECNO).empty())
        return std::nullopt;  // his only payment: every split row goes with the key
    const std::string target = newKey.empty() ? std::string("den neuen Schl\xFCssel") : newKey;
    std::vector<std::uint32_t> moving;
    for (const fees::PayerSplitRow& row : fees::splitRowsOf(*payment_, ORIGRPNR))
        if (toolkit::FRAGEBOX(std::string(kSplitRowMovesQuestion) + "\r\n\r\n" + row.text +
                                  "\r\n\r\nJa: sie geht mit " + "dieser Zahlung an " + target +
                                  ". Nein: sie bleibt bei " + ORIGRPNR + ".",
                              std::nullopt, {row.name}))
            moving.push_back(row.record);
    return moving;
}

void NENNDLG::tellSplitRowsMovedUnasked(const std::vector<fees::PayerSplitRow>& rows, const std::string& newKey)
{
    std::string text = std::string(kSplitRowsMovedUnaskedText) + ORIGRPNR + ":";
    rt::HeldTexts names;
    for (const fees::PayerSplitRow& row : rows) {
        text += "\r\n" + row.text;
        names.push_back(row.name);
    }
    toolkit::INFOBOX(text + "\r\n\r\nSie gehen mit dieser Zahlung an " + newKey + ".", std::nullopt, names);
}

void NENNDLG::GETBANK()
{
    if (ISLOCKED)
        return;  // a payment shown only takes no bank
    const std::string code = rt::AllTrim(controlText("BLZ"));
    AUSWAHL choice(this, host_.dataHost(), code);
    choice.setCaption(std::string(kBankChoiceCaption) + code);
    // Without a banks table there is nothing to choose or add: the choice said why and how to
    // go on, and is not shown; the bank is typed by hand.
    if (!choice.serves()) {
        if (QWidget* bank = control("BANK"))
            bank->setFocus();
        return;
    }
    if (choice.showModal() == 1 && choice.NBREC > 0) {
        // The chosen bank stays: typing a code no longer looks one up.
        LNOCHANGE = true;
        if (!banks_->isOpen())
            banks_ = std::make_unique<data::tournament::TournamentServer>(
                *data::tournament::findTable("BANKEN"), host_.dataHost());
        banks_->clearScope();
        if (banks_->isOpen() && banks_->GOTO(choice.NBREC)) {
            setControlText("BANK", rt::AllTrim(fees::text(*banks_, "KBZ")), banks_->textPage());
            setControlText("BLZ", rt::AllTrim(fees::text(*banks_, "BLZ")));
            setControlText("BANKORT", rt::AllTrim(fees::text(*banks_, "ORT")), banks_->textPage());
        }
    }
    if (QWidget* remark = control("BEMERKUNG"))
        remark->setFocus();
}

void NENNDLG::UPDATESTEUERN(data::SavePatience& patience)
{
    const std::string key = controlText("RPNR");
    const std::string bankCode = controlText("BLZ");
    const std::string account = controlText("BANKKONTO");
    // One patience for both rider tables: a rider held in both is waited for once, and the
    // tables that could not be written are named in one box after the payment is stored.
    std::string heldIn;
    for (const bool eventRiders : {false, true}) {
        data::tournament::TournamentServer riders(*data::tournament::findTable(eventRiders ? "RT" : "REITER"),
                                                  host_.dataHost());
        if (!riders.isOpen()) {
            // A data folder without that rider table has no rider to update.
            if (riders.statusKind() != rt::ErrorKind::NotFound)
                toolkit::STOPBOX(riders.STATUS());
            continue;
        }
        const fees::RiderTax tax{.taxKind = taxKind(),
                                 .bankCode = bankCode,
                                 .account = account,
                                 .guest = eventRiders ? std::optional<bool>(checked("GAST")) : std::nullopt};
        if (auto updated = fees::updateRiderTax(riders, key, tax, patience); !updated) {
            if (updated.is(rt::ErrorKind::Locked))
                heldIn += (heldIn.empty() ? "" : ", ") + riders.filePath().filename().string();
            else
                toolkit::STOPBOX(updated.failure());
        }
    }
    if (!heldIn.empty())
        toolkit::DATENSATZBELEGT(std::string(kRiderTaxNotWrittenText) + rt::AllTrim(key) + " stehen nicht in " +
                                 heldIn + ".\r\n" + std::string(kRiderTaxNotWrittenWayOn));
}

void NENNDLG::PRUEFUNG()
{
    CompetitionExchange exchange{
        .CPRUEFUNG = rt::PadR(CPRUEFUNG, kCompetitionsLength),
        .CPFANZ = std::to_string(static_cast<long>(rt::Val(CPFANZ))),
        .CNAME = rt::AllTrim(controlText("NAME")),
        .namePage = gui::editPage(control("NAME")),
    };
    GELDPRUEFUNG competitions(this, exchange);
    competitions.SETDATA();
    if (ISLOCKED) {
        competitions.showOnly(kShownOnlyText);
    } else {
        // The competitions are looked up while the list is open, so that one deleted or being
        // edited elsewhere is said with the rows still there; the save looks them up again.
        competitions.setStore([this](GELDPRUEFUNG& open, const CompetitionExchange& chosen) {
            AssignedCompetitionsHold held;
            return checkAssignedCompetitions(open, host_.dataHost(), chosen.CPRUEFUNG, held);
        });
    }
    if (competitions.showModal() == 1) {
        CPRUEFUNG = exchange.CPRUEFUNG;
        CPFANZ = exchange.CPFANZ;
    }
    GETKONTO();
    if (QWidget* cash = control("BAR"))
        cash->setFocus();
}

void NENNDLG::NENNERGEBUEHREN()
{
    // The booked fees are looked at before the form: a table that cannot be read has no list
    // to show, and a new payment is saved before its fees, not when they could not be booked.
    if (refuseFeeTables(host_, {LNEU ? writes("NENNGB") : reads("NENNGB")}))
        return;
    const std::string key = rt::AllTrim(controlText("RPNR"));
    if (key.empty()) {
        toolkit::STOPBOXNR("Die PK-Nummer fehlt", "", 591);
        gui::focusControl(control("RPNR"));
        return;
    }
    if (LNEU) {
        LNOENDDIALOG = true;
        SPEICHERN();
        LNOENDDIALOG = false;
        if (!LCLOSE)
            return;  // the save was refused and said why
        LNEU = false;
        ORIGRPNR = rt::AllTrim(controlText("RPNR"));
        payment_ = std::make_unique<data::tournament::TournamentServer>(
            *data::tournament::findTable("SCHECK"), host_.dataHost());
        if (!payment_->isOpen() || !payment_->GOTO(NRECNO) || !data::lockRecordForSave(*payment_, NRECNO)) {
            // Saved, but another station took the payment meanwhile: the dialog shows it as a
            // payment held elsewhere, without "Speichern", and says so.
            showOnly();
            toolkit::STOPBOX(std::string(kRelockFailedText) + "\r\n" + payment_->STATUS(), std::nullopt,
                             rt::heldTexts(payment_->failure()));
        }
    }
    // The fees go under the payment's key as stored: a key typed in "PK" counts once the
    // payment is saved with it (the save moves the fees along).
    GEBUEHRNENNER fees(this, host_, {NRECNO, ORIGRPNR, rt::Left(CBUKEY, 4)}, payment_.get());
    if (ISLOCKED)
        fees.showOnly(kFeesShownOnlyText);
    fees.showModal();
    AGEB = fees.AGEBUEHREN;
    GETKONTO();
}

void NENNDLG::ABBRUCH()
{
    LCLOSE = true;
    if (LNEU && !AGEB.empty()) {
        if (!toolkit::FRAGEBOX(kDiscardFeesQuestion)) {
            LCLOSE = false;
            return;
        }
        data::tournament::TournamentServer bookedFees(*data::tournament::findTable("NENNGB"),
                                                      host_.dataHost());
        const rt::Status discarded = bookedFees.isOpen()
                                         ? fees::blankBookings(bookedFees, AGEB)
                                         : rt::Status(rt::fail(bookedFees.statusKind(), bookedFees.STATUS()));
        if (!discarded) {
            // Nothing was emptied: the dialog stays open, so that the user may try again.
            LCLOSE = false;
            showFailure(discarded);
            return;
        }
        AGEB.clear();
    }
    payment_.reset();
    endDialog(0);
}

bool NENNDLG::DISPATCH(int code)
{
    switch (code) {
    case kCancelCommand:
        // Nothing typed or changed since the payment was loaded (or shown only): nothing to
        // discard, nothing to ask.
        if (formState() == loadedState_ && AGEB.empty())
            ABBRUCH();
        else if (toolkit::QUESTBOXNR(kDiscardQuestion, "", kDiscardQuestionNumber))
            ABBRUCH();
        return true;
    case kQuietCancelCommand: ABBRUCH(); return true;
    case kBalanceCommand: GETKONTO(); return true;
    default: return false;
    }
}

void NENNDLG::reject()
{
    DISPATCH(kCancelCommand);
}

void NENNDLG::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (!LCLOSE) {
        QPointer<NENNDLG> self(this);
        gui::postCommand(this, [self] {
            if (self)
                self->DISPATCH(kQuietCancelCommand);
        });
        return;
    }
    endDialog(0);
}

void NENNDLG::dialogClosing()
{
    payment_.reset();
}

bool NENNDLG::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == control("RPNR")) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool leaving = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (leaving && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && keyLeft())
            return true;
    }
    if (event->type() == QEvent::FocusOut)
        for (const EditLength& edit : kEditLengths)
            if (watched == control(edit.name)) {
                EDITFOCUSCHANGE(edit.name);
                break;
            }
    return gui::ResourceDialog::eventFilter(watched, event);
}

void NENNDLG::HILFE()
{
    openHelpDocument(host_, this, kPaymentHelpDocument);
}

void NENNDLG::PROZX()
{
    control("DRUCK")->show();
}

}  // namespace velm::tournament
