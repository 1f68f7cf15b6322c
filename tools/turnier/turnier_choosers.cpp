/*
 * Lets the user pick one row of a table the caller has already opened, and keeps that row with its
 * key. The kind passed to the constructor settles the columns, the caption, the key and the
 * wording for a row that has vanished. Button and double click both end in take(), which accepts
 * the dialog only once the row has passed its checks. The dialog holds just a reference to the
 * server, so the server must outlive it.
 */
#include "turnier/turnier_choosers.h"

#include "platform/dbserver/dbserver.h"
#include "platform/gui/server_row_source.h"
#include "platform/gui/text.h"
#include "toolkit/entry_check.h"
#include "toolkit/message_boxes.h"
#include "tournament/chosen_records.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace velm::turnier {
namespace {

// clang-format off
const gui::ColumnSpec kRiderColumns[] = {
    {.field = "RPNR", .caption = "Pers.-Nr.", .width = 9, .readOnly = true},
    {.field = "NAME", .caption = "Name", .width = 30, .readOnly = true},
    {.field = "ORT", .caption = "Ort", .width = 20, .readOnly = true},
};
const gui::ColumnSpec kEventRiderColumns[] = {
    {.field = "RPNR", .caption = "Pers.-Nr.", .width = 9, .readOnly = true},
    {.field = "NAME", .caption = "Name", .width = 30, .readOnly = true},
    {.field = "ORT", .caption = "Ort", .width = 20, .readOnly = true},
    {.field = "VNAME", .caption = "Verein", .width = 25, .readOnly = true},
};
const gui::ColumnSpec kFeeTypeColumns[] = {
    // Four characters of capitals and digits ("WW00") are wider than four average ones.
    {.field = "GEBSCHL", .caption = "Code", .width = 8, .readOnly = true},
    {.field = "GEBART", .caption = "Geb\xFChrenart", .width = 35, .readOnly = true},
    {.field = "GEBDM", .caption = "Betrag", .width = 10, .align = gui::ColumnAlign::Right, .readOnly = true},
};
// clang-format on

}  // namespace

std::span<const gui::ColumnSpec> chooserColumns(ChooserKind kind)
{
    switch (kind) {
    case ChooserKind::ArchiveRiders: return kRiderColumns;
    case ChooserKind::EventRiders: return kEventRiderColumns;
    case ChooserKind::FeeTypes: return kFeeTypeColumns;
    }
    // Reached only by a value outside the enumerators; the empty span stands for no columns.
    return {};
}

std::string_view chooserCaption(ChooserKind kind)
{
    switch (kind) {
    case ChooserKind::ArchiveRiders: return "Reiterarchiv - Auswahl";
    case ChooserKind::EventRiders: return "Reiter der Veranstaltung - Auswahl";
    case ChooserKind::FeeTypes: return "Geb\xFChrenarten - Auswahl";
    }
    return {};
}

RecordChooser::RecordChooser(QWidget* owner, dbs::DbServer& server, ChooserKind kind)
    : QDialog(owner), server_(server), kind_(kind)
{
    setWindowTitle(gui::toQt(chooserCaption(kind)));
    setModal(true);
    grid_ = new gui::DataGrid(this);
    grid_->setReadOnly(true);
    source_ = std::make_unique<gui::ServerRowSource>(server_);
    grid_->setSource(source_.get(), chooserColumns(kind));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(gui::toQt(kChooserTakeCaption), QDialogButtonBox::AcceptRole);
    buttons->addButton(gui::toQt(kChooserCancelCaption), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &RecordChooser::take);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The cell's row and column are dropped because take() works on the server's current record.
    connect(grid_, &gui::DataGrid::cellDoubleClicked, this, [this](int, int) { take(); });
    resize(640, 420);
}

RecordChooser::~RecordChooser()
{
    // The grid is a child widget, deleted by the QWidget base only after source_ has gone with the
    // members. Detaching it here keeps it from holding a pointer to a destroyed source.
    grid_->setSource(nullptr, {});
}

void RecordChooser::take()
{
    // An open table without a row leaves the dialog open after the message; a server that is not
    // open goes on to the next check.
    if (server_.isOpen() && server_.eof()) {
        toolkit::INFOBOX(kEmptyChooserText);
        return;
    }
    const bool feeTypes = kind_ == ChooserKind::FeeTypes;
    // Both rider kinds share one text and one key. The callback reports a file change to the row
    // source; on a false answer the dialog stays open and chosen_ keeps its value.
    if (!toolkit::currentStillThere(server_, feeTypes ? tournament::kChosenFeeTypeGoneText
                                                      : tournament::kChosenRiderGoneText,
                                    [this] { source_->NOTIFY(server_, dbs::Notice::FileChange, 0); }))
        return;
    // Stored before accept(), since that ends exec() and the caller then reads chosen().
    chosen_ = dbs::listedHere(server_, feeTypes ? tournament::feeTypeKey() : tournament::riderKey());
    accept();
}

}  // namespace velm::turnier
