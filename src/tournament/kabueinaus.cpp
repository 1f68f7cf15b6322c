/*
 * Builds the cash-book entry dialog, presets its fields and turns what the user entered into one
 * stored booking. The constructor fills the form with defaults, a caller may overwrite them
 * through SETDATA, and picking a list entry adjusts direction and amount. SPEICHERN then reads the
 * controls, combines them with the keys SETDATA left in the public string fields, and books
 * through the fees functions into the "SCHECK" table. SETDATA has to run before the dialog is
 * shown, because the key it stores decides which kind of booking is made. The dialog ends with 1
 * once a booking is stored, even if its receipt fails, and with 0 on cancel.
 */
#include "tournament/kabueinaus.h"

#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/edit_text.h"
#include "platform/gui/list_items.h"
#include "platform/gui/shown_choice.h"
#include "platform/gui/text.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "toolkit/info_dialogs.h"
#include "toolkit/message_boxes.h"
#include "toolkit/number_fields.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fee_prints.h"
#include "tournament/fee_progress.h"
#include "tournament/fees/amount_text.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/server_steps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

namespace velm::tournament {
namespace {

using gui::ControlKind;
namespace style = gui::style;

// clang-format off
const gui::ControlSpec kKabueinausControls[] = {
    {.id = 100, .kind = ControlKind::DatePicker, .name = "DATUM", .x = 200, .y = 8, .width = 80, .height = 13,
     .description = "Buchungsdatum"},
    {.id = 101, .kind = ControlKind::FixedText, .name = "FIXEDTEXT1", .caption = "Buchungstext", .x = 8, .y = 10,
     .width = 60, .height = 9},
    {.id = 102, .kind = ControlKind::GroupBox, .name = "GROUPBOX1", .x = 8, .y = 56, .width = 130, .height = 30},
    {.id = 103, .kind = ControlKind::RadioButton, .name = "EINNAHME", .caption = "&Einnahme", .x = 16, .y = 67,
     .width = 50, .height = 10},
    {.id = 104, .kind = ControlKind::RadioButton, .name = "AUSGABE", .caption = "A&usgabe", .x = 76, .y = 67,
     .width = 50, .height = 10},
    {.id = 105, .kind = ControlKind::PushButton, .name = "SPEICHERN", .caption = "&Speichern", .x = 168, .y = 104,
     .width = 53, .height = 16},
    {.id = 106, .kind = ControlKind::FixedText, .name = "FIXEDTEXT2", .caption = "Betrag", .x = 8, .y = 40,
     .width = 60, .height = 9},
    {.id = 107, .kind = ControlKind::Edit, .name = "BETRAG", .x = 72, .y = 38, .width = 66, .height = 13},
    {.id = 108, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "&Abbruch", .x = 228, .y = 104,
     .width = 53, .height = 16, .style = style::Dismisses},
    {.id = 109, .kind = ControlKind::CheckBox, .name = "QUITTUNG", .caption = "&Quittungsdruck", .x = 160, .y = 67,
     .width = 80, .height = 10},
    {.id = 110, .kind = ControlKind::ComboBox, .name = "BUCHART", .x = 8, .y = 21, .width = 272, .height = 80,
     .style = style::Sorted},
};
// clang-format on

const gui::DialogSpec kKabueinausForm{.name = "KabuEinAus",
                            .caption = kCashEntryCaption,
                            .width = 289,
                            .height = 128,
                            .font = gui::kShellDlgFont,
                            .style = gui::dialog_style::EntryForm,
                            .controls = kKabueinausControls};

}  // namespace

const gui::DialogSpec& KABUEINAUS::form()
{
    return kKabueinausForm;
}

// The table is a function-local static, built on the first call and shared by later ones. Its keys
// equal the names of the two push buttons in the control list, so a renamed button needs its entry
// renamed too.
const gui::MethodTable<KABUEINAUS>& KABUEINAUS::methods()
{
    static const gui::MethodTable<KABUEINAUS> table{
        {"SPEICHERN", &KABUEINAUS::SPEICHERN},
        {"ABBRUCH", &KABUEINAUS::ABBRUCH},
    };
    return table;
}

KABUEINAUS::KABUEINAUS(FeeCaptureHost& host, QWidget* owner)
    : ResourceDialog(kKabueinausForm, owner, gui::DialogMode::Modal), host_(host)
{
    toolkit::acceptNumbersOnly(control<QLineEdit>("BETRAG"));
    POSTINIT();
    // QComboBox emits activated for a user's choice, not for changes made by code. Filling the
    // list or setting its text in SETDATA therefore does not run LISTBOXSELECT, which could
    // replace a preset amount.
    auto* texts = control<QComboBox>("BUCHART");
    connect(texts, &QComboBox::activated, this, [this](int index) { LISTBOXSELECT(index); });
}

void KABUEINAUS::POSTINIT()
{
    // Income is the starting direction, and SETDATA relies on it: it presses a radio button just
    // for expenses.
    control<QRadioButton>("EINNAHME")->setChecked(true);
    setCaption(toolkit::GETCAPTIONTEXT(kCashEntryCaption, 1238));
    control<QDateEdit>("DATUM")->setDate(QDate::currentDate());
    // The catalogue is open for the length of this method; afterwards the box works from the items
    // filled in here.
    data::tournament::TournamentServer catalogue(*data::tournament::findTable("GST"), host_.dataHost());
    FILLAUSWAHL(fees::dialogCashBookChoices(
        catalogue, [](std::string_view text, int number) { return toolkit::GETCAPTIONTEXT(text, number); }));
    // The box shows the catalogue's texts and takes its letters, typed too.
    gui::setEditPage(control("BUCHART"), catalogue.textPage());
    control<QCheckBox>("QUITTUNG")->setChecked(host_.LKABUDIREKTDRUCK());
}

void KABUEINAUS::SETDATA(const std::string& amount, const rt::Date& date, const std::string& text,
                         bool expense, const std::string& participantKey, const std::string& cashBookNumber,
                         const std::string& accountClass)
{
    CRPNR = participantKey;
    CKABUNUM = cashBookNumber;
    CKTOCLASS = accountClass;
    // Text that is no amount counts as zero, so unreadable, zero and negative amounts leave the
    // field as it is. An accepted amount is shown as passed in; SPEICHERN normalises it later.
    if (fees::typedAmount(amount).value_or(rt::Decimal()).sign() > 0)
        setControlText("BETRAG", amount);
    // An empty date keeps the current day that POSTINIT set.
    if (!date.empty())
        control<QDateEdit>("DATUM")->setDate(QDate(date.year(), date.month(), date.day()));
    auto* texts = control<QComboBox>("BUCHART");
    texts->setEditText(gui::toQt(text));
    // An empty text gets a default that depends on the direction: "Barauszahlung" or
    // "Bareinnahme", each passed through the caption lookup. A given text stays unchanged in both
    // directions.
    if (expense) {
        if (text.empty())
            texts->setEditText(gui::toQt(toolkit::GETCAPTIONTEXT("Barauszahlung", 1236)));
        control<QRadioButton>("AUSGABE")->setChecked(true);
    } else if (text.empty()) {
        texts->setEditText(gui::toQt(toolkit::GETCAPTIONTEXT("Bareinnahme", 1237)));
    }
}

void KABUEINAUS::FILLAUSWAHL(const std::vector<fees::CashBookChoice>& choices)
{
    auto* texts = control<QComboBox>("BUCHART");
    // Clearing and refilling an editable combo box changes its edit text, so the text is saved
    // here and put back after the loop.
    const QString typed = texts->currentText();
    texts->clear();
    // Each item carries its kind as an integer in the item data; LISTBOXSELECT reads the direction
    // from there and not from the text.
    for (const fees::CashBookChoice& choice : choices)
        gui::addComboItem(texts, choice.text, static_cast<int>(choice.kind), choice.page);
    texts->setEditText(typed);
}

void KABUEINAUS::LISTBOXSELECT(int index)
{
    auto* texts = control<QComboBox>("BUCHART");
    // An index outside the list changes neither direction nor amount.
    if (index < 0 || index >= texts->count())
        return;
    const bool income = texts->itemData(index).toInt() == static_cast<int>(fees::CashKind::Income);
    control<QRadioButton>(income ? "EINNAHME" : "AUSGABE")->setChecked(true);
    // The first four characters of the entry serve as the fee code: "Boxengeld" would be looked up
    // as "Boxe", and a shorter text is used whole.
    const std::string code = gui::comboItemText(texts, index).substr(0, 4);
    const rt::Decimal fee = host_.GETGEBUEHR(code);
    // A fee of zero or less keeps the amount already in the field, while the direction has been
    // switched in either case.
    if (fee.sign() > 0)
        setControlText("BETRAG", fees::fieldAmount(fee));
}

void KABUEINAUS::SPEICHERN()
{
    // The booking text is free; typed text that names an entry of the list is that entry, as
    // the box's completion shows it, and is booked as the list writes it.
    auto* texts = control<QComboBox>("BUCHART");
    const gui::ShownChoice shown = gui::takeShownChoice(texts);
    const std::string text = shown.kind == gui::ShownChoice::Kind::Entry ? shown.text : gui::editText(texts);
    if (text.empty()) {
        toolkit::STOPBOXNR("Der Buchungstext fehlt", "", 1022);
        gui::focusControl(control("BUCHART"));
        return;
    }
    // The amount as the field shows it, or the field is named.
    const std::optional<rt::Decimal> amount = toolkit::readNumberField(control("BETRAG"), "Betrag");
    if (!amount)
        return;
    // The field is rewritten in normalised form, but the booking uses the value read before this.
    setControlText("BETRAG", fees::normalisedAmount(controlText("BETRAG")));
    const QDate day = control<QDateEdit>("DATUM")->date();
    const bool expense = control<QRadioButton>("AUSGABE")->isChecked();
    CAUSEIN = std::string(1, expense ? 'A' : 'E');

    fees::CashEntry entry;
    entry.amount = *amount;
    entry.expense = expense;
    entry.text = text;
    entry.textPage = gui::editPage(texts);
    entry.cashBookNumber = CKABUNUM;
    // A date that cannot be converted falls back to today; CDATUM below is derived from the
    // result, so it matches the booked date.
    entry.date = rt::Date::fromYmd(day.year(), day.month(), day.day()).value_or(rt::today());
    entry.participantKey = CRPNR;
    entry.accountClass = CKTOCLASS;
    CDATUM = fees::bookingDateText(entry.date);

    // Starts as a failure because the result type needs a value; one of the two booking calls
    // replaces it before it is read.
    rt::Result<std::uint32_t> booked = rt::fail(rt::ErrorKind::Other, "");
    std::string bookingKey;
    {
        // The booking checks the rider and reserves the key while this notice is up.
        FeeProgress checking(parentWidget(), "Information");
        checking->SETDATA(toolkit::GETDLLTEXT(21020), "...", "", "");
        data::tournament::TournamentServer payments(*data::tournament::findTable("SCHECK"), host_.dataHost());
        if (!payments.isOpen()) {
            toolkit::STOPBOX(payments.STATUS());
            return;
        }
        // A cash-book key is booked without a rider. Other keys go through KABUDIREKTBUCHUNG,
        // which also gets the event's rider table.
        if (fees::isCashBookKey(CRPNR)) {
            booked = fees::bookCashEntry(payments, entry);
        } else {
            data::tournament::TournamentServer riders(*data::tournament::findTable("RT"), host_.dataHost());
            booked = fees::KABUDIREKTBUCHUNG(payments, riders, entry);
        }
        // The key is read back from the row just booked, and the record number is compared so that
        // no other row's key is taken. If that row cannot be reached, the key stays empty; it
        // serves just the message about a failed receipt.
        if (booked && payments.GOTO(*booked) && payments.RECNO() == *booked)
            bookingKey = fees::text(payments, "BUKEY");
        if (booked && control<QCheckBox>("QUITTUNG")->isChecked()) {
            // The row is copied to the scratch folder while the payments table is still open; the
            // print call further down gets no record number. If copying fails, the booking still
            // stands, so the dialog ends with 1 instead of staying open for a second save.
            if (auto copied = fees::COPYSCHECKRECNO(payments, *booked, rt::scratchFolder()); !copied) {
                toolkit::STOPBOX(fees::receiptFailedAfterBooking(payments, *booked, copied.failure()));
                bookedRecord_ = *booked;
                endDialog(1);
                return;
            }
        }
    }
    // A refused booking leaves the dialog open with its entries, so the user can correct them and
    // save again.
    if (!booked) {
        toolkit::STOPBOX(booked.failure());
        return;
    }
    // Set before the dialog ends, so a caller that gets 1 from Show finds the record number in
    // bookedRecord.
    bookedRecord_ = *booked;
    endDialog(1);
    // The receipt's preview stays open after this dialog: it belongs to the window that
    // opened the dialog (the host window when none did), not to the dialog, which goes.
    // A receipt that fails says that the booking is stored: the cash is not booked twice.
    if (control<QCheckBox>("QUITTUNG")->isChecked())
        if (auto printed = KABUDRUCK2(host_, parentWidget()); !printed)
            toolkit::STOPBOX(fees::receiptFailedText(bookingKey, printed.error()), std::nullopt,
                             rt::heldTexts(printed.failure()));
}

void KABUEINAUS::ABBRUCH()
{
    endDialog(0);
}

}  // namespace velm::tournament
