/*
 * Shows the badge types table in a read-only grid and ends with the table's current record as the
 * choice. SETUP opens the table and connects it to the grid through a row source; before that ODB
 * is null, and both the search and OK do nothing. Each change of the search text runs EDITCHANGE,
 * which seeks in the table and shortens a text that finds nothing, thereby raising the next
 * change. The grid refers to the row source and the row source to the table, so closing lets them
 * go in that order.
 */
#include "exams/badge_type_chooser.h"

#include "data/table_access.h"
#include "data/text_helpers.h"
#include "exams/dialog_fonts.h"
#include "platform/gui/data_grid.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/server_row_source.h"
#include "platform/gui/edit_text.h"
#include "platform/gui/text.h"
#include "toolkit/edit_owner.h"
#include "toolkit/entry_check.h"
#include "toolkit/table_access_boxes.h"

#include <QLineEdit>
#include <QValidator>
#include <array>

namespace velm::exams {
namespace {

using gui::ControlKind;
namespace style = gui::style;
using fonts::kBold10;
using fonts::kBold8;

// The information sound of MessageBeep.
constexpr unsigned kInformationSound = 0x40;

// clang-format off
const gui::ControlSpec kControls[] = {
    {.id = 100, .kind = ControlKind::DefaultButton, .name = "OK", .caption = "Auswahl", .x = 286, .y = 196,
     .width = 76, .height = 21, .style = style::HyperLabelTip,
     .description = "Ausw\xE4hlen und aktivieren der gew\xFCnschten Abzeichenpr\xFC" "fung", .helpContext = "Inhalt"},
    {.id = 101, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 285, .y = 220,
     .width = 76, .height = 21, .style = style::HyperLabelTip, .description = "Abzeichenauswahl abbrechen",
     .helpContext = "Inhalt"},
    {.id = 102, .kind = ControlKind::FixedBitmap, .name = "BITMAP1", .x = 288, .y = 73, .width = 70, .height = 91,
     .style = style::Centred, .image = "BX_LOGO_KLEIN"},
    {.id = 103, .kind = ControlKind::FixedText, .name = "INFO", .caption = "Abzeichenverwaltung - Auswahl der Abzeichenart",
     .x = 3, .y = 248, .width = 357, .height = 17, .font = kBold10, .style = style::Centred,
     .background = gui::Rgb{217, 210, 166}},
    {.id = 104, .kind = ControlKind::Custom, .name = "BROWSER", .x = 0, .y = 27, .width = 278, .height = 216},
    {.id = 105, .kind = ControlKind::Edit, .name = "SUCHE", .x = 52, .y = 6, .width = 73, .height = 12, .font = kBold8,
     .background = gui::Rgb{250, 245, 158}},
    {.id = 106, .kind = ControlKind::FixedText, .name = "FIXEDTEXT1", .caption = "Suche", .x = 10, .y = 8, .width = 41,
     .height = 12},
};
// clang-format on

const gui::DialogSpec kForm{.name = "Abzeichenart",
                            .caption = "Art des Abzeichens",
                            .width = 366,
                            .height = 269,
                            .font = gui::kShellDlgFont,
                            .controls = kControls};

// clang-format off
const std::array<gui::ColumnSpec, 2> kColumns{{
    {.field = "KURZ", .caption = "Kurz", .width = 15},
    {.field = "BEZEICH", .caption = "Art des Abzeichens", .width = 40},
}};
// clang-format on

// The search edit takes typed letters as capitals.
class UpperCaseInput : public QValidator {
public:
    using QValidator::QValidator;
    // Changes the text in place and accepts whatever comes, so it converts letters but refuses
    // none.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

}  // namespace

ABZEICHENART::ABZEICHENART(QWidget* owner, const data::DataHost& host)
    : GRIDDIALOG(kForm, owner, gui::DialogMode::Modal), host_(host), grid_(new gui::DataGrid(this))
{
    grid_->setReadOnly(true);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    controls().replace("BROWSER", grid_);
    connect(grid_, &gui::DataGrid::cellDoubleClicked, this, [this](int, int) { CELLDOUBLECLICK(); });
    QLineEdit* search = searchEdit();
    // The edit is the validator's parent and deletes it.
    search->setValidator(new UpperCaseInput(search));
    connect(search, &QLineEdit::textChanged, this, [this, search] { EDITCHANGE(search); });
    setCaption("Art des Abzeichens");
    // The edit's creation reports its first change; it searches nothing.
    EDITCHANGE(search);
    SETDIREKTSUCHE();  // POSTINIT
}

ABZEICHENART::~ABZEICHENART()
{
    // In a destructor the call reaches this class's own version, and the base destructor could no
    // longer do so. The grid still exists here, since Qt deletes child widgets later, in the base
    // class.
    dialogClosing();
}

const gui::MethodTable<ABZEICHENART>& ABZEICHENART::methods()
{
    using A = ABZEICHENART;
    // EDITCHANGE is not listed: it takes the changed control as its argument and is reached
    // through the edit's textChanged signal.
    static const gui::MethodTable<A> table{{"OK", &A::OK},
                                           {"ABBRUCH", &A::ABBRUCH},
                                           {"CELLDOUBLECLICK", &A::CELLDOUBLECLICK},
                                           {"SETDIREKTSUCHE", &A::SETDIREKTSUCHE}};
    return table;
}

QLineEdit* ABZEICHENART::searchEdit() const
{
    return control<QLineEdit>("SUCHE");
}

void ABZEICHENART::SETUP()
{
    // The chooser only reads: a table that can only be read serves; one that cannot be read is
    // named, and the chooser closes instead of offering an empty list.
    auto opened = data::openForReading<data::ABZEICHENTYP>(host_);
    ODB = std::move(opened.server);
    if (!opened.readable()) {
        toolkit::announceTableAccess(opened.access);
        // SETUP runs before showModal, so the end is posted rather than carried out at once.
        gui::postCommand(this, [this] { endDialog(0); });
        return;
    }
    // Typed as the badge types table holds its letters, every letter taken (gui::setSearchPage).
    gui::setSearchPage(searchEdit(), ODB->textPage());
    // The order comes first because the scope limits are key values of the active order. Keys
    // sorting before "A   " or after "Zzzz" drop out of the list, a blank short name for example.
    // GOTOP then moves to the first record within the scope.
    ODB->SETORDER(3);
    ODB->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(std::string("A   ")));
    ODB->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(std::string("Zzzz")));
    ODB->GOTOP();
    // The row source works on *ODB by reference, so the table must stay alive as long as rows_
    // does.
    rows_ = std::make_unique<gui::ServerRowSource>(*ODB);
    grid_->setSource(rows_.get(), kColumns);
}

