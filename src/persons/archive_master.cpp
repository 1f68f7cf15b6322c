/*
 * Lays out two modal archive forms and ties a database table to the grid in each. The dialog's
 * base class builds the controls first; then the grid takes the place of the form's custom
 * control, and an ArchiveGrid keeps a plain pointer to it. A subclass attaches its table later,
 * and from then on the grid reads its rows through a row source that refers to that table. Grid,
 * row source and table therefore have to be parted in that order, both when the dialog closes and
 * when it is destroyed.
 */
#include "persons/archive_master.h"

#include <QAbstractButton>

namespace velm::persons {

namespace {

using gui::ControlKind;
namespace style = gui::style;

// clang-format off
const gui::ControlSpec kArchiveControls[] = {
    {.id = 100, .kind = ControlKind::PushButton, .name = "HILFE", .caption = "Hilfe", .x = 288, .y = 215,
     .width = 53, .height = 15},
    {.id = 101, .kind = ControlKind::PushButton, .name = "NEU", .caption = "&Neu", .x = 2, .y = 215, .width = 53,
     .height = 15, .style = style::HyperLabelTip, .description = "Einen neuen Eintrag hinzuf\xFCgen"},
    {.id = 102, .kind = ControlKind::PushButton, .name = "BEARBEITEN", .caption = "B&earbeiten", .x = 57, .y = 215,
     .width = 53, .height = 15, .style = style::HyperLabelTip, .description = "Den gew\xE4hlten Eintrag \xE4ndern"},
    {.id = 103, .kind = ControlKind::PushButton, .name = "SUCHEN", .caption = "&Suchen", .x = 114, .y = 215,
     .width = 53, .height = 15, .style = style::HyperLabelTip, .description = "Suchen  nach Name oder Nummer"},
    {.id = 104, .kind = ControlKind::PushButton, .name = "ENTFERNEN", .caption = "&L\xF6schen", .x = 170, .y = 215,
     .width = 53, .height = 15, .style = style::HyperLabelTip, .description = "L\xF6schen des Eintrags"},
    {.id = 105, .kind = ControlKind::PushButton, .name = "VUPDATE", .caption = "&Aktualisieren", .x = 226,
     .y = 215, .width = 59, .height = 15, .style = style::HyperLabelTip,
     .description = "Aktualisieren aus dem globalen Reiterarchiv"},
    {.id = 106, .kind = ControlKind::PushButton, .name = "AUSWAHL", .caption = "&W\xE4hlen", .x = 344, .y = 216,
     .width = 53, .height = 15, .style = style::HyperLabelTip, .description = "Auswahl eines Eintrags"},
    {.id = 107, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "En&de", .x = 456, .y = 212,
     .width = 53, .height = 18, .style = style::HyperLabelTip, .description = "Beenden der \xDC" "bersicht"},
    {.id = 108, .kind = ControlKind::Custom, .name = "BROWSER", .x = 2, .y = 0, .width = 634, .height = 206},
    {.id = 109, .kind = ControlKind::PushButton, .name = "DRUCK", .caption = "Druck", .x = 400, .y = 212,
     .width = 53, .height = 18, .style = style::HyperLabelTip | style::Hidden, .description = "Druckliste"},
};
// clang-format on

const gui::DialogSpec kArchiveForm{.name = "_Archive_Master",
                                   .caption = "Dialog Caption",
                                   .width = 641,
                                   .height = 248,
                                   .font = gui::kShellDlgFont,
                                   .style = gui::dialog_style::Centred,
                                   .controls = kArchiveControls};

// clang-format off
const gui::ControlSpec kChooserControls[] = {
    {.id = 100, .kind = ControlKind::PushButton, .name = "SPEICHERN", .caption = "&Auswahl", .x = 272, .y = 214,
     .width = 48, .height = 21, .style = style::HyperLabelTip, .description = "Beenden und Daten \xFC" "bernehmen"},
    {.id = 101, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 334, .y = 214,
     .width = 49, .height = 21, .style = style::HyperLabelTip,
     .description = "Beenden und keine Daten \xFC" "bernehmen"},
    {.id = 102, .kind = ControlKind::PushButton, .name = "SUCHE", .caption = "&Suchen", .x = 184, .y = 220,
     .width = 53, .height = 15, .style = style::HyperLabelTip, .description = "Nach dem Namen suchen"},
    {.id = 103, .kind = ControlKind::Custom, .name = "ARCHIV", .x = 0, .y = 0, .width = 491, .height = 209},
    {.id = 104, .kind = ControlKind::PushButton, .name = "NEU", .caption = "Neu", .x = 60, .y = 214, .width = 48,
     .height = 21, .style = style::HyperLabelTip | style::Hidden, .description = "Neuanlage"},
    {.id = 105, .kind = ControlKind::PushButton, .name = "EDIT", .caption = "B&earbeiten", .x = 132, .y = 214,
     .width = 48, .height = 21, .style = style::HyperLabelTip | style::Hidden,
     .description = "Bearbeiten des Datensatzes"},
};
// clang-format on

const gui::DialogSpec kChooserForm{.name = "_ParchivMAster",
                                   .caption = "Dialog Caption",
                                   .width = 495,
                                   .height = 241,
                                   .font = gui::kShellDlgFont,
                                   .style = gui::dialog_style::Centred,
                                   .controls = kChooserControls};

}  // namespace

// Runs in the initialiser lists of both dialogs, after the ResourceDialog base has been
// constructed from its form. The name has to be that of the form's custom control, "BROWSER" or
// "ARCHIV".
toolkit::BBROWKEY* makeArchiveGrid(gui::ResourceDialog& dialog, std::string_view name)
{
    auto* grid = new toolkit::BBROWKEY(&dialog, &dialog);
    grid->setReadOnly(true);
    // Qt's item views start editing on a double click by default; without edit triggers the double
    // click is left to CELLDOUBLECLICK.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dialog.controls().replace(name, grid);
    // The cell's row and column are dropped, so the method called has to work from the table's
    // current record. Naming the dialog as context ends the connection with it, which keeps the
    // captured reference valid.
    QObject::connect(grid, &gui::DataGrid::cellDoubleClicked, &dialog,
                     [&dialog](int, int) { dialog.callMethod("CELLDOUBLECLICK"); });
    return grid;
}

// As a member of the dialog, this object is destroyed before the ResourceDialog base, and close()
// still needs the grid widget at that point. After dialogClosing() it finds no table left to
// close.
ArchiveGrid::~ArchiveGrid()
{
    close();
}

// Can be called again with another table: the earlier one is unbound and closed first. Pointers
// taken from table() before that call are then no longer valid.
void ArchiveGrid::attach(std::unique_ptr<dbs::DbServer> table, std::vector<gui::ColumnSpec> columns)
{
    close();
    table_ = std::move(table);
    columns_ = std::move(columns);
    // The row source is built on a reference to the table, so table_ has to be set before this
    // line.
    rows_ = std::make_unique<gui::ServerRowSource>(*table_);
    grid_->setSource(rows_.get(), columns_);
}

void ArchiveGrid::refresh()
{
    // The file change is reported to the row source directly, as if the server had sent it. Before
    // attach() and after close() nothing happens, so a dialog whose table could not be opened may
    // still call this.
    if (rows_ && table_)
        rows_->NOTIFY(*table_, dbs::Notice::FileChange, 0);
}

// Works in the reverse order of attach(): the grid lets go of the row source, the row source goes,
// and only then is the table closed and freed. In another order the grid or the row source would
// be left with a reference to something already destroyed. A second call does no harm, as the
// pointers are empty by then.
void ArchiveGrid::close()
{
    if (grid_)
        grid_->setSource(nullptr, {});
    rows_.reset();
    if (table_)
        table_->CLOSE();
    table_.reset();
}

_ARCHIVE_MASTER::_ARCHIVE_MASTER(QWidget* owner)
    : ResourceDialog(kArchiveForm, owner, gui::DialogMode::Modal), archive_(makeArchiveGrid(*this, "BROWSER"))
{
    setCaption("Dialog Caption");
}

_ARCHIVE_MASTER::~_ARCHIVE_MASTER() = default;

const gui::DialogSpec& _ARCHIVE_MASTER::form()
{
    return kArchiveForm;
}

// The table is freed here, not only in the destructor. A subclass that keeps its own pointer to
// the table has to clear it and then call this method, as ARCHIVVEREIN does with ODB.
void _ARCHIVE_MASTER::dialogClosing()
{
    archive_.close();
}

_PARCHIVMASTER::_PARCHIVMASTER(QWidget* owner)
    : ResourceDialog(kChooserForm, owner, gui::DialogMode::Modal), archive_(makeArchiveGrid(*this, "ARCHIV"))
{
    setCaption("Dialog Caption");
    control("NEU")->hide();
}

_PARCHIVMASTER::~_PARCHIVMASTER() = default;

const gui::DialogSpec& _PARCHIVMASTER::form()
{
    return kChooserForm;
}

void _PARCHIVMASTER::dialogClosing()
{
    archive_.close();
}

// Compares the text the key produces, not its key code. The result is true for each key, so it
// does not tell whether ARCHIVSUCHE was called.
bool ARCHIVKEYHANDLER(gui::MethodTarget& window, const QKeyEvent& key)
{
    if (key.text() == QStringLiteral(" "))
        window.callMethod("ARCHIVSUCHE");
    return true;
}

}  // namespace velm::persons
