/*
 * Shows the divisions of a result list in grids side by side and lets the user move starters
 * between them before storing. The model `model_` owns the division; each grid reads through a row
 * source from an array server filled with rows taken from the model. A double-click leads to
 * UPDATEABT, which changes the model first and then refills the servers of the two divisions
 * concerned. DRUCK has the model store the result and ends with 1, ABBRUCH ends with 0.
 */
#include "tournament/ergteleist.h"

#include "platform/gui/method_target.h"
#include "platform/runtime/strings.h"
#include "toolkit/browse_grid.h"
#include "toolkit/message_boxes.h"
#include "toolkit/search_term_dialogs.h"

namespace velm::tournament {
namespace {

using gui::ControlKind;

// clang-format off
const gui::ControlSpec kErgteleistControls[] = {
    {.id = 100, .kind = ControlKind::Custom, .name = "ABT1", .x = 6, .y = 10, .width = 136, .height = 108},
    {.id = 101, .kind = ControlKind::Custom, .name = "ABT2", .x = 144, .y = 10, .width = 136, .height = 108},
    {.id = 102, .kind = ControlKind::Custom, .name = "ABT3", .x = 282, .y = 10, .width = 136, .height = 107},
    {.id = 103, .kind = ControlKind::Custom, .name = "ABT4", .x = 6, .y = 132, .width = 136, .height = 108},
    {.id = 104, .kind = ControlKind::Custom, .name = "ABT5", .x = 144, .y = 132, .width = 136, .height = 108},
    {.id = 105, .kind = ControlKind::Custom, .name = "ABT6", .x = 282, .y = 132, .width = 136, .height = 108},
    {.id = 106, .kind = ControlKind::FixedText, .name = "ABT1TXT", .caption = "1. Abteilung", .x = 41, .y = 0,
     .width = 67, .height = 9},
    {.id = 107, .kind = ControlKind::FixedText, .name = "ABT2TXT", .caption = "2. Abteilung", .x = 173, .y = 1,
     .width = 67, .height = 9},
    {.id = 108, .kind = ControlKind::FixedText, .name = "ABT3TXT", .caption = "3. Abteilung", .x = 305, .y = 1,
     .width = 67, .height = 9},
    {.id = 109, .kind = ControlKind::FixedText, .name = "ABT5TXT", .caption = "5. Abteilung", .x = 160, .y = 121,
     .width = 68, .height = 9},
    {.id = 110, .kind = ControlKind::FixedText, .name = "ABT6TXT", .caption = "6. Abteilung", .x = 292, .y = 121,
     .width = 68, .height = 9},
    {.id = 111, .kind = ControlKind::FixedText, .name = "ABT4TXT", .caption = "4. Abteilung", .x = 28, .y = 121,
     .width = 68, .height = 8},
    {.id = 112, .kind = ControlKind::PushButton, .name = "DRUCK", .caption = "&Druck", .x = 155, .y = 248,
     .width = 53, .height = 16},
    {.id = 113, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "Ab&bruch", .x = 220, .y = 248,
     .width = 53, .height = 16},
};
// clang-format on

const gui::DialogSpec kErgteleistForm{.name = "_ERGTELEIST",
                                      .caption = "Teilung nach Leistung",
                                      .x = 12,
                                      .y = 22,
                                      .width = 420,
                                      .height = 271,
                                      .font = gui::kShellDlgFont,
                                      .controls = kErgteleistControls};

// "KoNr" holds a turnout's head numbers too: up to six of four digits, joined by "/".
const std::vector<dbs::FieldInfo> kColumns = {
    {"Platz", 'C', 3, 0}, {"KoNr", 'C', 29, 0}, {"Pferd", 'C', 35, 0}};

// A driving competition's grids give the turnout's head numbers the room a horse's name has
// less.
const std::vector<gui::ColumnSpec>& gridColumns(bool driving)
{
    // clang-format off
    static const std::vector<gui::ColumnSpec> riding = {
        {.field = "Platz", .caption = "Pl.", .width = 4, .align = gui::ColumnAlign::Right},
        {.field = "KoNr", .caption = "KoNr.", .width = 5},
        {.field = "Pferd", .caption = "Pf./Gesp.", .width = 24},
    };
    // The widths add up to 33 in both layouts, 4 + 5 + 24 for riding and 4 + 10 + 19 here, so the
    // grids need the same room either way.
    static const std::vector<gui::ColumnSpec> turnouts = {
        {.field = "Platz", .caption = "Pl.", .width = 4, .align = gui::ColumnAlign::Right},
        {.field = "KoNr", .caption = "KoNr.", .width = 10},
        {.field = "Pferd", .caption = "Pf./Gesp.", .width = 19},
    };
    // clang-format on
    return driving ? turnouts : riding;
}

// Turns the list's parallel arrays into rows. The values must stand in the order of kColumns, and
// index i becomes row i + 1 of the grid. The 29 characters of "KoNr" hold six numbers of four
// digits and five slashes.
std::vector<std::vector<dbs::FieldValue>> rowsOf(const results::DivisionList& list)
{
    std::vector<std::vector<dbs::FieldValue>> rows;
    for (std::size_t i = 0; i < list.size(); ++i)
        rows.push_back({dbs::FieldValue(list.APLATZ[i]), dbs::FieldValue(list.AKOPFNR[i]),
                        dbs::FieldValue(list.APFERD[i])});
    return rows;
}

// Cancelling gives no value, while confirming an empty field gives an empty text; UPDATEABT treats
// both as no move.
std::optional<std::string> askWithSearchDialog(QWidget* owner)
{
    toolkit::SUCHDLG dialog(owner);
    dialog.setCaption("Gew\xFCnschte Abteilung");
    if (dialog.showModal() != 1)
        return std::nullopt;
    return dialog.CSUCHE;
}

// Maps method names to members; callMethod and hasMethod both use this one table, so they agree on
// which names exist.
const gui::MethodTable<ERGTELEIST>& ergteleistMethods()
{
    static const gui::MethodTable<ERGTELEIST> table{{"DRUCK", &ERGTELEIST::DRUCK},
                                                    {"ABBRUCH", &ERGTELEIST::ABBRUCH}};
    return table;
}

}  // namespace

_ERGTELEIST::_ERGTELEIST(QWidget* owner) : ResourceDialog(kErgteleistForm, owner, gui::DialogMode::Modal)
{
    setCaption("Teilung nach Leistung");
}

const gui::DialogSpec& _ERGTELEIST::form()
{
    return kErgteleistForm;
}

// The model has to be complete before the loop, since ABTINSTALL reads its divisions and their
// number. Grids are installed for all kMaxDivisions places, including those the division does not
// use.
ERGTELEIST::ERGTELEIST(QWidget* owner, results::RankedStarters& ranked, dbs::DbServer& starters)
    : _ERGTELEIST(owner), askTarget(askWithSearchDialog), model_(ranked, starters)
{
    for (int division = 1; division <= results::kMaxDivisions; ++division)
        ABTINSTALL(division);
}

// The grids are child widgets and are destroyed by the base class, after the members `rows_` and
// `servers_` have gone. Without detaching them here they would still point to freed sources.
ERGTELEIST::~ERGTELEIST()
{
    for (auto* grid : grids_)
        if (grid)
            grid->setSource(nullptr, {});
}

bool ERGTELEIST::callMethod(std::string_view name)
{
    return ergteleistMethods().call(*this, name) || _ERGTELEIST::callMethod(name);
}

bool ERGTELEIST::hasMethod(std::string_view name) const
{
    return ergteleistMethods().has(name) || _ERGTELEIST::hasMethod(name);
}

// Puts a working grid in place of the form's placeholder "ABT1", "ABT2" and so on, and fills it.
// `division` counts from 1, the arrays from 0.
void ERGTELEIST::ABTINSTALL(int division)
{
    const auto index = static_cast<std::size_t>(division - 1);
    auto* grid = new toolkit::BBROWKEY(this, this);
    grid->setReadOnly(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The frozen columns are place and head number, which stay visible when the horse's name is
    // scrolled.
    grid->freezeColumns(2);
    controls().replace("ABT" + std::to_string(division), grid);
    grids_[index] = grid;
    // The order matters: the row source refers to the server and the grid to the row source, so
    // each must exist before the next is made.
    servers_[index] = std::make_unique<dbs::ArrayServer>(kColumns, rowsOf(model_.division(division)));
    rows_[index] = std::make_unique<gui::ServerRowSource>(*servers_[index]);
    grid->setSource(rows_[index].get(), gridColumns(model_.driving()));
    // Grids beyond the number of divisions stay visible but disabled: with 3 divisions, the grids
    // from 4 on.
    grid->setEnabled(division <= model_.NABTLEIST());
    // The grid reports rows from 0 and UPDATEABT expects them from 1, so a double-click on the
    // third row arrives as 2 and is passed on as 3.
    connect(grid, &gui::DataGrid::cellDoubleClicked, this, [this, division](int row, int) {
        if (division <= model_.NABTLEIST())
            UPDATEABT(division, static_cast<std::size_t>(row + 1));
    });
}

// Refills the existing server instead of making a new one, so the row source and the grid keep
// valid references. Going to the top avoids relying on a position the shorter list may no longer
// have.
void ERGTELEIST::refresh(int division)
{
    const auto index = static_cast<std::size_t>(division - 1);
    servers_[index]->setRows(rowsOf(model_.division(division)));
    servers_[index]->GOTOP();
}

void ERGTELEIST::UPDATEABT(int from, std::size_t row)
{
    // An emptied `askTarget` counts as a cancelled question.
    const std::optional<std::string> answer = askTarget ? askTarget(this) : std::nullopt;
    if (!answer || rt::EmptyText(*answer))
        return;
    const double target = rt::Val(*answer);
    // The check comes before the cast because converting a double outside the range of int is
    // undefined. With 3 divisions an answer of 4 is refused with the box, and so is 0; the model
    // stays untouched.
    if (!(target > 0) || target > model_.NABTLEIST()) {
        toolkit::STOPBOXPLATZHALTER("Es sind nur Werte von 1 bis <<PLACEHOLDER>> zul\xE4ssig",
                                    std::to_string(model_.NABTLEIST()), "", std::nullopt, 837);
        return;
    }
    const int to = static_cast<int>(target);
    // Moving a starter changes both lists, so both grids are refilled, but only when the model
    // reports that it made the move.
    if (model_.SWITCH(from, to, row)) {
        refresh(from);
        refresh(to);
    }
}

void ERGTELEIST::DRUCK()
{
    // The dialog ends with 1 only after the model has stored everything it was asked to.
    if (auto written = model_.DRUCK(keptWithDivision); !written) {
        toolkit::STOPBOX(written.failure());
        // Starters gone or results changed meanwhile: this division can no longer be stored.
        // Records another station holds (Locked) may be free on the next "Druck".
        if (written.is(rt::ErrorKind::NotFound) || written.is(rt::ErrorKind::Invalid))
            endDialog(0);
        // The dialog stays open with the model as it is, so the user's moves are kept for another
        // try.
        return;
    }
    endDialog(1);
}

// The result is also 0 when DRUCK gives up a division that can no longer be stored, so the caller
// cannot tell the two apart by it.
void ERGTELEIST::ABBRUCH()
{
    endDialog(0);
}

}  // namespace velm::tournament
