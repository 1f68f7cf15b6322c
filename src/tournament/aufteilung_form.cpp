/*
 * Lays out the split form from a table of numbered controls and swaps its plain entry controls for
 * those of the toolkit. The swap is made by name, and the derived dialogs go on reaching the
 * controls under the names of the table. Enter in an edit comes back through providesEditOperation
 * and callEditOperation and ends in the SLEUSERAKTION of the derived dialog. That dialog moves
 * between entering a new row and changing a stored one with setChanging, which relies on the grid
 * made in the constructor.
 */
#include "tournament/aufteilung_form.h"

#include "toolkit/browse_grid.h"
#include "toolkit/sle.h"
#include "toolkit/sle_numeric.h"
#include "toolkit/typing_limit.h"

#include <QCheckBox>
#include <QLineEdit>

namespace velm::tournament {
namespace {

using gui::ControlKind;
namespace style = gui::style;

// clang-format off
const gui::ControlSpec kControls[] = {
    {.id = 100, .kind = ControlKind::Edit, .name = "RPNR", .tooltip = "Hier die Teilnehmer PK oder freilassen wenn nicht bekannt", .x = 2, .y = 48, .width = 44, .height = 12},
    {.id = 101, .kind = ControlKind::Edit, .name = "NAME", .tooltip = "Hier der Teilnehmername ", .x = 98, .y = 48, .width = 126, .height = 12},
    {.id = 102, .kind = ControlKind::Edit, .name = "TEILSCHECK", .tooltip = "Teilscheck bedeutet Anteilig von einem Scheck des Nenners", .x = 231, .y = 48, .width = 69, .height = 12},
    {.id = 103, .kind = ControlKind::Edit, .name = "TEILBAR", .tooltip = "Dieses Feld bedeutet anteilig Bareingang des Nenners", .x = 306, .y = 48, .width = 66, .height = 12},
    {.id = 104, .kind = ControlKind::PushButton, .name = "EDIT", .caption = "\xC4&ndern", .tooltip = "Eintragung des Teilnehmers \xE4ndern", .x = 2, .y = 0, .width = 48, .height = 13},
    {.id = 105, .kind = ControlKind::PushButton, .name = "DELETE", .caption = "&L\xF6schen", .tooltip = "Eintrag dieses Teilnehmers entfernen", .x = 52, .y = 0, .width = 48, .height = 13},
    {.id = 106, .kind = ControlKind::PushButton, .name = "VERWERFEN", .caption = "&Abbruch", .tooltip = "\xC4nderung verwerfen und nicht speichern", .x = 103, .y = 0, .width = 48, .height = 13, .style = style::Hidden},
    {.id = 107, .kind = ControlKind::PushButton, .name = "NENNERGEBUEHREN", .caption = "&Geb\xFChren", .tooltip = "Individuelle Geb\xFChren des markierten Teilnehmers", .x = 154, .y = 0, .width = 48, .height = 13},
    {.id = 108, .kind = ControlKind::PushButton, .name = "PRUEFUNG", .caption = "&Pr\xFC" "fung", .tooltip = "Pr\xFC" "fungen und Pferde des Teilnehmers f\xFCr LK - Vorerfassung", .x = 205, .y = 0, .width = 50, .height = 13},
    {.id = 109, .kind = ControlKind::PushButton, .name = "SPEICHERN", .caption = "&Speichern", .tooltip = "Speichern der Aufteilung oder Enter/Return im Feld Bar", .x = 261, .y = 0, .width = 48, .height = 25},
    {.id = 110, .kind = ControlKind::PushButton, .name = "BEENDEN", .caption = "&Beenden", .tooltip = "Beenden der Aufteilung", .x = 316, .y = 0, .width = 50, .height = 25},
    {.id = 111, .kind = ControlKind::FixedText, .name = "PKTEXT", .caption = "PK", .x = 7, .y = 34, .width = 37, .height = 12},
    {.id = 112, .kind = ControlKind::FixedText, .name = "NAMETEXT", .caption = "Name", .x = 102, .y = 34, .width = 54, .height = 12},
    {.id = 113, .kind = ControlKind::FixedText, .name = "TEILTEXT", .caption = "Teilscheck/Lastschrift", .x = 228, .y = 34, .width = 76, .height = 12},
    {.id = 114, .kind = ControlKind::FixedText, .name = "BARTEXT", .caption = "Ant.Bar", .x = 308, .y = 34, .width = 54, .height = 12},
    {.id = 115, .kind = ControlKind::PushButton, .name = "ARCHIVGLOBAL", .caption = "G", .x = 49, .y = 48, .width = 17, .height = 12},
    {.id = 116, .kind = ControlKind::PushButton, .name = "ARCHIVLOKAL", .caption = "L", .x = 70, .y = 48, .width = 18, .height = 12},
    {.id = 117, .kind = ControlKind::Custom, .name = "AUFTEILUNG", .x = 1, .y = 65, .width = 378, .height = 139},
    {.id = 118, .kind = ControlKind::CheckBox, .name = "GOPRUEFUNG", .caption = "Nach &Eingabe Pr\xFC" "fung aktivieren", .tooltip = "Ruft den Dialog zur Pr\xFC" "fungseingabe automatisch nach dem Speichern", .x = 4, .y = 16, .width = 131, .height = 11},
    {.id = 119, .kind = ControlKind::FixedText, .name = "TXT", .caption = "Achtung", .x = 6, .y = 16, .width = 222, .height = 47, .style = style::Hidden, .textColour = gui::Rgb{255, 0, 0}, .background = gui::Rgb{255, 255, 255}},
    // The total of the competition dialog's start places, under its list.
    {.id = 120, .kind = ControlKind::FixedText, .name = "FOOTER", .x = 1, .y = 205, .width = 378, .height = 9, .style = style::Hidden | style::RightAligned},
};
// clang-format on

// Tab and Enter follow the numbers: from "PK" to the name, the shares, then the buttons, and
// the look-up buttons "G" and "L" beside "PK" only after them, so that a name typed right
// behind Enter in "PK" lands in the name field.
const gui::DialogSpec kForm{.name = "AufteilungDlg",
                            .caption = "Geldaufteilung",
                            .width = 379,
                            .height = 214,
                            .font = gui::kShellDlgFont,
                            .style = gui::dialog_style::Centred | gui::dialog_style::TabByNumbers |
                                     gui::dialog_style::EntryForm,
                            .controls = kControls};

// The buttons that act on the list's current row. They rest during a change, so that no second
// change or removal can be started from them.
constexpr const char* kListButtons[] = {"EDIT", "DELETE"};

}  // namespace

// The base class takes kForm first; the body then puts the program's own edits and grid in the
// place of the plain controls. A derived constructor can use grid() at once, for instance to
// connect its signals.
_AUFTEILUNGDLG::_AUFTEILUNGDLG(QWidget* owner) : ResourceDialog(kForm, owner, gui::DialogMode::Modal)
{
    auto* key = new toolkit::SLE(this, this);
    controls().replace("RPNR", key);
    // The rider look-up of the payment split seeks with a key cut and padded to the same 7
    // characters.
    toolkit::limitTyping(key, 7);
    // The name moves on with Enter as the fields around it do, so that the shares typed next
    // land in their fields, not behind the name.
    controls().replace("NAME", new toolkit::SLE1(this));
    // Looked up after the replacement, so that the limit falls on the new edit and not on the one
    // it replaced.
    toolkit::limitTyping(edit("NAME"), 33);
    // Both shares take the same numeric edit; a limit of 10 has room for 1234567.89.
    for (const char* name : {"TEILSCHECK", "TEILBAR"}) {
        auto* share = new toolkit::SLENUMERIC(this, this);
        controls().replace(name, share);
        toolkit::limitTyping(share, 10);
    }
    grid_ = new toolkit::BBROWKEY(this, this);
    grid_->setReadOnly(true);
    // No key or click may open a cell: rows are changed through the entry fields, and the payment
    // split uses the double click for the remark.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    controls().replace("AUFTEILUNG", grid_);
}

// The form has static storage, so the reference stays valid and no dialog is needed to ask for it.
const gui::DialogSpec& _AUFTEILUNGDLG::form()
{
    return kForm;
}

QLineEdit* _AUFTEILUNGDLG::edit(std::string_view name) const
{
    return control<QLineEdit>(name);
}

QCheckBox* _AUFTEILUNGDLG::directMode() const
{
    return control<QCheckBox>("GOPRUEFUNG");
}

// Claims the one operation that callEditOperation handles; the two tests must name the same
// operations.
bool _AUFTEILUNGDLG::providesEditOperation(toolkit::EditOperation operation) const
{
    return operation == toolkit::EditOperation::SLEUSERAKTION;
}

// Hands the edit on as a plain widget, which the derived dialog can compare with its own fields:
// in the payment split, Enter in "TEILBAR" saves the row.
void _AUFTEILUNGDLG::callEditOperation(toolkit::EditOperation operation, toolkit::KeySchemeEdit& edit)
{
    if (operation == toolkit::EditOperation::SLEUSERAKTION)
        SLEUSERAKTION(&edit);
}

// With keyFields false, "RPNR" and "NAME" keep the state they had. A change begun with true must
// therefore also be ended with true, or the two fields stay disabled.
void _AUFTEILUNGDLG::setChanging(bool changing, bool keyFields)
{
    for (const char* name : kListButtons)
        control(name)->setEnabled(!changing);
    // A resting grid also keeps the user from moving to another row while one is being changed.
    grid_->setEnabled(!changing);
    // The button is hidden in kControls, so it first appears with a change.
    control("VERWERFEN")->setVisible(changing);
    if (keyFields) {
        control("RPNR")->setEnabled(!changing);
        control("NAME")->setEnabled(!changing);
    }
}

}  // namespace velm::tournament
