/*
 * Runs a modal list of the banks stored under one bank code, from which the user picks a record or
 * adds a new bank. The constructor opens the table, limits it to the code passed in and feeds it
 * to the grid through a row source. Buttons and grid keys reach the methods by name through a
 * method table. Choosing leaves the record number in NBREC and ends the dialog with 1; cancelling
 * ends it with 0. LNEUANLAGE marks that the entry fields are showing, and decides what a cancel
 * means.
 */
#include "tournament/auswahl.h"

#include "data/tournament/tournament_access.h"
#include "data/tournament/tournament_server.h"
#include "platform/gui/data_grid.h"
#include "platform/gui/server_row_source.h"
#include "toolkit/message_boxes.h"
#include "toolkit/table_access_boxes.h"
#include "tournament/fees/banks.h"
#include "tournament/lookup_tables.h"

#include <QLineEdit>

namespace velm::tournament {
namespace {

using gui::ControlKind;
namespace style = gui::style;

// clang-format off
constexpr gui::ControlSpec kAuswahlControls[] = {
    {.id = 100, .kind = ControlKind::Custom, .name = "BANKAUSWAHL", .x = 6, .y = 6, .width = 292, .height = 130},
    {.id = 101, .kind = ControlKind::FixedText, .name = "TEXT1", .caption = "Blz:", .x = 6, .y = 144,
     .width = 30, .height = 10, .style = style::Hidden},
    {.id = 102, .kind = ControlKind::FixedText, .name = "TEXT2", .caption = "Bank", .x = 90, .y = 144,
     .width = 30, .height = 10, .style = style::Hidden},
    {.id = 103, .kind = ControlKind::FixedText, .name = "TEXT3", .caption = "Ort", .x = 200, .y = 144,
     .width = 30, .height = 10, .style = style::Hidden},
    {.id = 104, .kind = ControlKind::Edit, .name = "BLZ", .x = 6, .y = 156, .width = 80, .height = 12,
     .style = style::Hidden},
    {.id = 105, .kind = ControlKind::Edit, .name = "BANK", .x = 90, .y = 156, .width = 106, .height = 12,
     .style = style::Hidden},
    {.id = 106, .kind = ControlKind::Edit, .name = "ORT", .x = 200, .y = 156, .width = 98, .height = 12,
     .style = style::Hidden},
    {.id = 107, .kind = ControlKind::DefaultButton, .name = "OK", .caption = "&Auswahl", .x = 6, .y = 182,
     .width = 66, .height = 16, .style = style::HyperLabelTip, .description = "Angezeigte Bank ausw\xE4hlen"},
    {.id = 108, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 78, .y = 182,
     .width = 66, .height = 16, .style = style::HyperLabelTip, .description = "Keine Bank ausw\xE4hlen"},
    {.id = 109, .kind = ControlKind::PushButton, .name = "SPEICHERN", .caption = "&Speichern", .x = 150,
     .y = 182, .width = 66, .height = 16, .style = style::Hidden | style::HyperLabelTip,
     .description = "Neuanlage speichern"},
    {.id = 110, .kind = ControlKind::PushButton, .name = "NEU", .caption = "&Neu", .x = 222, .y = 182,
     .width = 66, .height = 16, .style = style::HyperLabelTip, .description = "Neue Bank anlegen"},
};
// clang-format on

const gui::DialogSpec kAuswahlForm{
    .name = "_Auswahl",
    .caption = "Bankauswahl",
    .width = 304,
    .height = 205,
    .font = {"MS Shell Dlg", 8, false, false},
    .style = gui::dialog_style::Centred,
    .controls = kAuswahlControls,
};

const std::vector<gui::ColumnSpec>& bankColumns()
{
    static const std::vector<gui::ColumnSpec> columns{
        {.field = "BLZ", .caption = "Blz", .width = 10, .readOnly = true},
        {.field = "KBZ", .caption = "Bank", .width = 27, .readOnly = true},
        {.field = "ORT", .caption = "Ort", .width = 24, .readOnly = true},
    };
    return columns;
}

// Maps the names used by the controls and by the grid's key bindings to the methods; callMethod
// and hasMethod both read it, so a name added here is known to both.
const gui::MethodTable<AUSWAHL>& methods()
{
    static const gui::MethodTable<AUSWAHL> table{
        {"OK", &AUSWAHL::OK},           {"EDIT", &AUSWAHL::EDIT},
        {"NEU", &AUSWAHL::NEU},         {"SPEICHERN", &AUSWAHL::SPEICHERN},
        {"ABBRUCH", &AUSWAHL::ABBRUCH},
    };
    return table;
}

// These are created hidden and are shown or hidden together by showNewBankFields.
constexpr std::string_view kNewBankControls[] = {"TEXT1", "TEXT2", "TEXT3", "BLZ", "BANK", "ORT"};

}  // namespace

const gui::DialogSpec& AUSWAHL::form()
{
    return kAuswahlForm;
}

// When the table can't be opened the dialog still gets constructed, but without rows, so serves()
// tells whether it is of any use.
AUSWAHL::AUSWAHL(QWidget* owner, const data::DataHost& tables, std::string bankCode)
    : gui::ResourceDialog(kAuswahlForm, owner, gui::DialogMode::Modal), CSC(std::move(bankCode))
{
    for (std::string_view name : {"BANK", "ORT"})
        connect(control<QLineEdit>(name), &QLineEdit::textEdited, this, [this, name](const QString& text) {
            // setText puts the cursor at the end, so its position is kept and restored; otherwise
            // typing in the middle of a word would jump. textEdited fires for user input only, so
            // this setText doesn't call the handler again.
            auto* edit = control<QLineEdit>(name);
            const int cursor = edit->cursorPosition();
            edit->setText(text.toUpper());
            edit->setCursorPosition(cursor);
        });
    grid_ = new gui::DataGrid(this);
    grid_->setOwner(this);
    grid_->setReadOnly(true);
    grid_->bindKey(QKeyCombination(Qt::Key_Return), "EDIT");
    grid_->bindKey(QKeyCombination(Qt::Key_Insert), "NEU");
    grid_->bindKey(QKeyCombination(Qt::Key_Escape), "ABBRUCH");
    controls().replace("BANKAUSWAHL", grid_);
    // Opened for writing, or for reading only when the system refuses writes: the list still
    // serves, and "Neu" says why no bank can be added.
    auto banks = data::tournament::openReadable("BANKEN", tables);
    access_ = banks.access;
    banks_ = std::move(banks.server);
    if (!serves()) {
        toolkit::STOPBOX(lookUpTableRefusal(*banks_, "BANKEN", tables));
        return;
    }
    // The order comes first because scope limits are keys of the order in force. With the same
    // code at top and bottom, "12345678" for instance, the list runs over that key alone. GOTOP
    // then moves onto the first row inside the scope, or to end of file when there is none.
    banks_->SETORDER(1);
    const dbs::FieldValue code{CSC};
    banks_->ORDERSCOPE(dbs::ScopeSide::Top, code);
    banks_->ORDERSCOPE(dbs::ScopeSide::Bottom, code);
    banks_->GOTOP();
    source_ = std::make_unique<gui::ServerRowSource>(*banks_);
    grid_->setSource(source_.get(), bankColumns());
    grid_->setFocus();
}

AUSWAHL::~AUSWAHL()
{
    // The order matters: the grid lets go of the source before it is destroyed, and the source
    // refers to the server, so it goes before the table is closed.
    grid_->setSource(nullptr, {});
    source_.reset();
    if (banks_)
        banks_->CLOSE();
}

bool AUSWAHL::callMethod(std::string_view name)
{
    // The dialog's own table is asked first; the base class gets only names not found there.
    return methods().call(*this, name) || gui::ResourceDialog::callMethod(name);
}

bool AUSWAHL::hasMethod(std::string_view name) const
{
    return methods().has(name) || gui::ResourceDialog::hasMethod(name);
}

bool AUSWAHL::serves() const
{
    return banks_ && banks_->isOpen();
}

// Switches between the two states of the button row: with `shown` true "Speichern" replaces "Neu"
// and "Auswahl", with false the reverse. "Abbruch" is left alone and serves both states.
void AUSWAHL::showNewBankFields(bool shown)
{
    for (std::string_view name : kNewBankControls)
        control(name)->setVisible(shown);
    control("NEU")->setVisible(!shown);
    control("OK")->setVisible(!shown);
    control("SPEICHERN")->setVisible(shown);
}

void AUSWAHL::OK()
{
    if (!serves())
        return;
    // End of file means that the scope holds no bank, so there is no record to hand back and the
    // dialog stays open.
    if (banks_->eof()) {
        toolkit::INFOBOX(kNoBankListedText);
        return;
    }
    // Set before the dialog ends, so that the record number is there once the result 1 is
    // returned.
    NBREC = banks_->RECNO();
    endDialog(1);
}

void AUSWAHL::NEU()
{
    // Refused before anything is typed when no bank could be stored.
    if (!serves() || toolkit::refuseTableWrite(access_))
        return;
    showNewBankFields(true);
    // From here on ABBRUCH returns to the list instead of closing the dialog.
    LNEUANLAGE = true;
    control("BLZ")->setFocus();
}

void AUSWAHL::SPEICHERN()
{
    // A bank that is not stored stays in the fields, below the reason.
    if (!serves())
        return;
    auto added = fees::addBank(*banks_, controlText("BLZ"), controlText("BANK"), controlText("ORT"));
    // Missing or invalid input gets the numbered message, a lock the record-in-use box, and other
    // failures their own text. Each leaves LNEUANLAGE set, so the user can correct the entry and
    // save again.
    if (!added) {
        if (added.is(rt::ErrorKind::Invalid))
            toolkit::STOPBOXNR(added.error(), "", fees::kBankFieldsMissingNumber);
        else if (added.is(rt::ErrorKind::Locked))
            toolkit::DATENSATZBELEGT();
        else
            toolkit::STOPBOX(added.failure());
        return;
    }
    showNewBankFields(false);
    LNEUANLAGE = false;
    // The constructor's scope still applies, so this goes to the first bank under CSC, which need
    // not be the one just added.
    banks_->GOTOP();
}

void AUSWAHL::ABBRUCH()
{
    // A new entry is left for the list: nothing is stored and the choice stays open.
    if (LNEUANLAGE) {
        showNewBankFields(false);
        // Cleared so that the next cancel closes the dialog.
        LNEUANLAGE = false;
        grid_->setFocus();
        return;
    }
    endDialog(0);
}

}  // namespace velm::tournament