// When the current record is gone, the callback notifies the row source of a file change and the
// dialog stays open for another choice.
void ABZEICHENART::OK()
{
    // Without a badge type in the list there is nothing to choose.
    if (!ODB || !toolkit::currentStillThere(*ODB, kBadgeTypeGoneText,
                                            [this] { rows_->NOTIFY(*ODB, dbs::Notice::FileChange, 0); }))
        return;
    // Taken before endDialog, because the table is open only until the dialog ends. Record numbers
    // start at 1, so the result cannot be confused with the 0 of a cancel.
    chosen_ = dbs::listedHere(*ODB, data::ABZEICHENTYP::entryKey());
    endDialog(static_cast<int>(chosen_.record));
}

void ABZEICHENART::ABBRUCH()
{
    endDialog(0);
}

void ABZEICHENART::CELLDOUBLECLICK()
{
    OK();
}

void ABZEICHENART::EDITCHANGE(QWidget* control)
{
    if (!control)
        return;
    // The constructor's own call is used up here: it only sets the flag, and later calls go on to
    // search.
    if (!LEDITCHANGE) {
        LEDITCHANGE = true;
        return;
    }
    QLineEdit* search = searchEdit();
    if (control != search || !ODB)
        return;
    const std::string text = gui::editText(search);
    if (text.empty()) {
        ODB->GOTOP();
        return;
    }
    if (ODB->SEEK(dbs::FieldValue(data::searchNameOfTableText(text, ODB->textPage()))))
        return;
    toolkit::MessageBeep(kInformationSound);
    // If "AX" finds nothing, the text becomes "A" and setText calls this method again before it
    // returns. Should "A" fail too, the other branch clears the edit. Each nested call has one
    // letter less, so the chain ends, and each failed seek beeps.
    if (text.size() > 1) {
        search->setCursorPosition(static_cast<int>(search->text().size()));
        // The shortened text raises the next change, which seeks it at once.
        search->setText(gui::toQt(text.substr(0, text.size() - 1), gui::editPage(search)));
        gui::processPendingEvents();
        // Posted so that focus and cursor are set after the present change has been handled.
        gui::postCommand(this, [this] { SETDIREKTSUCHE(); });
    } else {
        search->clear();
        ODB->GOTOP();
    }
}

void ABZEICHENART::SETDIREKTSUCHE()
{
    QLineEdit* search = searchEdit();
    search->setFocus();
    // Setting the cursor also drops any selection, so after "AB" the next letter is appended
    // instead of replacing the text.
    if (!search->text().isEmpty())
        search->setCursorPosition(static_cast<int>(search->text().size()));
}

// The order matters: the grid releases the row source before it is destroyed, and the row source
// goes before the table it reads. The test on ODB allows a call when SETUP never ran or the table
// is already closed.
void ABZEICHENART::dialogClosing()
{
    grid_->setSource(nullptr, {});
    rows_.reset();
    if (ODB)
        ODB->CLOSE();
    ODB.reset();
}

}  // namespace velm::exams
